// The player's name: what the store holds, what a typed name becomes, and that scores go out under
// it — cleaned by the very function the score server cleans names with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "engine/platform/DataFolder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/ModulesController.h"
#include "game/persistence/LaunchBookkeeping.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/persistence/SaveLoadDataController.h"
#include "server/InputRules.h"
#include "tests/prefs/TempDir.h"

namespace game {
namespace {

using MC = ModulesController;
using SLD = SaveLoadDataController;

class NamePlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::unsetenv(SLD::kCheckKeySetting);
        fl::DataFolder::SetDataDir(dir.path);
    }
    void TearDown() override {
        fl::PlayerPrefs::Close();
        fl::DataFolder::SetDataDir({});
        MC::ResetToClassDefaults();
    }
    // A new process's start-up, as the loading scene runs it.
    void Launch() {
        fl::PlayerPrefs::Close();
        MC::ResetToClassDefaults();
        SLD::khoaBiMat = SLD::kPlaceholderKey;
        LaunchBookkeeping::Run();
    }
    fl::test::TempDir dir;
};

TEST_F(NamePlayTest, AFreshInstallPostsUnderItsGeneratedName) {
    Launch();
    EXPECT_TRUE(std::regex_match(MC::namePlayOnline, std::regex("Play[0-9]{1,3}"))) << MC::namePlayOnline;
    EXPECT_EQ(MC::fbName, MC::namePlayOnline);
}

TEST_F(NamePlayTest, AStoredNameIsTheNameScoresGoOutWithAfterARestart) {
    // Latin, another script with a space between its words, Japanese.
    for (const std::string name : {"Runner42", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD \xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2",
                                   "\xE3\x81\x95\xE3\x81\x8F\xE3\x82\x89"}) {
        Launch();
        ASSERT_TRUE(ModulesControllerSave::SetNamePlay(name));
        Launch();
        EXPECT_EQ(MC::namePlayOnline, name);
        EXPECT_EQ(MC::fbName, name);
    }
}

TEST_F(NamePlayTest, ATypedNameIsCleanedAsTheServerCleansIt) {
    struct Case {
        std::string typed, expected;
    };
    const std::vector<Case> cases = {
        {"Ann", "Ann"},
        {"  Ann \t  Lee  ", "Ann Lee"},                          // spaces collapse, the ends go
        {"Ann;Null;999\nBob;Null;1", "AnnNull999 BobNull1"},     // no line or field of its own in a list
        {"<color=red>Boss</color>", "<color=red>Boss</color>"},  // kept as typed: lists show no markup
        {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD"},  // Иван
        {std::string(100, 'x'), std::string(fl::server::kMaxNameCodePoints, 'x')},
    };
    Launch();
    for (const Case& c : cases) {
        ASSERT_TRUE(ModulesControllerSave::SetNamePlay(c.typed)) << c.typed;
        EXPECT_EQ(MC::namePlayOnline, c.expected) << c.typed;
        EXPECT_EQ(MC::fbName, c.expected) << c.typed;
        EXPECT_EQ(fl::server::CleanName(c.typed), c.expected) << "the server shows what the game sent";
        EXPECT_EQ(fl::server::CleanName(MC::fbName), MC::fbName) << "cleaning twice changes nothing";
    }
}

TEST_F(NamePlayTest, ANameWithNothingVisibleChangesNothing) {
    Launch();
    ASSERT_TRUE(ModulesControllerSave::SetNamePlay("Runner42"));
    for (const std::string typed : {"", "   ", "\xE2\x80\x8B\xE2\x80\x8B", ";;\n"}) {
        EXPECT_FALSE(ModulesControllerSave::SetNamePlay(typed));
        EXPECT_EQ(MC::namePlayOnline, "Runner42");
        EXPECT_EQ(MC::fbName, "Runner42");
    }
    Launch();
    EXPECT_EQ(MC::fbName, "Runner42");
}

}  // namespace
}  // namespace game

// The shipped game on a real data folder, launched twice: names typed in another script, with
// spaces or with an emoji are there at the second launch, read through their check copies.
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/core/ModulesController.h"
#include "game/persistence/ModulesControllerSave.h"
#include "tests/support/ShippedGame.h"

namespace game {
namespace {

using MC = ModulesController;

TEST(RestartTest, NamesOutsideTheCipherTableSurviveARestart) {
    struct Case {
        std::string play, room, playBack, roomBack;
    };
    const std::vector<Case> cases = {
        {"\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd", "\xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89",  // Иван, さくら
         "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd", "\xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89"},
        {"Jos\xc3\xa9\xf0\x9f\x8f\x83", "\xd8\xba\xd8\xb1\xd9\x81\xd8\xa9 1",  // José🏃, غرفة 1
         "Jos\xc3\xa9\xf0\x9f\x8f\x83",
         "\xd8\xba\xd8\xb1\xd9\x81\xd8\xa9"
         "1"},  // names lose their spaces
    };
    for (const Case& c : cases) {
        test::ShippedGame game;
        ASSERT_TRUE(game.Launch());
        MC::namePlayOnline = c.play;
        MC::nameRoomOnline = c.room;
        ModulesControllerSave::SaveNetworkNamePlay();
        ModulesControllerSave::SaveNetworkNameRoom();
        game.Stop();

        ASSERT_TRUE(game.Launch());
        EXPECT_EQ(MC::namePlayOnline, c.playBack);
        EXPECT_EQ(MC::nameRoomOnline, c.roomBack);
        EXPECT_EQ(fl::PlayerPrefs::GetString("NetworkNamePlay"), c.play) << "stored as typed";
    }
}

}  // namespace
}  // namespace game

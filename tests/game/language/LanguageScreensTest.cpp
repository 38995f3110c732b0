// The menu, the settings dialog and the pause dialog in each of the eleven languages at 480 x 800:
// every text they show fits its box, measured on the laid-out texts of the shipped game; and the
// game binary draws the three screens in a window (under Xvfb) into pictures to look at, under
// build/.../lang_screens/<CODE>_menu.png, _settings.png and _pause.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/CallReport.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/MessageListLanguageHandler.h"
#include "game/language/AllLanguagesManager.h"
#include "tests/support/ShippedGame.h"

namespace game::test {
namespace {

using MC = ModulesController;
using ALM = AllLanguagesManager;

// What does not fit: each shown text whose lines are wider than its box or whose lines together
// are taller, with the sizes.
void TextsThatDoNotFit(const fl::GameObject& object, std::vector<std::string>& problems) {
    // A hidden object hides everything beneath it, so the whole branch is skipped.
    if (!object.activeInHierarchy()) return;
    if (auto* text = object.GetComponent<fl::ui::Text>();
        text && text->isActiveAndEnabled() && !text->text.empty())
        if (const auto* rect = object.GetComponent<fl::ui::RectTransform>(); rect && rect->laidOut()) {
            const fl::Vec2 box = rect->size();
            const fl::TextLayout& laid = text->layout();
            float widest = 0;
            for (const fl::TextLine& line : laid.lines()) widest = std::max(widest, line.width);
            const float tall = laid.preferredHeight();
            // Lines that were dropped or words that were cut are missing from the measured sizes,
            // so what is left could pass; this catches those texts.
            const bool dropped = !laid.fits();
            // Half a unit of slack absorbs rounding: in a box 100 wide, a line of 100.4 passes and
            // one of 100.6 is reported.
            if (widest > box.x + 0.5f || tall > box.y + 0.5f || dropped)
                problems.push_back(fl::ObjectPath(&object) + " \"" + text->text +
                                   "\": " + std::to_string(widest) + " x " + std::to_string(tall) +
                                   " in a box of " + std::to_string(box.x) + " x " + std::to_string(box.y) +
                                   " at size " + std::to_string(text->usedFontSize()) + ", " +
                                   std::to_string(laid.lines().size()) + " lines" +
                                   (dropped ? " (a word cut or lines dropped)" : ""));
        }
    for (const auto& child : object.children()) TextsThatDoNotFit(*child, problems);
}

// Runs the shipped game in the test process and switches language through the language list's own
// handler, so the captions change as they do for a player.
struct LanguageScreensTest : ShippedGameTest {
    void Settle() {
        game.Run(0.6);  // opening animations played out
        // Laying out once more makes the sizes belong to the texts now set, before anything is
        // measured.
        fl::ui::UiSystem::Current()->Layout();
    }
    void ChangeLanguage(int language) {
        game.Find("Dialogs/LanguageList")
            ->GetComponent<MessageListLanguageHandler>()
            ->ChangeLanguage(language);
        Settle();
    }
    void ExpectFits(const char* screen, int language) {
        std::vector<std::string> problems;
        TextsThatDoNotFit(*game.Find(screen), problems);
        // Each text that does not fit is a failure of its own and does not stop the test, so one
        // run lists them all.
        for (const auto& p : problems) ADD_FAILURE() << ALM::LanguageShort(language) << ": " << p;
    }
};

TEST_F(LanguageScreensTest, EveryTextOfTheMenuSettingsAndPauseFitsItsBoxInEveryLanguage) {
    ASSERT_TRUE(game.Launch());
    // The menu is measured in all languages first, because the run started afterwards leaves it.
    for (int language = 0; language < ALM::kLanguageCount; ++language) {
        ChangeLanguage(language);
        ExpectFits("UI/Menu", language);
    }
    ASSERT_TRUE(game.StartRun());
    // Back during a run brings up the pause dialog, and its Setting button then opens the
    // settings. Both are measured in each pass of the loop below.
    game.Back();
    ASSERT_TRUE(game.Open("Dialogs/Pause"));
    game.Press("Dialogs/Pause/Setting");
    for (int language = 0; language < ALM::kLanguageCount; ++language) {
        // The language changes while the dialogs are open, so their captions have to be replaced
        // in place; the two titles compared below prove that they were.
        ChangeLanguage(language);
        ASSERT_TRUE(game.Open("Dialogs/Settings"));
        EXPECT_EQ(game.TextOf("Dialogs/Settings/Panel/Header/TextTitle"), ALM::Get("menuSetting", language));
        EXPECT_EQ(game.TextOf("Dialogs/Pause/Setting/TextSetting"), ALM::Get("playSetting", language));
        ExpectFits("Dialogs/Settings", language);
        ExpectFits("Dialogs/Pause", language);
    }
}

// The width and height a PNG file says it has (0 x 0 when it is not one).
std::pair<int, int> PngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A PNG begins with an 8-byte signature, then the length and type of its first chunk, 4 bytes
    // each. Width therefore starts at byte 16 and height at byte 20, and 24 bytes are enough.
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[1] != 'P') return {0, 0};
    // Numbers in a PNG have their highest byte first: 00 00 01 E0 is 256 + 224 = 480.
    auto be = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return {be(16), be(20)};
}

struct LanguagePicturesTest : ::testing::TestWithParam<int> {};

TEST_P(LanguagePicturesTest, TheMenuSettingsAndPauseAreDrawnInTheLanguage) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb to draw in";
    const int language = GetParam();
    const std::string code = ALM::LanguageShort(language);
    const std::filesystem::path out = std::filesystem::path(FL_LANG_SCREENS_DIR);
    // Language code and process id in the name keep tests that run at the same time out of each
    // other's folder.
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("fl-lang-" + code + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(out);
    std::filesystem::create_directories(work / "data");
    // The language as the player left it, and the first-run guide done.
    SeedReturningPlayer(work / "data");
    // The saving calls stand between the two SetDataDir calls so that they write to the folder the
    // game is started with. The store is closed before the folder is switched back.
    fl::DataFolder::SetDataDir(work / "data");
    SaveLoadDataController::UseDeviceKey();
    SaveLoadDataController::SaveData("SaveSetLanguage", code, true);
    fl::PlayerPrefs::Close();
    fl::DataFolder::SetDataDir({});
    MC::ResetToClassDefaults();
    const auto shot = [&](const char* what) { return (out / (code + "_" + what + ".png")).string(); };
    // The script waits for a state before each tap or picture, then a little longer for the
    // opening animation. Escape first closes the settings and later, during the run, opens the
    // pause dialog.
    std::ofstream(work / "script.txt")
        << "waitfor menuReady timeout 60\nwait 0.5\nscreenshot " << shot("menu")
        << "\ntap @Menu/Setting\nwaitfor dialog==Settings timeout 5\nwait 0.7\nscreenshot "
        << shot("settings")
        << "\nkey escape\nwait 0.7\nwaitfor menuReady timeout 5\ntap @TapToPlay\n"
           "waitfor statusGame==2 timeout 10\nkey escape\nwaitfor dialog==Pause timeout 5\n"
           "wait 0.7\nscreenshot "
        << shot("pause") << "\nwait 0.2\nquit\n";
    // The virtual screen is larger than the 480 x 800 window, so the window fits whole, and the
    // dummy audio drivers do without a sound device. Leak detection is off because a leak report
    // would turn the exit status checked below into a failure.
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 "
        "800x900x24' " +
        std::string(FL_GAME_BINARY) + " --size 480x800 --data-dir " + (work / "data").string() +
        " --script " + (work / "script.txt").string() + " > " + (work / "log.txt").string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream log(work / "log.txt");
    // The game's whole output is read back so that a bad exit status is reported together with
    // what the game said.
    const std::string said((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << said;
    for (const char* what : {"menu", "settings", "pause"}) {
        // A missing or unreadable picture counts as 0 x 0, so these checks also fail when no
        // screenshot was written.
        const auto [w, h] = PngSize(shot(what));
        EXPECT_EQ(w, 480) << shot(what);
        EXPECT_EQ(h, 800) << shot(what);
    }
    // Only the work folder goes; the pictures lie in the output folder and stay.
    std::filesystem::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LanguagePicturesTest,
                         ::testing::Range(0, AllLanguagesManager::kLanguageCount),
                         [](const ::testing::TestParamInfo<int>& p) {
                             // Test names may hold only letters, digits and underscores, which the
                             // two-letter codes satisfy.
                             return AllLanguagesManager::LanguageShort(p.param);
                         });

}  // namespace
}  // namespace game::test

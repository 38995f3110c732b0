// The settings dialog, the language list and the menu on the shipped game: every control takes
// effect at once and is stored, a restart finds it; the back key and the pause reach the dialog;
// every menu button opens its page or dialog and home brings the menu back; keys move the focus.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/CallReport.h"
#include "engine/platform/Application.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/MessageListLanguageHandler.h"
#include "game/flow/MessageSettingHandler.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/language/AllLanguagesManager.h"
#include "game/track/CreatePoolTerrainsController.h"
#include "game/track/TerrainInformationHandler.h"
#include "tests/support/ShippedGame.h"

namespace game::test {
namespace {

using MC = ModulesController;
using SLD = SaveLoadDataController;
using ALM = AllLanguagesManager;

struct SettingsTest : ShippedGameTest {
    const std::string S = "Dialogs/Settings/Panel/";
    void OpenSettings() {
        game.Press("UI/Menu/Setting");
        game.Frame();
        ASSERT_TRUE(game.Open("Dialogs/Settings"));
    }
    std::string Value(const std::string& row, const std::string& name) {
        return game.TextOf((S + row + "/Value/" + name).c_str());
    }
    MessageSettingHandler& Settings() {
        return *game.Find("Dialogs/Settings")->GetComponent<MessageSettingHandler>();
    }
    fl::ui::Slider& Slider() {
        return *game.Find((S + "Sensitivity/Slider").c_str())->GetComponent<fl::ui::Slider>();
    }
    static std::string Stored(const char* key) { return SLD::LoadData(key, true); }
    // Closes the dialog the way a player sees it go (its closing animation plays out).
    void Close(const char* path) {
        game.RunUntil([&] { return !game.Open(path); }, 2);
    }
};

TEST_F(SettingsTest, ANewPlayerSeesTheDefaultsAndEveryPressTakesEffectAndIsStoredAtOnce) {
    ASSERT_TRUE(game.Launch());
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    EXPECT_EQ(game.TextOf((S + "Header/TextTitle").c_str()), "SETTINGS");
    EXPECT_EQ(Value("Language", "ValueLanguage"), "EN");
    EXPECT_EQ(Value("Music", "ValueVolumeBG"), "On");
    EXPECT_EQ(Value("Sound", "ValueVolumeAT"), "On");
    EXPECT_EQ(Value("Effect", "ValueReducedEffect"), "High");
    EXPECT_EQ(Value("Sky", "ValueSkyEffect"), "Off");
    EXPECT_FLOAT_EQ(Slider().value(), 0.6f);
    EXPECT_EQ(Value("Competitor", "ValueCountryEnemy"), "Country");
    EXPECT_EQ(Value("Curved", "ValueCurvedWorld"), "On");

    struct Press {
        const char* row;
        const char* value;
        const char* shown;
        const char* key;
        const char* stored;
        int* field;
        int now;
    };
    const Press presses[] = {
        {"Effect", "ValueReducedEffect", "Low", "SaveReducedEffect", "2", &MC::reducedEffect, 2},
        {"Effect", "ValueReducedEffect", "Medium", "SaveReducedEffect", "1", &MC::reducedEffect, 1},
        {"Effect", "ValueReducedEffect", "High", "SaveReducedEffect", "0", &MC::reducedEffect, 0},
        {"Music", "ValueVolumeBG", "Off", "SaveSetVolumeBG", "0", &MC::volumeBackground, 0},
        {"Music", "ValueVolumeBG", "On", "SaveSetVolumeBG", "1", &MC::volumeBackground, 1},
        {"Sound", "ValueVolumeAT", "Off", "SaveSetVolumeAT", "0", &MC::volumeAction, 0},
        {"Sound", "ValueVolumeAT", "On", "SaveSetVolumeAT", "1", &MC::volumeAction, 1},
        {"Competitor", "ValueCountryEnemy", "Friend", "SaveCountryEnemy", "0", &MC::countryEnemy, 0},
        {"Curved", "ValueCurvedWorld", "Off", "SaveCurvedWorld", "0", &MC::curvedWorld, 0},
        {"Curved", "ValueCurvedWorld", "On", "SaveCurvedWorld", "1", &MC::curvedWorld, 1},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(std::string(p.row) + " → " + p.shown);
        game.Press(S + p.row + "/Value");
        EXPECT_EQ(*p.field, p.now);
        EXPECT_EQ(Value(p.row, p.value), p.shown);
        EXPECT_EQ(Stored(p.key), p.stored);
    }
    EXPECT_EQ(Stored("SaveSetLanguage"), "EN");
}

// The slider's position × 100, halves to the even neighbour, is the sensitivity; the swipe
// threshold follows it at once.
TEST_F(SettingsTest, TheSliderSetsTheSwipeThresholdAndIsStored) {
    ASSERT_TRUE(game.Launch());
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    struct Case {
        float slider;
        int stored;
    };
    float lastThreshold = -1;
    for (const Case& c : {Case{0.625f, 62}, Case{0.375f, 38}, Case{1.0f, 100}, Case{0.0f, 0}}) {
        SCOPED_TRACE(c.slider);
        Slider().SetValue(c.slider);
        EXPECT_EQ(MC::valueSensitivity, c.stored);
        EXPECT_EQ(Stored("SaveSensitivity"), std::to_string(c.stored));
        const float threshold = game.Swipes()->minSwipeDistX;
        EXPECT_NE(threshold, lastThreshold) << "the swipe threshold follows the slider";
        lastThreshold = threshold;
    }
}

// Switching sounds off silences what plays now; the music starts again from its beginning at the
// new volume.
TEST_F(SettingsTest, SoundsStopAtOnceAndTheMusicRestartsAtItsVolume) {
    ASSERT_TRUE(game.Launch());
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    MC::PlayAudioClipFree(MC::audioSurprise, false);
    auto playing = [] {
        int n = 0;
        for (auto& v : MC::audioSource) n += v && v->IsPlaying();
        return n;
    };
    ASSERT_GT(playing(), 0);
    game.Press(S + "Sound/Value");
    EXPECT_EQ(playing(), 0) << "a sound still playing when sounds are switched off stops";
    MC::PlayAudioClipFree(MC::audioSurprise, false);
    EXPECT_EQ(playing(), 0);
    game.Press(S + "Sound/Value");
    EXPECT_EQ(playing(), 1) << "switching sounds on clicks";

    auto* music = game.Page()->gameObject().GetComponent<fl::AudioSource>();
    ASSERT_NE(music, nullptr);
    game.Run(0.5);
    for (float volume : {0.0f, 1.0f}) {
        game.Press(S + "Music/Value");
        EXPECT_EQ(music->volume, volume);
        EXPECT_TRUE(music->IsPlaying());
        EXPECT_LT(music->time(), 0.1f) << "the music starts from its beginning";
    }
}

// The effect level shows or hides the two-sided decorations of the pieces now; curved world
// switches the bend's object.
TEST_F(SettingsTest, TheEffectLevelAndTheCurvedWorldChangeWhatIsDrawnAtOnce) {
    ASSERT_TRUE(game.Launch());
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    std::vector<fl::GameObject*> twoSided;
    for (const ListUseTerrain& scene : MC::poolTerrains->listUseTerrain)
        for (const auto& piece : scene.listTerrain)
            if (auto* info = fl::ComponentOf<TerrainInformationHandler>(piece))
                if (fl::GameObject* t = info->objectTwoSide.Get()) twoSided.push_back(t);
    ASSERT_FALSE(twoSided.empty()) << "the shipped pieces have two-sided decorations";
    for (int level : {2, 1, 0}) {
        game.Press(S + "Effect/Value");
        ASSERT_EQ(MC::reducedEffect, level);
        for (fl::GameObject* t : twoSided) EXPECT_EQ(t->activeSelf(), level != 2) << level;
    }
    fl::GameObject* bend = game.Find("CurvedWorld");
    for (bool on : {false, true}) {
        game.Press(S + "Curved/Value");
        EXPECT_EQ(bend->activeSelf(), on);
    }
}

TEST_F(SettingsTest, ThePrivacyPolicyIsOfferedOnlyWithAWebAddress) {
    struct Case {
        const char* address;
        bool accepted;
    };
    for (const Case& c : {Case{"https://example.org/privacy", true}, Case{"http://example.org/p", true},
                          Case{"", true}, Case{"file:///etc/passwd", false},
                          Case{"javascript:alert(1)", false}, Case{"https://exa mple.org", false}}) {
        SCOPED_TRACE(c.address);
        MC::linkPrivacyPolicy = "https://before.example/";
        EXPECT_EQ(MC::SetPrivacyPolicyAddress(c.address), c.accepted);
        EXPECT_EQ(MC::linkPrivacyPolicy, c.accepted ? c.address : "https://before.example/");
    }
    ASSERT_TRUE(game.Launch());
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    EXPECT_FALSE(game.Open("Dialogs/Settings/Panel/PrivacyPolicy")) << "no address set: no button";
    MC::SetPrivacyPolicyAddress("https://example.org/privacy");
    Settings().StartShowMessage();
    EXPECT_TRUE(game.Open("Dialogs/Settings/Panel/PrivacyPolicy"));
}

// The back key: in the menu it opens the settings and closes them again; over the pause it closes
// the settings (or the language list over them) and leaves the pause standing.
TEST_F(SettingsTest, TheBackKeyAndThePauseReachTheDialogAndCloseOnlyTheTopOne) {
    ASSERT_TRUE(game.Launch());
    game.Back();
    EXPECT_TRUE(game.Open("Dialogs/Settings"));
    EXPECT_EQ(Value("Language", "ValueLanguage"), "EN") << "filled when opened";
    game.Back();
    Close("Dialogs/Settings");
    EXPECT_FALSE(game.Open("Dialogs/Settings"));

    ASSERT_TRUE(game.StartRun());
    game.Back();
    ASSERT_TRUE(game.Open("Dialogs/Pause"));
    game.Press("Dialogs/Pause/Setting");
    game.Frame();
    ASSERT_TRUE(game.Open("Dialogs/Settings"));
    game.Press(S + "Language/Value");
    game.Frame();
    ASSERT_TRUE(game.Open("Dialogs/LanguageList"));
    game.Back();
    Close("Dialogs/LanguageList");
    EXPECT_TRUE(game.Open("Dialogs/Settings"));
    EXPECT_TRUE(game.Open("Dialogs/Pause"));
    game.Back();
    Close("Dialogs/Settings");
    EXPECT_TRUE(game.Open("Dialogs/Pause")) << "the back key closed the settings, not the pause";
    EXPECT_EQ(fl::Time::timeScale(), 0.0f);
}

// A language chosen in the list repaints the settings, the pause dialog and the menu at once, is
// stored, and is the language of the next launch, with the sensitivity and sound switch changed
// beside it.
TEST_F(SettingsTest, ALanguageChosenInTheListRepaintsAtOnceAndTheNextLaunchFindsEveryChange) {
    ASSERT_TRUE(game.Launch());
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    game.Press(S + "Language/Value");
    game.Frame();
    ASSERT_TRUE(game.Open("Dialogs/LanguageList"));
    const std::string rows = "Dialogs/LanguageList/Panel/Content/";
    EXPECT_EQ(game.TextOf((rows + "Item/Name").c_str()), "English");
    EXPECT_EQ(game.TextOf((rows + "Item3/Name").c_str()), "Deutsch");
    EXPECT_EQ(game.TextOf((rows + "Item7/Name").c_str()), "日本語");
    EXPECT_EQ(game.Find((rows + "Item7/Name").c_str())->GetComponent<fl::ui::Text>()->font,
              ALM::listFontLangA[7])
        << "each language's name in its own font";
    game.Press(rows + "Item5");
    Close("Dialogs/LanguageList");
    EXPECT_EQ(MC::indexLanguage, 5);
    EXPECT_EQ(game.TextOf((S + "Header/TextTitle").c_str()), "CONFIGURAÇÃO");
    EXPECT_EQ(Value("Language", "ValueLanguage"), "PT");
    EXPECT_EQ(game.TextOf("Dialogs/Pause/Setting/TextSetting"), ALM::Get("playSetting", 5));
    EXPECT_EQ(game.TextOf("UI/Menu/Hero/TextHero"), ALM::Get("menuHero", 5));
    EXPECT_EQ(game.TextOf("UI/Menu/TapText"), ALM::Get("menuTapToPlay", 5));
    EXPECT_EQ(Stored("SaveSetLanguage"), "PT");
    Slider().SetValue(0.3f);
    game.Press(S + "Sound/Value");

    game.Stop();
    ASSERT_TRUE(game.Launch(false));
    EXPECT_EQ(MC::indexLanguage, 5);
    EXPECT_EQ(MC::valueSensitivity, 30);
    EXPECT_EQ(MC::volumeAction, 0);
    EXPECT_EQ(game.TextOf("UI/Menu/TapText"), ALM::Get("menuTapToPlay", 5));
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    EXPECT_EQ(Value("Language", "ValueLanguage"), "PT");
    EXPECT_FLOAT_EQ(Slider().value(), 0.3f);
}

// A stored setting no control can give (a damaged or edited store) reads as its default, with a
// debug line and nothing for the player to see.
TEST_F(SettingsTest, StoredSettingsOutOfRangeFallBackToTheirDefaults) {
    game.Store([] {
        SLD::SaveData("SaveSetLanguage", "XX", true);
        SLD::SaveData("SaveSetVolumeBG", "7", true);
        SLD::SaveData("SaveSetVolumeAT", "2", true);
        SLD::SaveData("SaveReducedEffect", "3", true);
        SLD::SaveData("SaveSensitivity", "250", true);
        SLD::SaveData("SaveCountryEnemy", "9", true);
        SLD::SaveData("SaveCurvedWorld", "5", true);
    });
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(game.Launch(false));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(MC::indexLanguage, 0);
    EXPECT_EQ(MC::volumeBackground, 1);
    EXPECT_EQ(MC::volumeAction, 1);
    EXPECT_EQ(MC::reducedEffect, 0);
    EXPECT_EQ(MC::valueSensitivity, 60);
    EXPECT_EQ(MC::countryEnemy, 1);
    EXPECT_EQ(MC::curvedWorld, 1);
    for (const char* named : {"\"XX\"", "SaveSetVolumeBG 7", "SaveSetVolumeAT 2", "SaveReducedEffect 3",
                              "SaveSensitivity 250", "SaveCountryEnemy 9", "SaveCurvedWorld 5"})
        EXPECT_NE(said.find(named), std::string::npos) << named << " in: " << said;
    EXPECT_NE(said.find("debug:"), std::string::npos);
}

// Quit ends the game through the main loop with every setting already in the store.
TEST_F(SettingsTest, QuitAsksTheLoopToEndWithTheSettingsStored) {
    ASSERT_TRUE(game.Launch());
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    game.Press(S + "Effect/Value");
    EXPECT_FALSE(fl::Application::IsQuitRequested());
    game.Press(S + "QuitGame");
    EXPECT_TRUE(fl::Application::IsQuitRequested());
    fl::Application::ClearQuitRequest();
    game.Stop();
    ASSERT_TRUE(game.Launch(false));
    EXPECT_EQ(MC::reducedEffect, 2);
}

// The very first run to end without a continue: the bonus dialog shows its title, text and button
// in the current language, the 5000 coins and the board are stored before it is even closed, its
// button goes on to the results, and no later run pays again.
TEST_F(SettingsTest, TheFirstGameBonusDialogPaysOnceAndStoresAtOnce) {
    ASSERT_TRUE(game.Launch());
    MC::indexLanguage = 2;
    game.Page()->ChangeAllLanguage();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(game.StartRun());
        MC::statusGame = StatusGame::over;
        ModulesControllerRun::EndRunWithoutContinue();
        game.Frame();
        EXPECT_EQ(game.Open("Dialogs/BonusFirst"), run == 0);
        EXPECT_EQ(MC::totalCoin, 5000);
        EXPECT_EQ(Stored("SaveCoin"), "5000") << "stored while the dialog shows";
        EXPECT_NE(Stored("SaveSkisUnlock").find("002"), std::string::npos);
        if (run == 0) {
            EXPECT_EQ(game.TextOf("Dialogs/BonusFirst/Panel/Header/TextBonusTitle"),
                      ALM::Get("playBonusTitle", 2));
            EXPECT_EQ(game.TextOf("Dialogs/BonusFirst/Panel/TextBonusContent"),
                      ALM::Get("playBonusContent", 2));
            EXPECT_EQ(game.TextOf("Dialogs/BonusFirst/Panel/Okay/TextBonusButton"),
                      ALM::Get("playBonusButton", 2));
            EXPECT_EQ(
                game.Find("Dialogs/BonusFirst/Panel/TextBonusContent")->GetComponent<fl::ui::Text>()->font,
                ALM::listFontLangB[2])
                << "the bonus text is running text";
            EXPECT_FALSE(game.Open("Pages/Results"));
            game.Press("Dialogs/BonusFirst/Panel/Okay");
            EXPECT_FALSE(game.Open("Dialogs/BonusFirst"));
        }
        EXPECT_TRUE(game.Open("Pages/Results"));
        game.Press("Pages/Results/Screen/Home");
        game.Frame();
        ASSERT_TRUE(game.MenuReady());
    }
}

// Every menu button opens its page or dialog; a page still to come shows its title, and home or
// the back key brings the menu back.
TEST_F(SettingsTest, EveryMenuButtonOpensItsPlaceAndHomeOrBackReturnsToTheMenu) {
    ASSERT_TRUE(game.Launch());
    struct Case {
        const char* button;
        const char* root;
        const char* titlePath;  // null: a built page with titles of its own
        const char* titleKey;
        const char* homePath = nullptr;  // the way back when it is not the page root's home button
    };
    const Case cases[] = {
        {"TopRun", "Pages/Results", nullptr, nullptr},
        {"Hero", "Pages/Hero", "Pages/Hero/TabHero/TextCharactersA", "heroCharacters"},
        {"Shop", "Pages/Shop", nullptr, nullptr, "Pages/Shop/MainCamera/Home"},
        {"Online", "Dialogs/FindOpponents", "Dialogs/FindOpponents/Panel/Header/Title", "menuFindOpponents",
         "Dialogs/FindOpponents/Panel/Close"},
        {"Missions", "Dialogs/Missions/Box", "Dialogs/Missions/Box/Panel/Header/TextTitle", "menuMissions"},
        {"Challenge", "Dialogs/Challenge/Box", "Dialogs/Challenge/Box/Panel/Header/TextTitle", "menuChallenge"},
        {"Free/GetKeys", "Dialogs/GetKeys", "Dialogs/GetKeys/Panel/Header/Title", "menuGetKeys",
         "Dialogs/GetKeys/Panel/Close"},
        {"Free/GetSkis", "Dialogs/GetSkis", "Dialogs/GetSkis/Panel/Header/Title", "menuGetHoverboard",
         "Dialogs/GetSkis/Panel/Close"},
        {"Setting", "Dialogs/Settings", nullptr, nullptr},
        {"Rate", "Dialogs/Rate", nullptr, nullptr},
    };
    for (bool useBack : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.button) + (useBack ? " then back" : " then home"));
            game.Press(std::string("UI/Menu/") + c.button);
            game.Frame();
            ASSERT_TRUE(game.Open(c.root));
            if (c.titlePath) {
                EXPECT_EQ(game.TextOf(c.titlePath), ALM::Get(c.titleKey));
                const std::string home = c.homePath ? std::string(c.homePath)
                                                    : std::string(c.root) + (c.root[0] == 'P' ? "/Home" : "/Panel/Home");
                if (useBack)
                    game.Back();
                else
                    game.Press(home);
            } else if (c.homePath) {
                if (useBack)
                    game.Back();
                else
                    game.Press(c.homePath);
            } else if (std::string(c.root) == "Pages/Results") {
                game.Press("Pages/Results/Screen/Home");
            } else if (std::string(c.root) == "Dialogs/Rate") {
                game.Press("Dialogs/Rate/Panel/Close");
            } else {
                game.Back();
            }
            game.RunUntil([&] { return !game.Open(c.root); }, 2);
            EXPECT_FALSE(game.Open(c.root));
            game.Frame();
            EXPECT_TRUE(game.MenuReady());
            EXPECT_TRUE(game.Page()->CheckNoMessageShow());
        }
    // What this platform cannot do has no button: no screen recorder, no video to share.
    for (const char* absent : {"UI/Menu/Record", "UI/Menu/ShareVideo", "UI/Menu/Share"})
        EXPECT_EQ(game.Find(absent), nullptr) << absent;
}

// Keys in the menu move the focus to the nearest button in their direction and Return presses it;
// during a run the same keys swipe and nothing holds the focus.
TEST_F(SettingsTest, KeysMoveTheFocusInTheMenuAndSwipeInPlay) {
    ASSERT_TRUE(game.Launch());
    auto focused = [&]() -> std::string {
        const auto* f = fl::ui::UiSystem::Current()->focus().focused();
        return f ? fl::ObjectPath(&f->gameObject()) : "";
    };
    auto key = [&](fl::Key k) {
        game.PressKey(k);
        game.Frame();
    };
    key(fl::Key::Return);
    EXPECT_EQ(focused(), "UI/Menu/Rate") << "the focus starts at the top, from the left";
    EXPECT_TRUE(game.Page()->CheckNoMessageShow()) << "the first Return only shows the focus";
    // Over to the ranking button, down to the characters, across to the missions, up to online.
    key(fl::Key::Left);
    ASSERT_EQ(focused(), "UI/Menu/TopRun");
    key(fl::Key::S);
    EXPECT_EQ(focused(), "UI/Menu/Hero");
    key(fl::Key::Right);
    EXPECT_EQ(focused(), "UI/Menu/Missions");
    key(fl::Key::W);
    EXPECT_EQ(focused(), "UI/Menu/Online");
    key(fl::Key::Return);
    EXPECT_TRUE(game.Open("Dialogs/FindOpponents"));
    // Under an open dialog the menu's buttons are out of reach: the focus stays in the dialog.
    key(fl::Key::Left);
    key(fl::Key::Down);
    EXPECT_EQ(focused(), "Dialogs/FindOpponents/Panel/Rooms");
    game.Back();
    game.RunUntil([&] { return !game.Open("Dialogs/FindOpponents"); }, 2);
    EXPECT_FALSE(game.Open("Dialogs/FindOpponents"));

    ASSERT_TRUE(game.StartRun());
    game.RunUntil([&] { return game.Hero()->doneMoveLeftRight; }, 2);
    const int lane = game.Hero()->numberLaneOld;
    key(fl::Key::Left);
    EXPECT_EQ(focused(), "") << "in play nothing holds the focus";
    game.RunUntil([&] { return game.Hero()->doneMoveLeftRight && game.Hero()->numberLaneOld != lane; }, 2);
    EXPECT_EQ(game.Hero()->numberLaneOld, lane - 1) << "in play the arrows stay swipes";
}

}  // namespace
}  // namespace game::test

// The hero page on the shipped game: opened from the menu, its tiles come one per fixed step, the
// preview and the state button follow the tapped tile, buying takes exactly the price and is
// stored at once with the choice, "NOT ENOUGH" holds the button for a second, and the choice is
// what the next run and the next launch build.
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SkisController.h"
#include "game/flow/ChangeImageClick.h"
#include "game/flow/PageConstructHero.h"
#include "game/flow/RotateZModelsScript.h"
#include "game/language/AllLanguagesManager.h"
#include "game/persistence/ModulesControllerSave.h"
#include "tests/support/ShippedGame.h"

namespace game::test {
namespace {

using MC = ModulesController;
using ALM = AllLanguagesManager;

struct HeroPageTest : ShippedGameTest {
    PageConstructHero* Page() const {
        fl::GameObject* camera = game.Find("Pages/Hero/MainCamera");
        return camera ? camera->GetComponent<PageConstructHero>() : nullptr;
    }
    size_t Tiles(const char* list) const {
        size_t n = 0;
        if (fl::GameObject* content = game.Find(list))
            for (const auto& tile : content->children()) n += tile->activeSelf();
        return n;
    }
    // Opens the page from the menu's button and waits for both lists to be built.
    void Open() {
        game.Press("UI/Menu/Hero");
        ASSERT_TRUE(game.Shown("Pages/Hero"));
        ASSERT_TRUE(game.RunUntil([&] { return !Page()->mesLoadListHero; }, 2));
    }
    void OpenBoards() {
        game.Press("Pages/Hero/TabSkis");
        ASSERT_TRUE(game.RunUntil([&] { return !Page()->mesLoadListSkis; }, 2));
    }
    void Tap(const std::string& tile) {
        fl::GameObject* t = game.Find(tile.c_str());
        ASSERT_TRUE(t && t->activeInHierarchy()) << tile;
        t->GetComponent<fl::ui::Button>()->Click();
    }
    std::string HeroLabel() const { return game.TextOf("Pages/Hero/PanelBuyHero/BuyHero/TextValueHero"); }
    std::string SkisLabel() const { return game.TextOf("Pages/Hero/PanelBuySkis/BuySkis/TextValueSkis"); }
    const HeroControllerScript* Preview() const {
        const PageConstructHero* page = Page();
        return page && page->heroChooseShow ? page->heroChooseShow->GetComponent<HeroControllerScript>()
                                            : nullptr;
    }
};

// The state button, case by case: what it shows for the tapped tile and what one press does.
struct StateCase {
    const char* name;
    bool boards;        // on the boards tab
    int coins;          // owned before
    const char* owned;  // owned besides "001" (empty: none)
    const char* tap;    // the tile tapped
    const char* shown;  // the label before the press ("" for the price, given below)
    const char* afterPress;
    int coinsAfter;
    const char* chosenAfter;
};

const StateCase kStates[] = {
    // A fresh player's own character is chosen; pressing keeps it chosen and costs nothing.
    {"FirstIsSelected", false, 0, "", "TileHero001", "heroSelected", "heroSelected", 0, "001"},
    // Exactly the price buys the character: nothing left, chosen.
    {"ExactlyEnoughBuys", false, 10000, "", "TileHero002", "10000", "heroSelected", 0, "002"},
    // One coin short: "NOT ENOUGH", nothing bought, the old choice stays.
    {"OneCoinShort", false, 9999, "", "TileHero002", "10000", "heroNotEnough", 9999, "001"},
    // An owned character that is not the chosen one is chosen without a charge.
    {"OwnedIsChosenFree", false, 500, "003", "TileHero003", "heroUnlocked", "heroSelected", 500, "003"},
    // Boards alike, each with its own price.
    {"BoardExactlyEnough", true, 15000, "", "TileSkis004", "15000", "heroSelected", 0, "004"},
    {"BoardOneCoinShort", true, 14999, "", "TileSkis004", "15000", "heroNotEnough", 14999, "001"},
    // The bonus board the first game gives shows as owned.
    {"BonusBoardUnlocked", true, 0, "002", "TileSkis002", "heroUnlocked", "heroSelected", 0, "002"},
};

struct HeroPageStateTest : HeroPageTest, ::testing::WithParamInterface<StateCase> {};

std::string Shown(const char* keyOrText) {
    const std::string s = keyOrText;
    return s.rfind("hero", 0) == 0 ? ALM::Get(s) : s;
}

TEST_P(HeroPageStateTest, TheStateButtonShowsAndDoes) {
    const StateCase& c = GetParam();
    game.Store([&] {
        MC::totalCoin = c.coins;
        ModulesControllerSave::SaveCoin();
        if (*c.owned) {
            auto& list = c.boards ? MC::listSkisUnlock : MC::listHeroUnlock;
            list.push_back(c.owned);
            c.boards ? ModulesControllerSave::SaveListSkisUnlock()
                     : ModulesControllerSave::SaveListHeroUnlock();
        }
    });
    ASSERT_TRUE(game.Launch());
    Open();
    if (c.boards) OpenBoards();
    Tap(std::string("Pages/Hero/") +
        (c.boards ? "PanelBuySkis/ListSkis/ContentSkis/" : "PanelBuyHero/ListHero/ContentHero/") + c.tap);
    EXPECT_EQ(c.boards ? SkisLabel() : HeroLabel(), Shown(c.shown));
    game.Press(c.boards ? "Pages/Hero/PanelBuySkis/BuySkis" : "Pages/Hero/PanelBuyHero/BuyHero");
    EXPECT_EQ(c.boards ? SkisLabel() : HeroLabel(), Shown(c.afterPress));
    EXPECT_EQ(MC::totalCoin, c.coinsAfter);
    EXPECT_EQ(c.boards ? MC::codeSkisUse : MC::codeHeroUse, c.chosenAfter);
    EXPECT_EQ(game.TextOf("Pages/Hero/Coins/TextCoins"), std::to_string(c.coinsAfter));
    // A choice is stored at once.
    EXPECT_EQ(fl::PlayerPrefs::HasKey(c.boards ? "SaveSkisHero" : "SaveBodyHero"),
              std::string(c.afterPress) == "heroSelected");
}

INSTANTIATE_TEST_SUITE_P(Characters, HeroPageStateTest, ::testing::ValuesIn(kStates),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(HeroPageTest, TilesComeOnePerFixedStepAndTheChosenOneIsSelectedAndInView) {
    game.Store([] {
        MC::codeHeroUse = "007";
        ModulesControllerSave::SaveBodyHero();
        MC::listHeroUnlock.push_back("007");
        ModulesControllerSave::SaveListHeroUnlock();
    });
    ASSERT_TRUE(game.Launch());
    game.Press("UI/Menu/Hero");
    const char* list = "Pages/Hero/PanelBuyHero/ListHero/ContentHero";
    size_t last = 0;
    const int64_t steps0 = fl::Time::State().fixedStepCount;
    for (int frame = 0; frame < 60 && Page()->mesLoadListHero; ++frame) {
        game.Frame();
        const size_t now = Tiles(list);
        EXPECT_LE(now - last, static_cast<size_t>(fl::Time::State().fixedStepCount - steps0) - last)
            << "frame " << frame;
        last = now;
    }
    EXPECT_EQ(Tiles(list), 7u);
    EXPECT_EQ(Page()->indexChooseHero, 6);
    auto* selected = game.Find("Pages/Hero/PanelBuyHero/ListHero/ContentHero/TileHero007")
                         ->GetComponent<ChangeImageClick>();
    auto* other = game.Find("Pages/Hero/PanelBuyHero/ListHero/ContentHero/TileHero002")
                      ->GetComponent<ChangeImageClick>();
    EXPECT_EQ(selected->gameObject().GetComponent<fl::ui::Image>()->color, selected->colorFontButton);
    EXPECT_EQ(other->gameObject().GetComponent<fl::ui::Image>()->color, other->colorOriginButton);
    // The list scrolled to the chosen tile: it is inside the list's view.
    game.Frame();
    const fl::ui::UiRect view =
        game.Find("Pages/Hero/PanelBuyHero/ListHero")->GetComponent<fl::ui::RectTransform>()->ScreenRect();
    const fl::ui::UiRect tile = selected->gameObject().GetComponent<fl::ui::RectTransform>()->ScreenRect();
    EXPECT_GE(tile.min.x, view.min.x - 0.5f);
    EXPECT_LE(tile.max().x, view.max().x + 0.5f);
    // Each tile's model stands in its tile; the preview is the chosen one, idling, with its sale badge.
    ASSERT_TRUE(Preview());
    EXPECT_EQ(Preview()->idHero, "007");
    EXPECT_EQ(game.Find("Pages/Hero/PanelBuyHero/SaleHero")->GetComponent<fl::ui::Image>()->color.a, 1.0f);
    EXPECT_EQ(game.TextOf("Pages/Hero/PanelBuyHero/Profile/TextNoteHero"), ALM::GetNested("heroInfoHero", 6));
    EXPECT_EQ(HeroLabel(), ALM::Get("heroSelected"));
}

TEST_F(HeroPageTest, NotEnoughHoldsTheButtonForOneSecondInRed) {
    game.Store([] {
        MC::totalCoin = 9999;
        ModulesControllerSave::SaveCoin();
    });
    ASSERT_TRUE(game.Launch());
    Open();
    Tap("Pages/Hero/PanelBuyHero/ListHero/ContentHero/TileHero002");
    fl::ui::Text* label = Page()->textValueHero.Get();
    const fl::Color normal = label->color;
    game.Press("Pages/Hero/PanelBuyHero/BuyHero");
    EXPECT_EQ(label->text, ALM::Get("heroNotEnough"));
    EXPECT_EQ(label->color, fl::Color(1, 0, 0, 1));
    game.Run(0.9);
    MC::totalCoin = 20000;  // coins that came meanwhile do not buy during the message
    game.Press("Pages/Hero/PanelBuyHero/BuyHero");
    EXPECT_EQ(label->text, ALM::Get("heroNotEnough"));
    EXPECT_EQ(MC::codeHeroUse, "001");
    game.Run(0.2);
    EXPECT_EQ(label->text, "10000");
    EXPECT_EQ(label->color, normal);
    game.Press("Pages/Hero/PanelBuyHero/BuyHero");
    EXPECT_EQ(MC::codeHeroUse, "002");
    EXPECT_EQ(MC::totalCoin, 10000);
}

TEST_F(HeroPageTest, AStoredCodeTheCatalogueLacksRunsTheFirstCharacterAndBuysNothing) {
    game.Store([] {
        MC::totalCoin = 50000;
        ModulesControllerSave::SaveCoin();
        MC::codeHeroUse = "099";
        ModulesControllerSave::SaveBodyHero();
    });
    ASSERT_TRUE(game.Launch());
    EXPECT_EQ(game.Hero()->idHero, "001") << "the menu has a runner";
    Open();
    EXPECT_EQ(Preview(), nullptr) << "no preview for a code without a template";
    game.Press("Pages/Hero/PanelBuyHero/BuyHero");
    EXPECT_EQ(MC::totalCoin, 50000);
    EXPECT_EQ(MC::listHeroUnlock, std::vector<std::string>{"001"});
    EXPECT_EQ(MC::codeHeroUse, "099");
    // A tile tapped after it previews and buys as usual.
    Tap("Pages/Hero/PanelBuyHero/ListHero/ContentHero/TileHero002");
    ASSERT_TRUE(Preview());
    EXPECT_EQ(Preview()->idHero, "002");
}

TEST_F(HeroPageTest, TheBoardsTabShowsTheLastPreviewedCharacterRidingThePreviewedBoard) {
    game.Store([] {
        MC::totalSkis = 2;
        ModulesControllerSave::SaveSkis();
    });
    ASSERT_TRUE(game.Launch());
    Open();
    Tap("Pages/Hero/PanelBuyHero/ListHero/ContentHero/TileHero005");
    OpenBoards();
    EXPECT_FALSE(game.Shown("Pages/Hero/PanelBuyHero"));
    Tap("Pages/Hero/PanelBuySkis/ListSkis/ContentSkis/TileSkis007");
    game.Frame();
    ASSERT_TRUE(Preview());
    EXPECT_EQ(Preview()->idHero, "005");
    const fl::GameObject* ridden = Preview()->gameObject().FindChild("Skis");
    ASSERT_TRUE(ridden);
    EXPECT_EQ(ridden->GetComponent<SkisController>()->idSkis, "007");
    EXPECT_EQ(ridden->layer(), fl::Layers::NameToLayer("KVR-Hero"));
    EXPECT_EQ(game.TextOf("Pages/Hero/PanelBuySkis/Profile/TextNoteSkis"),
              ALM::GetNested("heroInfoHoverboard", 6));
    EXPECT_EQ(game.Find("Pages/Hero/PanelBuySkis/SaleSkis")->GetComponent<fl::ui::Image>()->color.a, 1.0f);
    // Only the selected board tile turns; a tile left goes back to its first angles.
    auto turning = [&](const char* tile) {
        const fl::GameObject* t =
            game.Find((std::string("Pages/Hero/PanelBuySkis/ListSkis/ContentSkis/") + tile).c_str());
        return t->children()[1]->GetComponent<RotateZModelsScript>();
    };
    EXPECT_TRUE(turning("TileSkis007")->startStatus);
    EXPECT_FALSE(turning("TileSkis001")->startStatus);
    const fl::Quat start = fl::QuatFromEuler(turning("TileSkis007")->originAngle);
    game.Run(0.5);
    Tap("Pages/Hero/PanelBuySkis/ListSkis/ContentSkis/TileSkis003");
    EXPECT_FALSE(turning("TileSkis007")->startStatus);
    const fl::Quat back = game.Find("Pages/Hero/PanelBuySkis/ListSkis/ContentSkis/TileSkis007")
                              ->children()[1]
                              ->transform()
                              .localRotation();
    EXPECT_NEAR(std::abs(glm::dot(back, start)), 1.0f, 1e-4f);
    EXPECT_TRUE(turning("TileSkis003")->startStatus);
}

TEST_F(HeroPageTest, TheChoiceIsWhatTheNextRunRidesAndCarriesAndTheNextLaunchKeeps) {
    game.Store([] {
        MC::totalCoin = 100000;
        ModulesControllerSave::SaveCoin();
        MC::totalSkis = 3;
        ModulesControllerSave::SaveSkis();
    });
    ASSERT_TRUE(game.Launch());
    Open();
    Tap("Pages/Hero/PanelBuyHero/ListHero/ContentHero/TileHero006");
    game.Press("Pages/Hero/PanelBuyHero/BuyHero");
    OpenBoards();
    Tap("Pages/Hero/PanelBuySkis/ListSkis/ContentSkis/TileSkis009");
    game.Press("Pages/Hero/PanelBuySkis/BuySkis");
    EXPECT_EQ(MC::statusGame, StatusGame::over) << "leaving rebuilds the menu";
    game.Press("Pages/Hero/Home");
    ASSERT_TRUE(game.RunUntil([&] { return game.MenuReady(); }, 5));
    EXPECT_FALSE(game.Shown("Pages/Hero"));
    EXPECT_EQ(game.Hero()->idHero, "006") << "the menu shows the new character";
    game.Run(0.1);
    // The board on its back wears the chosen board's mesh.
    const auto* back = game.Hero()->gameObject().FindChild("BackBoard")->GetComponent<fl::MeshRenderer>();
    const auto* chosen = MC::listSkisUse[8]->GetComponentInChildren<fl::MeshRenderer>(true);
    EXPECT_EQ(back->mesh, chosen->mesh);
    ASSERT_TRUE(game.StartRun());
    game.Hero()->UseSkis();
    const fl::GameObject* ridden = game.Hero()->skisNow.Get();
    ASSERT_TRUE(ridden) << "the runner rides";
    EXPECT_EQ(ridden->GetComponent<SkisController>()->idSkis, "009");
    EXPECT_EQ(MC::totalCoin, 100000 - 25000 - 20000);

    game.Stop();
    ShippedGame next;
    next.dir.path = game.dir.path;  // the same data folder, a new process
    ASSERT_TRUE(next.Launch());
    EXPECT_EQ(MC::codeHeroUse, "006");
    EXPECT_EQ(MC::codeSkisUse, "009");
    EXPECT_EQ(next.Hero()->idHero, "006");
    EXPECT_EQ(MC::totalCoin, 55000);
}

TEST_F(HeroPageTest, LeavingThePageTakesItsModelsAlong) {
    ASSERT_TRUE(game.Launch());
    Open();
    OpenBoards();
    EXPECT_EQ(Tiles("Pages/Hero/PanelBuySkis/ListSkis/ContentSkis"), 10u);
    game.Back();
    game.Frame();
    EXPECT_FALSE(game.Shown("Pages/Hero"));
    EXPECT_TRUE(game.MenuReady());
    EXPECT_EQ(game.Find("Pages/Hero/PanelBuySkis/ListSkis/ContentSkis")->children().size(), 0u);
    EXPECT_EQ(game.Find("Pages/Hero/HeroPreview"), nullptr);
}

}  // namespace
}  // namespace game::test

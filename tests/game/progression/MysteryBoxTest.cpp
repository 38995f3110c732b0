// The mystery box on the shipped game: its reward table over many seeded draws, the coin rounding
// and the caps, a chest box bought in the shop opened and back to the shop, the boxes of a run one
// after the other and then the results page.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/core/Random.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/items/ItemInformationHolder.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/progression/MysteryBoxRewards.h"
#include "game/progression/PageOpenMysteryBox.h"
#include "game/track/PieceSet.h"
#include "tests/game/progression/ShopFixture.h"

namespace game::test {
namespace {

const std::string kBox = "Pages/OpenBox/MainCamera";

TEST(MysteryBoxTableTest, EachDrawNamesItsKind) {
    // Both ends of each range are tested, for draws from 0 to 99. The ranges are 40, 20, 15, 15
    // and 10 wide, which gives the shares checked in the seeded test below.
    const std::pair<int, BoxReward> cases[] = {
        {0, BoxReward::coins},          {39, BoxReward::coins},       {40, BoxReward::keys},
        {59, BoxReward::keys},          {60, BoxReward::hoverboards}, {74, BoxReward::hoverboards},
        {75, BoxReward::headStarts},    {89, BoxReward::headStarts},  {90, BoxReward::scoreBoosters},
        {99, BoxReward::scoreBoosters},
    };
    for (const auto& [r, kind] : cases) EXPECT_EQ(MysteryBoxRewards::KindOf(r), kind) << r;
}

TEST(MysteryBoxTableTest, CoinsComeInWholeHundredsOfAtLeastOneHundred) {
    // Hundreds are rounded with halves to even: 250 is 2.5 hundreds and gives 200, 350 is 3.5 and
    // gives 400. Whatever would round to nothing is raised to 100, as with 0.
    const std::pair<int, int> cases[] = {{250, 200}, {350, 400}, {60, 100},    {0, 100},
                                         {149, 100}, {150, 200}, {1000, 1000}, {951, 1000}};
    for (const auto& [drawn, credited] : cases)
        EXPECT_EQ(MysteryBoxRewards::CoinAmount(drawn), credited) << drawn;
}

struct MysteryBoxTest : ShopTest {
    PageOpenMysteryBox* Page() {
        fl::GameObject* o = game.Find(kBox.c_str());
        return o ? o->GetComponent<PageOpenMysteryBox>() : nullptr;
    }
};

TEST_F(MysteryBoxTest, TheRewardsFollowTheirTableOverManySeededDraws) {
    ASSERT_TRUE(game.Launch());
    fl::GameObject* root = MC::containOpenBox.Get();
    ASSERT_TRUE(root);
    // The page is opened by hand, with no box bought: its root is made active and CallStart run
    // before rewards are drawn directly.
    root->SetActive(true);
    PageOpenMysteryBox* page = Page();
    ASSERT_TRUE(page);
    page->CallStart();
    // A fixed seed makes the draws the same on each run, so the shares below cannot pass one time
    // and fail the next.
    fl::Random::Seed(11);
    constexpr int kDraws = 4000;
    std::array<int, 5> seen{};
    for (int i = 0; i < kDraws; ++i) {
        // All five totals are cleared before each draw, so a positive one can only come from this
        // box. It also keeps them far from their caps, where a reward might add nothing.
        MC::totalCoin = MC::totalKey = MC::totalSkis = MC::totalHeadStart = MC::totalScoreBooster = 0;
        page->CreateItemBonus();
        const int totals[5] = {MC::totalCoin, MC::totalKey, MC::totalSkis, MC::totalHeadStart,
                               MC::totalScoreBooster};
        int kinds = 0;
        for (int k = 0; k < 5; ++k)
            if (totals[k] > 0) {
                ++seen[k];
                ++kinds;
            }
        ASSERT_EQ(kinds, 1) << "one reward per box, draw " << i;
        ASSERT_TRUE(MC::totalCoin == 0 || (MC::totalCoin >= 100 && MC::totalCoin % 100 == 0))
            << MC::totalCoin;
        if (i % 200 == 0) game.Frame();  // the replaced rewards go
    }
    // In the same order as `totals`. With 4000 draws the 0.40 share has a standard deviation of
    // about 0.008, so 0.025 leaves roughly three of them as a margin.
    const double shares[5] = {0.40, 0.20, 0.15, 0.15, 0.10};
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(seen[k] / double(kDraws), shares[k], 0.025) << "kind " << k;
}

TEST_F(MysteryBoxTest, ACountedRewardStopsAtItsCapAndTheTitleStillSaysWhatWasDrawn) {
    ASSERT_TRUE(game.Launch());
    MC::containOpenBox->SetActive(true);
    PageOpenMysteryBox* page = Page();
    ASSERT_TRUE(page);
    page->CallStart();
    bool sawHoverboards = false;
    // Hoverboards come in about 15 of 100 draws, so 400 draws without any are practically
    // impossible; the limit only keeps a broken table from looping forever.
    for (int i = 0; i < 400 && !sawHoverboards; ++i) {
        // Set again for each draw, one below the cap, so that a hoverboard reward of any size
        // shows as a change to 9999.
        MC::totalSkis = 9998;
        const int keys = MC::totalKey;
        const int coins = MC::totalCoin;
        page->CreateItemBonus();
        if (MC::totalSkis == 9998) {
            EXPECT_TRUE(MC::totalKey != keys || MC::totalCoin != coins || MC::totalHeadStart ||
                        MC::totalScoreBooster);
            continue;
        }
        sawHoverboards = true;
        EXPECT_EQ(MC::totalSkis, 9999) << "held at the cap";
        EXPECT_EQ(Stored("SaveSkis"), "9999");
        const std::string title = Text(kBox + "/TextTitleItem");
        // Only the text from the first 'x' on is compared, because the part before it depends on
        // the draw. A title without an 'x' makes substr throw, which also fails the test.
        EXPECT_EQ(title.substr(title.find('x')), "x HOVERBOARD") << title;
        EXPECT_EQ(Text(kBox + "/TextNoteItem"), "Double-click to use when you are running.");
    }
    EXPECT_TRUE(sawHoverboards);
}

TEST_F(MysteryBoxTest, AChestBoxBoughtInTheShopOpensAndGoesBackToTheShop) {
    OpenShop();
    // Exactly the price of the box, so the purchase must leave 0.
    MC::totalCoin = 1500;
    game.Press(ItemRow("ChestBox") + "/BuyChestBox");
    game.Frame();
    EXPECT_EQ(MC::totalCoin, 0);
    EXPECT_EQ(Stored("SaveCoin"), "0") << "paid and stored at once";
    ASSERT_TRUE(game.Open("Pages/OpenBox"));
    EXPECT_FALSE(game.Open("Pages/Shop"));
    EXPECT_EQ(Text(kBox + "/TextStatus"), "Tap to open!");
    game.Press(kBox + "/TapBox");
    game.Press(kBox + "/TapBox");  // while it opens: ignored
    // The times add up from the first accepted tap: 0.3 seconds is before the reward, 0.7 is after
    // it, and 1.1 is past the full second after which a tap continues.
    game.Run(0.3);
    EXPECT_FALSE(game.Open((kBox + "/TextTitleItem").c_str())) << "the reward comes after half a second";
    game.Run(0.4);
    EXPECT_TRUE(game.Open((kBox + "/TextTitleItem").c_str()));
    EXPECT_EQ(Text(kBox + "/TextStatus"), "Tap to continue");
    const int totals =
        MC::totalCoin + MC::totalKey + MC::totalSkis + MC::totalHeadStart + MC::totalScoreBooster;
    // A new install starts with 5 hoverboards and 3 head starts, and the coins were just spent.
    // Any sum above 8 therefore comes from the box, whichever kind was drawn.
    EXPECT_GT(totals, 0 + 0 + 5 + 3 + 0) << "the reward is credited at once";
    EXPECT_EQ(MC::totalMysteryBox, 0) << "a bought box leaves no box waiting";
    game.Press(kBox + "/TapBox");  // before the second is up: still ignored
    EXPECT_TRUE(game.Open("Pages/OpenBox"));
    game.Run(0.4);
    game.Press(kBox + "/TapBox");
    game.Frame();
    EXPECT_FALSE(game.Open("Pages/OpenBox"));
    EXPECT_TRUE(game.Open("Pages/Shop")) << "back to the shop";
    // The box may have paid coins, so the shop's label must be refreshed on the way back and not
    // still show the balance left by the purchase.
    EXPECT_EQ(Text(kShop + "/Coins/TextCoins"), std::to_string(MC::totalCoin));
}

// The shop's chest box names the shop as the way back for its own box only: the boxes of a later run
// end on that run's results, not in the shop.
TEST_F(MysteryBoxTest, ARunsBoxesAfterAChestBoxGoBackToTheResults) {
    OpenShop();
    MC::totalCoin = 1500;
    game.Press(ItemRow("ChestBox") + "/BuyChestBox");
    game.Run(1.1);
    game.Press(kBox + "/TapBox");
    // More than the one second in which taps are ignored, so the next press leaves the box page.
    game.Run(1.1);
    game.Press(kBox + "/TapBox");
    game.Frame();
    ASSERT_TRUE(game.Open("Pages/Shop"));
    game.Press(kShop + "/Play");
    ASSERT_TRUE(game.RunUntil([] { return MC::statusGame == StatusGame::play; }, 10));
    MC::totalScore = 1e9f;  // no new best
    // Set once the run is in play, as if two boxes had been picked up on the way; game over then
    // opens the box page before the results.
    MC::totalMysteryBox = 2;
    MC::statusGame = StatusGame::over;
    ModulesControllerRun::HandleGameOver();
    game.Frame();
    ASSERT_TRUE(game.Open("Pages/OpenBox"));
    for (int box = 0; box < 2; ++box) {
        game.Press(kBox + "/TapBox");
        game.Run(1.1);
        // The count falls when a box is opened, not when its reward is dismissed: 1 is left after
        // the first box and 0 after the second.
        EXPECT_EQ(MC::totalMysteryBox, 1 - box);
        game.Press(kBox + "/TapBox");
        game.Frame();
        // With a box still waiting, the tap to continue resets the same page to a closed box
        // instead of leaving it.
        if (box == 0) {
            EXPECT_TRUE(game.Open("Pages/OpenBox")) << "the second box comes";
            EXPECT_EQ(Text(kBox + "/TextStatus"), "Tap to open!");
        }
    }
    EXPECT_FALSE(game.Open("Pages/OpenBox"));
    EXPECT_FALSE(game.Open("Pages/Shop"));
    EXPECT_TRUE(game.Open("Pages/Results")) << "a run's boxes end on its results";
}

TEST_F(MysteryBoxTest, ABoxInALaneMapShowsTheBoxModel) {
    ASSERT_TRUE(game.Launch());  // the piece sets' loader is the game's
    auto set = fl::Assets::Load<PieceSet>("track/city.json");
    ASSERT_TRUE(set);
    int boxes = 0;
    for (const auto& piece : set->templates) {
        std::vector<ItemInformationHolder*> items;
        piece->GetComponentsInChildren(items, true);
        for (const ItemInformationHolder* item : items) {
            if (item->typeItem != TypeItems::mysteryBox) continue;
            ++boxes;
            const fl::GameObject* model = item->meshShow.Get();
            ASSERT_TRUE(model);
            // The lid and the front band are child objects of the box model, so finding both by
            // name tells it from another item's mesh.
            EXPECT_TRUE(model->FindChild("Lid") && model->FindChild("BandFront"))
                << "the box model from items/";
        }
    }
    // Without this count the test would pass even if no lane map held a box, since the checks in
    // the loop would not run.
    EXPECT_GT(boxes, 0) << "the city's lane maps put a mystery box";
}

TEST_F(MysteryBoxTest, TheBackKeyOpensTheBoxLikeATap) {
    OpenShop();
    MC::totalCoin = 1500;
    game.Press(ItemRow("ChestBox") + "/BuyChestBox");
    game.Frame();
    game.Back();
    // Long enough for the reward to appear after its half second. The page must still be open,
    // because the key opened the box and did not close the page.
    game.Run(0.7);
    EXPECT_TRUE(game.Open((kBox + "/TextTitleItem").c_str()));
    EXPECT_TRUE(game.Open("Pages/OpenBox"));
}

}  // namespace
}  // namespace game::test

// The shop on the shipped game: single-use items and upgrades bought by tapping their rows, with
// exactly enough coins and one short, at the caps and the top level, a price label that does not
// read as a number; every purchase stored at once; an upgrade lengthening the next run's power-up;
// the ways in from the menu and the results page, and out to play, home and the rankings.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/ui/LayoutElement.h"
#include "game/flow/PageMainGameController.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/progression/ButtonDownItem.h"
#include "game/progression/ShopPurchases.h"
#include "game/runner/PanelShowUseItemController.h"
#include "tests/game/flow/Finger.h"
#include "tests/game/progression/ShopFixture.h"

namespace game::test {
namespace {

// The price is 500 doubled once per level and held at 256000, which level 9 reaches exactly (500 *
// 512), so level 10 repeats it.
TEST(ShopPricesTest, AnUpgradeCostsTwiceTheLastUpToItsCap) {
    const int expected[] = {500, 1000, 2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000, 256000};
    int allTen = 0;
    for (int level = 0; level <= 10; ++level) {
        EXPECT_EQ(ShopPurchases::UpgradePrice(level), expected[level]) << "level " << level;
        // Level 10 is the top and has nothing left to sell, so its price stays out of the sum: 500
        // * (1024 - 1) = 511500 for all ten upgrades.
        if (level < 10) allTen += ShopPurchases::UpgradePrice(level);
    }
    EXPECT_EQ(allTen, 511500);
    // 500 doubled forty times does not fit a 32-bit int, so the result has to come from stopping
    // at the cap, not from clamping a finished product.
    EXPECT_EQ(ShopPurchases::UpgradePrice(40), 256000) << "a level far past the top does not overflow";
    // Uncapped, level 3 would cost 500 * 8 = 4000; the second argument replaces the default cap
    // and brings it to 3000.
    EXPECT_EQ(ShopPurchases::UpgradePrice(3, 3000), 3000) << "the row's own cap";
}

// An unreadable label gives no value instead of 0, because "0" is itself a readable price. Spaces
// around the digits are accepted, while a separator, a sign, a trailing letter or a number too
// large for an int refuses the whole label.
TEST(ShopPricesTest, APriceLabelReadsOnlyAsDigits) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"1500", 1500},
        {" 2000 ", 2000},
        {"0", 0},
        {"", std::nullopt},
        {"1,500", std::nullopt},
        {"-5", std::nullopt},
        {"12a", std::nullopt},
        {"9999999999", std::nullopt},
    };
    for (const auto& [label, price] : cases)
        EXPECT_EQ(ShopPurchases::ParsePrice(label), price) << "'" << label << "'";
}

// One tap on a single-use item: the state set before it and what must hold after it. The row name
// serves twice, in the row's path and in the name of its Buy button.
struct SingleUseCase {
    const char* row;
    // Returns the address of the live counter, so the same entry both sets the count before the
    // tap and reads it afterwards.
    int* (*owned)();
    int ownedBefore;
    int coinsBefore;
    const char* storedName;
    // Also decides the expected colour: a note that does not start with "Total" counts as an
    // error.
    const char* expectNote;  // right after the tap
    int ownedAfter;
    int coinsAfter;
};

int* Skis() {
    return &MC::totalSkis;
}
int* HeadStarts() {
    return &MC::totalHeadStart;
}
int* Boosters() {
    return &MC::totalScoreBooster;
}

// All cases run in one open shop, so each sets its own count and coins and waits out its note
// before the next. The caps are 9999 hoverboards, 10 head starts and 7 score boosters, each tried
// at the cap, and the hoverboard also one below it.
TEST_F(ShopTest, SingleUseItemsAreBoughtUpToTheirCapsAndStoredAtOnce) {
    // The shipped prices: hoverboard 2000, head start 2500, score booster 3000.
    const SingleUseCase cases[] = {
        {"Hoverboard", Skis, 5, 2000, "SaveSkis", "Total: 6", 6, 0},
        {"Hoverboard", Skis, 5, 1999, "SaveSkis", "Not enough coin", 5, 1999},
        {"Hoverboard", Skis, 9999, 50000, "SaveSkis", "Maximum number", 9999, 50000},
        {"Hoverboard", Skis, 9998, 2000, "SaveSkis", "Total: 9999", 9999, 0},
        {"HeadStart", HeadStarts, 3, 2500, "SaveHeadStart", "Total: 4", 4, 0},
        {"HeadStart", HeadStarts, 10, 2500, "SaveHeadStart", "Maximum number", 10, 2500},
        {"HeadStart", HeadStarts, 3, 2499, "SaveHeadStart", "Not enough coin", 3, 2499},
        {"ScoreBooster", Boosters, 6, 3000, "SaveScoreBooster", "Total: 7", 7, 0},
        {"ScoreBooster", Boosters, 7, 3000, "SaveScoreBooster", "Maximum number", 7, 3000},
        // Not enough coins comes first, even at the cap.
        {"ScoreBooster", Boosters, 7, 10, "SaveScoreBooster", "Not enough coin", 7, 10},
    };
    OpenShop();
    for (const SingleUseCase& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " owned " + std::to_string(c.ownedBefore) + " coins " +
                     std::to_string(c.coinsBefore));
        *c.owned() = c.ownedBefore;
        // Count and coins are changed in memory only, with no save, so the stored count checked
        // after a purchase has to come from the purchase itself.
        MC::totalCoin = c.coinsBefore;
        const std::string row = ItemRow(c.row);
        game.Press(row + "/Buy" + c.row);
        EXPECT_EQ(Text(row + "/TextTotal"), c.expectNote);
        EXPECT_EQ(*c.owned(), c.ownedAfter);
        EXPECT_EQ(MC::totalCoin, c.coinsAfter);
        const bool bought = c.ownedAfter != c.ownedBefore;
        // The counter is checked only after a purchase: the coins were written straight to the
        // static, and a refused tap is not required to redraw them.
        if (bought) {
            EXPECT_EQ(Text(kShop + "/Coins/TextCoins"), std::to_string(c.coinsAfter)) << "the counter";
        }
        // Searching backwards from position 0 can match only at the start, so this is a "starts
        // with" test: "Total: 6" is no error, "Maximum number" is.
        const bool error = std::string(c.expectNote).rfind("Total", 0) != 0;
        const fl::Color red{1, 0, 0, 1};
        EXPECT_EQ(TextAt(row + "/TextTotal")->color == red, error) << "an error shows in red";
        if (bought) {
            EXPECT_EQ(Stored(c.storedName), std::to_string(c.ownedAfter)) << "stored at once";
            EXPECT_EQ(Stored("SaveCoin"), std::to_string(c.coinsAfter)) << "stored at once";
        }
        // The error lasts a second, then the total comes back in its own colour.
        game.Run(0.9);
        // 0.9 s is still inside the note's second and the next 0.2 s makes 1.1 s, so both sides of
        // the limit are checked.
        EXPECT_EQ(Text(row + "/TextTotal"), c.expectNote);
        game.Run(0.2);
        EXPECT_EQ(Text(row + "/TextTotal"), "Total: " + std::to_string(c.ownedAfter));
        EXPECT_FALSE(TextAt(row + "/TextTotal")->color == red);
    }
}

TEST_F(ShopTest, APriceLabelThatDoesNotReadAsANumberSellsNothing) {
    OpenShop();
    // Plenty of coins and a count far below the cap leave the label as the only reason to refuse.
    MC::totalCoin = 100000;
    MC::totalSkis = 5;
    const std::string row = ItemRow("Hoverboard");
    for (const char* label : {"2,000", "", "2000 coins", "99999999999"}) {
        SCOPED_TRACE(label);
        // The row takes its price from this text at the tap, so changing the label is enough to
        // change what the purchase sees.
        TextAt(row + "/BuyHoverboard/Price/TextCost")->text = label;
        game.Press(row + "/BuyHoverboard");
        EXPECT_EQ(MC::totalSkis, 5);
        EXPECT_EQ(MC::totalCoin, 100000);
        // An unreadable price is refused with the same note as a real shortage of coins.
        EXPECT_EQ(Text(row + "/TextTotal"), "Not enough coin");
        game.Run(1.1);
    }
}

// One tap on an upgrade row. The row name completes both the row's path and its Upgrade button, so
// "HoverboardU" leads to RowHoverboardU and UpgradeHoverboardU.
struct UpgradeCase {
    const char* row;
    int* (*level)();
    int levelBefore;
    int coinsBefore;
    const char* error;  // "" when bought
    int levelAfter;
    int coinsAfter;
    // The label after the tap shows the next level's price: buying level 1 for 500 leaves "1000".
    // At the top it stays at the cap.
    const char* priceAfter;
};

int* Rocket() {
    return &MC::levelUpgradeRocket;
}
int* Power() {
    return &MC::levelUpgradePower;
}
// The hoverboard's upgrade level, as opposed to Skis above, which is the number owned.
int* Skis2() {
    return &MC::levelUpgradeSkis;
}

// Coins are checked before the top level, so level 10 with 255999 coins reports the shortage and
// with 256000 the maximum. In the last case level 4 costs 8000, which leaves 1000 of 9000 and
// shows 16000 next.
TEST_F(ShopTest, UpgradesRaiseOneLevelAtTheShownPriceUpToTheTop) {
    const UpgradeCase cases[] = {
        {"Jetpack", Rocket, 0, 499, "Not enough coin", 0, 499, "500"},
        {"Jetpack", Rocket, 0, 500, "", 1, 0, "1000"},
        {"Sneaker", Power, 9, 256000, "", 10, 0, "256000"},
        {"Sneaker", Power, 10, 256000, "Maximum level", 10, 256000, "256000"},
        {"Sneaker", Power, 10, 255999, "Not enough coin", 10, 255999, "256000"},
        {"HoverboardU", Skis2, 4, 9000, "", 5, 1000, "16000"},
    };
    OpenShop();
    game.Press(kShop + "/PanelBuyItem/TabUpgrades");
    ASSERT_TRUE(game.Open((kShop + "/PanelUpgrades").c_str()));
    ASSERT_FALSE(game.Open((kShop + "/PanelBuyItem").c_str()));
    for (const UpgradeCase& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " level " + std::to_string(c.levelBefore) + " coins " +
                     std::to_string(c.coinsBefore));
        *c.level() = c.levelBefore;
        MC::totalCoin = c.coinsBefore;
        const std::string row = UpgradeRow(c.row);
        // The level was written straight to the static, so the row is told to load it before the
        // tap; otherwise it could still hold the previous case's level and price.
        game.Find((kShop + "/PanelUpgrades/Row" + c.row).c_str())->SendMessage("LoadDataNow");
        game.Press(row + "/Upgrade" + c.row);
        EXPECT_EQ(*c.level(), c.levelAfter);
        EXPECT_EQ(MC::totalCoin, c.coinsAfter);
        EXPECT_EQ(Text(row + "/Upgrade" + c.row + "/TextCost"), c.priceAfter);
        // The bar is full at level 10, so level 5 fills half of it.
        EXPECT_FLOAT_EQ(ImageAt(row + "/Bar/Fill")->fillAmount, c.levelAfter / 10.0f);
        const bool error = *c.error != 0;
        EXPECT_EQ(game.Open((row + "/TextError").c_str()), error);
        EXPECT_EQ(game.Open((row + "/Bar").c_str()), !error) << "the error takes the bar's place";
        if (error) {
            EXPECT_EQ(Text(row + "/TextError"), c.error);
        } else {
            EXPECT_EQ(Stored("SaveCoin"), std::to_string(c.coinsAfter)) << "stored at once";
        }
        game.Run(1.1);
        EXPECT_FALSE(game.Open((row + "/TextError").c_str()));
        EXPECT_TRUE(game.Open((row + "/Bar").c_str()));
    }
    // Levels are compared once at the end, so each value is the one left by that upgrade's last
    // purchase; the refused taps at level 10 must not have disturbed it.
    EXPECT_EQ(Stored("SaveLevelRocket"), "1");
    EXPECT_EQ(Stored("SaveLevelPower"), "10");
    EXPECT_EQ(Stored("SaveLevelSkis"), "5");
}

TEST_F(ShopTest, AnUpgradeBoughtLengthensThatPowerUpInTheNextRun) {
    OpenShop();
    // Exactly the price of two upgrades, 500 from level 0 and 1000 from level 1, so reaching level
    // 2 also shows that the second tap charged the new price.
    MC::totalCoin = 500 + 1000;
    game.Press(kShop + "/PanelBuyItem/TabUpgrades");
    game.Press(UpgradeRow("Jetpack") + "/UpgradeJetpack");
    game.Press(UpgradeRow("Jetpack") + "/UpgradeJetpack");
    ASSERT_EQ(MC::levelUpgradeRocket, 2);
    game.Press(kShop + "/Play");
    ASSERT_TRUE(game.RunUntil([] { return MC::statusGame == StatusGame::play; }, 10)) << "play from the shop";
    EXPECT_FALSE(game.Open("Pages/Shop"));
    // The power-up is handed to the runner directly, so the test does not depend on finding one on
    // the track.
    game.Hero()->RunFunctionItem(TypeItems::jetpack, 0, false);
    game.Frame();
    fl::GameObject* panels = MC::containMesItems.Get();
    ASSERT_TRUE(panels && !panels->children().empty()) << "no timer panel for the jetpack";
    auto* panel = panels->children().front()->GetComponent<PanelShowUseItemController>();
    ASSERT_TRUE(panel);
    // The jetpack's (5, 10) seconds, 3 more per level.
    EXPECT_EQ(panel->timeUseItem, (fl::Vec2{11, 16}));
}

TEST_F(ShopTest, TheShopComesFromTheResultsAndGoesHomeToTheRankingsAndByTheBackKey) {
    OpenShop();
    EXPECT_FALSE(game.Open("UI/Menu")) << "the menu stays under the shop";
    game.Press(kShop + "/Rank");
    game.Frame();
    EXPECT_TRUE(game.Open("Pages/Results"));
    EXPECT_FALSE(game.Open("Pages/Shop"));
    game.Press("Pages/Results/Screen/Shop");
    game.Frame();
    EXPECT_TRUE(game.Open("Pages/Shop")) << "the results page's shop button";
    game.Back();
    game.Frame();
    EXPECT_FALSE(game.Open("Pages/Shop"));
    EXPECT_TRUE(game.MenuReady()) << "the back key goes home";
    // The shop is opened again because the back key and the Home button are separate ways out,
    // each checked from an open shop.
    game.Press("UI/Menu/Shop");
    game.Frame();
    game.Press(kShop + "/Home");
    EXPECT_TRUE(game.MenuReady());
}

// A closed card is 96 high and an open one 140, so each of the ten steps moves it by 4.4.
TEST_F(ShopTest, ACardOpensOverTenStepsAndClosesTheOneOpenBefore) {
    OpenShop();
    auto card = [&](const char* name) {
        return game.Find((kShop + "/PanelBuyItem/ListItems/Row" + name).c_str())
            ->GetComponent<fl::ui::LayoutElement>();
    };
    // The toggle sits on the arrow button inside the row, while the height being animated belongs
    // to the row object itself.
    auto toggle = [&](const char* name) {
        return game.Find((ItemRow(name) + "/ButDown").c_str())->GetComponent<ButtonDownItem>();
    };
    auto place = [&](const char* name) {  // the card's top on screen (pixels, y up)
        const auto rect = ScreenRectOf(*game.Find((kShop + "/PanelBuyItem/ListItems/Row" + name).c_str()));
        return rect.min.y + rect.size.y;
    };
    game.Frame();
    const float chestBefore = place("ChestBox");
    EXPECT_FLOAT_EQ(card("Hoverboard")->preferredHeight, 96);
    game.Press(ItemRow("Hoverboard") + "/ButDown");
    game.Run(0.1);  // five fixed steps of ten
    // Five steps give 96 + 22 = 118; the tolerance is just over one step, so a step more or less
    // still passes.
    EXPECT_NEAR(card("Hoverboard")->preferredHeight, 96 + 5 * 4.4f, 4.5f);
    // The card must still end at 140: had this tap been taken as a close, the height and
    // statusOpen below would both differ.
    game.Press(ItemRow("Hoverboard") + "/ButDown");  // while it opens: ignored
    game.Run(0.2);
    EXPECT_FLOAT_EQ(card("Hoverboard")->preferredHeight, 140);
    EXPECT_TRUE(toggle("Hoverboard")->statusOpen);
    // Screen y points up, so the 44 gained by the open card lowers the top of the card beneath it
    // by 44.
    EXPECT_NEAR(place("ChestBox"), chestBefore - 44, 0.5f) << "the cards below move down";
    game.Press(ItemRow("HeadStart") + "/ButDown");
    game.Run(0.3);
    // Both cards move within the same 0.3 s, which covers the ten steps of 0.02 s.
    EXPECT_FLOAT_EQ(card("Hoverboard")->preferredHeight, 96) << "opening one closes the other";
    EXPECT_FALSE(toggle("Hoverboard")->statusOpen);
    EXPECT_FLOAT_EQ(card("HeadStart")->preferredHeight, 140);
    // With no other card open, a tap on the open card closes it, and the list must return to where
    // it began without drift.
    game.Press(ItemRow("HeadStart") + "/ButDown");
    game.Run(0.3);
    EXPECT_FLOAT_EQ(card("HeadStart")->preferredHeight, 96);
    EXPECT_NEAR(place("ChestBox"), chestBefore, 0.5f);
}

TEST_F(ShopTest, TheCountersAndTheBestScoreShowWhatIsOwned) {
    // Saved before the launch, so the numbers the shop shows have been through the stored data and
    // not merely left in memory.
    game.Store([] {
        MC::totalCoin = 12345;
        ModulesControllerSave::SaveCoin();
        MC::totalKey = 7;
        ModulesControllerSave::SaveKey();
        MC::totalScore = 4321;
        ModulesControllerSave::SaveScore();
    });
    OpenShop();
    game.Run(0.5);
    EXPECT_EQ(Text(kShop + "/Coins/TextCoins"), "12345");
    EXPECT_EQ(Text(kShop + "/Keys/TextKeys"), "7");
    EXPECT_EQ(Text(kShop + "/Best/TextHighScore"), "4321");
    EXPECT_EQ(Text(ItemRow("Hoverboard") + "/TextTotal"), "Total: 5");
    // The chest is used as soon as it is bought, so its row shows a note where the others show a
    // total.
    EXPECT_EQ(Text(ItemRow("ChestBox") + "/TextTotal"), "Use right after purchase");
    EXPECT_EQ(Text(UpgradeRow("Jetpack") + "/TextDetail"), "Increase time to use JETPACK");
}

}  // namespace
}  // namespace game::test

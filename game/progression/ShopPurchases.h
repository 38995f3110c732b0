// What the shop sells and what a purchase does to the stored totals: the single-use items with
// their caps, the six upgrades with their doubling prices, and the checks in the order the rows
// make them. The rows (ButtonBuyItem, ButtonUpgradesItem) show the outcome; this does the buying.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

enum class PurchaseResult {
    bought,
    notEnough,  // fewer coins than the price (also for a price label that does not read as a number)
    maxNumber,  // the single-use item is at its cap
    maxLevel,   // the upgrade is at the top level
    openBox,    // the chest box: paid, to be opened at once
    nothing,    // a row code that sells nothing
};

class ShopPurchases {
  public:
    // A price label's number: digits only (surrounding spaces allowed), at most nine of them. Anything
    // else (empty, a sign, a thousands separator, a wrapped value) is no price.
    static std::optional<int> ParsePrice(std::string_view label);

    // Single-use row codes: 2 hoverboard, 3 chest box, 4 head start, 5 score booster (0 and 1, coins
    // and keys, are totals only). The owned count and the cap of a counted row, null/0 otherwise.
    static int* CountOf(int codeItem);
    static int CapOf(int codeItem);
    // Stores the count of a counted row.
    static void SaveCount(int codeItem);
    // The total a row's note shows: coins, keys or the owned count (0 for the chest box).
    static int TotalOf(int codeItem);

    // Upgrade row codes: 0 jetpack, 1 super sneaker, 2 coin magnet, 3 2x multiplier, 4 hoverbike,
    // 5 hoverboard. The level, null for other codes.
    static int* LevelOf(int codeItem);
    static void SaveLevel(int codeItem);
    // 250 × 2^(level+1), capped at maxCost.
    static int UpgradePrice(int level, float maxCost = 256000);
    // The row's name key in the language tables ("shopJetpack"...), "" for other codes.
    static const char* UpgradeNameKey(int codeItem);

    // Buys one of a single-use row at the price its label shows. Checks coins first, then the cap.
    // A bought item is added, the coins taken and both stored at once; the chest box only takes its
    // coins (the caller opens the box page).
    static PurchaseResult BuySingleUse(int codeItem, std::string_view priceLabel);
    // Raises an upgrade by one level at the price its label shows: coins first, then the top level.
    static PurchaseResult BuyUpgrade(int codeItem, std::string_view priceLabel);

    // The error text key of a refused purchase ("shopNotEnough"...), "" otherwise.
    static const char* ErrorKey(PurchaseResult result);
};

}  // namespace game

// The shop's purchases on the registry's totals, each stored at once.
#include "game/progression/ShopPurchases.h"

#include <cmath>

#include "game/core/ModulesController.h"
#include "game/persistence/ModulesControllerSave.h"

namespace game {

using MC = ModulesController;
using Save = ModulesControllerSave;

// Carries out shop purchases on the shared ModulesController totals. BuySingleUse and BuyUpgrade
// read the price from the button's label, check coins and then the limit, and change and store
// totals only once the checks have passed. The switch helpers map a row code to its count, cap,
// level or save call, and have to agree on the codes. The result tells the caller what happened,
// and ErrorKey turns a refusal into a caption key.
std::optional<int> ShopPurchases::ParsePrice(std::string_view label) {
    while (!label.empty() && label.front() == ' ') label.remove_prefix(1);
    while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
    // Nine digits make at most 999999999, which fits a 32-bit int, so the loop below cannot
    // overflow.
    if (label.empty() || label.size() > 9) return std::nullopt;
    int price = 0;
    for (char c : label) {
        // Signs, separators and inner spaces refuse the whole label: "1 000" gives no price, not
        // 1.
        if (c < '0' || c > '9') return std::nullopt;
        // For "250" the value runs 2, 25, 250.
        price = price * 10 + (c - '0');
    }
    return price;
}

int* ShopPurchases::CountOf(int codeItem) {
    switch (codeItem) {
        case 2:
            return &MC::totalSkis;
        case 4:
            return &MC::totalHeadStart;
        case 5:
            return &MC::totalScoreBooster;
        default:
            // Coins, keys and the chest box have no capped count; callers must test for null or
            // rule these codes out first.
            return nullptr;
    }
}

int ShopPurchases::CapOf(int codeItem) {
    switch (codeItem) {
        case 2:
            return MC::maxHoverboard;
        case 4:
            return MC::maxHeadstart;
        case 5:
            return MC::maxScorebooster;
        default:
            // Unused
            return 0;
    }
}

void ShopPurchases::SaveCount(int codeItem) {
    switch (codeItem) {
        case 2:
            Save::SaveSkis();
            break;
        case 4:
            Save::SaveHeadStart();
            break;
        case 5:
            Save::SaveScoreBooster();
            break;
        default:
            break;
    }
}

int ShopPurchases::TotalOf(int codeItem) {
    if (codeItem == 0) return MC::totalCoin;
    if (codeItem == 1) return MC::totalKey;
    const int* count = CountOf(codeItem);
    // The chest box, code 3, ends up here with 0, as do unknown codes.
    return count ? *count : 0;
}

// Upgrade codes are a separate numbering from the single-use ones: 2 is the magnet's level here
// but the hoverboard count in CountOf.
int* ShopPurchases::LevelOf(int codeItem) {
    switch (codeItem) {
        case 0:
            return &MC::levelUpgradeRocket;
        case 1:
            return &MC::levelUpgradePower;
        case 2:
            return &MC::levelUpgradeMagnet;
        case 3:
            return &MC::levelUpgradeXPoint;
        case 4:
            return &MC::levelUpgradeCable;
        case 5:
            return &MC::levelUpgradeSkis;
        default:
            return nullptr;
    }
}

void ShopPurchases::SaveLevel(int codeItem) {
    switch (codeItem) {
        case 0:
            Save::SaveLevelRocket();
            break;
        case 1:
            Save::SaveLevelPower();
            break;
        case 2:
            Save::SaveLevelMagnet();
            break;
        case 3:
            Save::SaveLevelXPoint();
            break;
        case 4:
            Save::SaveLevelCable();
            break;
        case 5:
            Save::SaveLevelSkis();
            break;
        default:
            break;
    }
}

int ShopPurchases::UpgradePrice(int level, float maxCost) {
    // Doubling past the cap would overflow long before a stored level could get there; the cap
    // holds from level 9 on with the default.
    const double price =
        level >= 30 ? maxCost : std::min<double>(maxCost, 250.0 * std::ldexp(1.0, level + 1));
    // Level 0 costs 250 * 2 = 500, level 1 costs 1000 and level 8 costs 128000, as long as maxCost
    // is not lower.
    return static_cast<int>(std::lround(price));
}

const char* ShopPurchases::UpgradeNameKey(int codeItem) {
    static const char* const keys[] = {"shopJetpack",      "shopSneaker",   "shopCoinMagnet",
                                       "shop2xMultiplier", "shopHoverbike", "shopHoverboard"};
    // The range test guards the array, whose order must match the codes in LevelOf.
    return codeItem >= 0 && codeItem <= 5 ? keys[codeItem] : "";
}

PurchaseResult ShopPurchases::BuySingleUse(int codeItem, std::string_view priceLabel) {
    // Leaves codes 2 to 5; with 3 handled on its own below, CountOf cannot return null where it is
    // dereferenced.
    if (codeItem < 2 || codeItem > 5) return PurchaseResult::nothing;
    // A label that does not read as a price refuses the purchase: buying at whatever the digits of
    // a damaged label happen to make would charge the player an amount nobody showed.
    const std::optional<int> price = ParsePrice(priceLabel);
    // Coins are tested before the cap, so a player who is short of coins and also at the cap gets
    // notEnough. A price equal to the coins held is accepted.
    if (!price || MC::totalCoin < *price) return PurchaseResult::notEnough;
    // The box is not added to a count here: the coins are taken and stored, and openBox leaves the
    // opening to the caller.
    if (codeItem == 3) {
        MC::totalCoin -= *price;
        Save::SaveCoin();
        return PurchaseResult::openBox;
    }
    int& count = *CountOf(codeItem);
    // Tested before anything changes, so a refusal at the cap costs no coins.
    if (count >= CapOf(codeItem)) return PurchaseResult::maxNumber;
    count += 1;
    MC::totalCoin -= *price;
    Save::SaveCoin();
    SaveCount(codeItem);
    return PurchaseResult::bought;
}

PurchaseResult ShopPurchases::BuyUpgrade(int codeItem, std::string_view priceLabel) {
    int* level = LevelOf(codeItem);
    // Unknown codes stop here, before the level pointer is read.
    if (!level) return PurchaseResult::nothing;
    const std::optional<int> price = ParsePrice(priceLabel);
    if (!price || MC::totalCoin < *price) return PurchaseResult::notEnough;
    // At the top level the purchase ends with coins and level untouched.
    if (*level >= MC::maxLevelItem) return PurchaseResult::maxLevel;
    *level += 1;
    MC::totalCoin -= *price;
    Save::SaveCoin();
    SaveLevel(codeItem);
    return PurchaseResult::bought;
}

const char* ShopPurchases::ErrorKey(PurchaseResult result) {
    switch (result) {
        case PurchaseResult::notEnough:
            return "shopNotEnough";
        case PurchaseResult::maxNumber:
            return "shopMaxNumber";
        case PurchaseResult::maxLevel:
            return "shopMaxLevel";
        default:
            // Results that are not refusals, such as bought and openBox, have no error text.
            return "";
    }
}

}  // namespace game

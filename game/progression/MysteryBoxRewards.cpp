// The mystery box's reward table and its crediting.
#include "game/progression/MysteryBoxRewards.h"

#include <algorithm>

#include "game/core/GameTypes.h"
#include "game/core/ModulesController.h"
#include "game/persistence/ModulesControllerSave.h"

namespace game {

using MC = ModulesController;
using Save = ModulesControllerSave;

// Maps a draw to a reward kind, tidies coin amounts and adds the reward to the player's totals.
// The limits in KindOf are running sums, so the order of the tests matters: 59 fails the first and
// gives keys, 60 gives hoverboards. Credit does not round, so coins go through CoinAmount
// beforehand.
BoxReward MysteryBoxRewards::KindOf(int r) {
    if (r < 40) return BoxReward::coins;
    if (r < 60) return BoxReward::keys;
    if (r < 75) return BoxReward::hoverboards;
    if (r < 90) return BoxReward::headStarts;
    return BoxReward::scoreBoosters;
}

int MysteryBoxRewards::CoinAmount(int drawn) {
    const int atLeast = std::max(drawn, 100);
    // Dividing by 100.0 keeps the fraction for the rounding: 349 becomes 3.49, then 3, then 300.
    return RoundHalfEven(atLeast / 100.0) * 100;
}

namespace {

void AddCapped(int& count, int amount, int cap) {
    MC::AddToTotal(count, amount, cap);
    // Holds the cap whatever the count was before, so a total already above it comes down to it.
    count = std::min(count, cap);
}

}  // namespace

void MysteryBoxRewards::Credit(BoxReward kind, int amount) {
    switch (kind) {
        case BoxReward::coins:
            MC::AddToTotal(MC::totalCoin, amount);
            Save::SaveCoin();
            break;
        case BoxReward::keys:
            MC::AddToTotal(MC::totalKey, amount);
            Save::SaveKey();
            break;
        case BoxReward::hoverboards:
            AddCapped(MC::totalSkis, amount, MC::maxHoverboard);
            Save::SaveSkis();
            break;
        case BoxReward::headStarts:
            AddCapped(MC::totalHeadStart, amount, MC::maxHeadstart);
            Save::SaveHeadStart();
            break;
        case BoxReward::scoreBoosters:
            AddCapped(MC::totalScoreBooster, amount, MC::maxScorebooster);
            Save::SaveScoreBooster();
            break;
    }
}

}  // namespace game

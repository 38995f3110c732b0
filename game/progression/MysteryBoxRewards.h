// What a mystery box gives: the kind drawn from 0..99 (40 % coins, 20 % keys, 15 % hoverboards,
// 15 % head starts, 10 % score boosters), the amount rounding, and the crediting of the totals.
#pragma once

namespace game {

enum class BoxReward { coins = 0, keys = 1, hoverboards = 2, headStarts = 3, scoreBoosters = 4 };

class MysteryBoxRewards {
  public:
    static constexpr int kKinds = 5;
    // The kind of a draw r in 0..99.
    static BoxReward KindOf(int r);
    // A coin amount as credited: at least 100, in whole hundreds (halves to even: 250 gives 200).
    static int CoinAmount(int drawn);
    // Credits `amount` of `kind` (coins already rounded), capped counts held at their caps, and
    // stores the changed total at once.
    static void Credit(BoxReward kind, int amount);
};

}  // namespace game

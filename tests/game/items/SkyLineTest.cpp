// The sky line laid during flights: where coins go and when, lane changes, line lengths, the
// power-ups at the middle of a line, the guide and the states that lay nothing, and the clearing
// once the flight is over.
#include <algorithm>
#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "tests/game/items/SkyFixture.h"

namespace game::test {
namespace {

// Plays the sky pool step by step with hand-set flight flags and checks where each new coin or
// item lands. A case sets the lane and one flag such as useCable, steps once for the first coin,
// then slides the track piece to bring the later ones. Most cases end by dropping the flag,
// stepping so that the sky is emptied, and moving the piece back to the origin. Flags, counters
// and active objects are shared between the cases of a loop, so without that ending one case would
// leak into the next.
constexpr float kFar = 50;

// At a lane, at the pool's sky height, at the far end.
void ExpectAt(const fl::GameObject& o, float x, float height, const char* what) {
    const fl::Vec3 p = o.transform().position();
    EXPECT_FLOAT_EQ(p.x, x) << what;
    EXPECT_FLOAT_EQ(p.y, height) << what;
    EXPECT_FLOAT_EQ(p.z, kFar) << what;
}

TEST_F(SkyTest, TheFirstCoinStartsTheLineAndTheNextWaitsUntilItCameFiveCloser) {
    for (int lane : {-1, 0, 1}) {
        SCOPED_TRACE(lane);
        // With both lanes equal no lane change is pending, so the coin stands in the lane itself:
        // lane -1 gives x = -5.
        sky->indexLane = sky->oldLane = lane;
        MC::useCable = true;
        Step();
        fl::GameObject* first = LastCoin();
        ASSERT_TRUE(first->activeInHierarchy());
        ExpectAt(*first, 5.0f * lane, sky->heighItems, "the first coin");
        EXPECT_EQ(first->transform().parent(), &piece->transform()) << "it travels with the track";
        EXPECT_EQ(sky->runCoinLane, 1);
        // The length is drawn at random when the line starts, so only its range can be checked,
        // both ends included.
        EXPECT_GE(sky->totalCoinLane, 15);
        EXPECT_LE(sky->totalCoinLane, 29);
        Step();
        EXPECT_TRUE(Revealed(*first)) << "a sky coin within reach shows itself during the flight";

        // The two slides bracket the spacing: 4.99 is just short of 5, and 0.02 more makes 5.01,
        // so the test does not hang on an exact float comparison.
        Slide(4.99f);
        EXPECT_EQ(ActiveCount(sky->listCoins), 1) << "not yet 5 closer";
        Slide(0.02f);
        ASSERT_EQ(ActiveCount(sky->listCoins), 2);
        ASSERT_NE(LastCoin(), first);
        ExpectAt(*LastCoin(), 5.0f * lane, sky->heighItems, "the second coin");
        EXPECT_EQ(sky->runCoinLane, 2);

        // A step with no flight flag hides what was laid, so the next lane starts from a single
        // coin again.
        MC::useCable = false;
        Step();
        piece->transform().SetPosition({0, 0, 0});
    }
}

TEST_F(SkyTest, TheFirstCoinAfterALaneChangeSitsHalfwayBetweenTheLanes) {
    struct Case {
        int from, to;
        float halfway, then;
    };
    // Lanes are 5 apart, so the halfway x is the mean of both: from lane 1 (x = 5) to lane 0 (x =
    // 0) it is 2.5, and the coin after it stands at 0.
    const Case cases[] = {{0, 1, 2.5f, 5}, {0, -1, -2.5f, -5}, {1, 0, 2.5f, 0}, {-1, 0, -2.5f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        sky->indexLane = sky->oldLane = c.from;
        MC::useRocket = true;
        Step();
        sky->totalCoinLane = 29;  // no line end in between
        sky->indexLane = c.to;    // as the end of a line leaves it
        Slide(5.01f);
        EXPECT_FLOAT_EQ(LastCoin()->transform().position().x, c.halfway);
        // Laying the halfway coin makes oldLane catch up with indexLane, which is why the next
        // coin stands fully in the new lane.
        EXPECT_EQ(sky->oldLane, c.to);
        Slide(5.01f);
        EXPECT_FLOAT_EQ(LastCoin()->transform().position().x, c.then);
        MC::useRocket = false;
        Step();
        piece->transform().SetPosition({0, 0, 0});
    }
}

TEST_F(SkyTest, LinesHoldFifteenToTwentyNineCoinsAndSwingBetweenMiddleAndSide) {
    sky->percentItems = 0;
    MC::useCable = true;
    Step();
    // One coin is already down after the first step, so the count starts at 1, in the middle lane.
    int lineTotal = sky->totalCoinLane, coinsInLine = 1, lines = 0, lane = 0;
    for (int i = 0; i < 600; ++i) {
        Slide(5.01f);
        const float x = LastCoin()->transform().position().x;
        // Coins in a lane have |x| of 0 or 5, so an |x| of 2.5 marks a lane change without reading
        // the pool's own counters.
        if (std::fabs(std::fabs(x) - 2.5f) < 1e-4f) {
            // A new line began with its halfway coin: the old one held exactly its length.
            EXPECT_EQ(coinsInLine, lineTotal) << "line " << lines;
            EXPECT_GE(lineTotal, 15);
            EXPECT_LE(lineTotal, 29);
            // By the time the halfway coin is down, indexLane and totalCoinLane already describe
            // the new line, so both can be read here for the checks that follow.
            const int next = sky->indexLane;
            EXPECT_TRUE(lane == 0 ? next != 0 : next == 0) << "a side lane is followed by the middle";
            lane = next;
            lineTotal = sky->totalCoinLane;
            coinsInLine = 2;  // the coin that ended the last line counts as the first of this one
            ++lines;
        } else {
            EXPECT_FLOAT_EQ(x, 5.0f * lane);
            ++coinsInLine;
        }
    }
    // Even if each line had 29 coins, the first change would come by slide 29 and the others 28
    // slides apart, so 600 slides hold at least 21 changes.
    EXPECT_GE(lines, 20);
    // From 50 ahead to 10 behind is a stretch of 60, which at 5.01 apart holds 12 coins; the bound
    // leaves one to spare.
    EXPECT_LE(ActiveCount(sky->listCoins), 13) << "coins left 10 behind are hidden and reused";
}

// One starting state and the placement it must give. An empty xs means that no item may appear.
struct ItemCase {
    const char* name;
    // True flies with useJumper, false with useRocket.
    bool trampoline;
    int lane;
    int percentItems;
    std::vector<TypeItems> free;  // the sky items not in use
    std::vector<float> xs;        // where the placed items stand, left to right
};

// The trampoline fills the two lanes beside the coin line whatever percentItems says, and needs
// two free items to do so; from lane -1 they stand at 0 and 5.
TEST_F(SkyTest, ItemsComeAtTheCountOfEightByTheLaneRules) {
    using T = TypeItems;
    const std::vector<T> all{T::sneaker, T::magnet, T::xpoint, T::hoverboard, T::jetpack, T::hoverbike};
    const ItemCase cases[] = {
        {"trampoline from the left lane", true, -1, 0, all, {0, 5}},
        {"trampoline from the right lane", true, 1, 0, all, {-5, 0}},
        {"trampoline from the middle", true, 0, 0, all, {-5, 5}},
        {"trampoline takes flight items too", true, 0, 0, {T::jetpack, T::hoverbike}, {-5, 5}},
        {"trampoline with one free item places none", true, 0, 0, {T::magnet}, {}},
        {"jetpack, no chance", false, 0, 0, all, {}},
        {"jetpack never lays flight items", false, 1, 100, {T::jetpack, T::hoverbike}, {}},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        sky->percentItems = c.percentItems;
        sky->indexLane = sky->oldLane = c.lane;
        // An active item counts as in use, so hiding just the free kinds decides what the pool can
        // pick from.
        for (const auto& item : sky->listItems) {
            const T kind = item->GetComponent<ItemInformationHolder>()->typeItem;
            item->SetActive(std::find(c.free.begin(), c.free.end(), kind) == c.free.end());
        }
        (c.trampoline ? MC::useJumper : MC::useRocket) = true;
        Step();
        // The count is set one short, so the coin laid by the next slide is the eighth; a length
        // of 29 keeps the line from ending there.
        sky->runCoinLane = 7;
        sky->totalCoinLane = 29;
        // The items made active above as in use would look like placed ones, so only those missing
        // from this list are counted.
        std::vector<fl::GameObject*> before = ActiveItems();
        Slide(5.01f);
        ASSERT_EQ(sky->runCoinLane, 8);
        std::vector<float> xs;
        for (fl::GameObject* item : ActiveItems())
            if (std::find(before.begin(), before.end(), item) == before.end()) {
                ExpectAt(*item, item->transform().position().x, sky->heighItems, "a sky item");
                xs.push_back(item->transform().position().x);
            }
        // The pool's order says nothing about left or right, so the positions are sorted before
        // they are compared with xs.
        std::sort(xs.begin(), xs.end());
        EXPECT_EQ(xs, c.xs);
        MC::useJumper = MC::useRocket = false;
        Step();
        piece->transform().SetPosition({0, 0, 0});
    }
}

TEST_F(SkyTest, OneFreeItemOutsideTheTrampolineShowsOnlyWhenOneItemIsDrawn) {
    // g = 0 places the one item, g = 1 needs two and places none: over many lines both happen.
    int placed = 0, none = 0;
    for (int trial = 0; trial < 40; ++trial) {
        sky->percentItems = 100;
        // Alternating the lane covers both placements: beside the middle line and beside a side
        // line.
        sky->indexLane = sky->oldLane = trial % 2;  // middle, then right
        for (const auto& item : sky->listItems)
            item->SetActive(item->GetComponent<ItemInformationHolder>()->typeItem != TypeItems::magnet);
        MC::useCable = true;
        Step();
        sky->runCoinLane = 7;
        sky->totalCoinLane = 29;
        Slide(5.01f);
        fl::GameObject* magnet = nullptr;
        for (const auto& item : sky->listItems)
            if (item->GetComponent<ItemInformationHolder>()->typeItem == TypeItems::magnet)
                magnet = item.Get();
        if (magnet->activeInHierarchy()) {
            ++placed;
            const float x = magnet->transform().position().x;
            if (sky->indexLane != 0)
                EXPECT_FLOAT_EQ(x, 0) << "beside a side line, in the middle";
            else
                EXPECT_FLOAT_EQ(std::fabs(x), 5) << "beside the middle line, left or right";
        } else {
            ++none;
        }
        MC::useCable = false;
        Step();
        piece->transform().SetPosition({0, 0, 0});
    }
    // The draw is random, so no single trial can be judged; both outcomes only have to turn up
    // somewhere in the 40.
    EXPECT_GT(placed, 0);
    EXPECT_GT(none, 0);
}

TEST_F(SkyTest, NothingIsLaidDuringTheGuideOrOutsidePlay) {
    struct Case {
        const char* guide;
        StatusGame status;
    };
    // Each case breaks just one condition: the guide is on during play, or the guide is off but
    // the status is not play.
    const Case cases[] = {{"YES", StatusGame::play},
                          {"NO", StatusGame::start},
                          {"NO", StatusGame::over},
                          {"NO", StatusGame::menu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.guide << " " << static_cast<int>(c.status));
        MC::gameGuide = c.guide;
        MC::statusGame = c.status;
        MC::useJumper = true;
        // Twenty slides cover about 100, enough in normal play for some twenty coins and for the
        // items at the eighth.
        for (int i = 0; i < 20; ++i) Slide(5.01f);
        EXPECT_EQ(ActiveCount(sky->listCoins), 0);
        EXPECT_EQ(ActiveCount(sky->listItems), 0);
        MC::useJumper = false;
    }
}

TEST_F(SkyTest, TheFirstStepWithoutAFlightClearsTheSkyOnce) {
    MC::useJumper = true;
    Step();
    // The first step laid coin one. The next slide lays the second coin as number eight, with two
    // items beside it, and the last slide adds the third: 3 coins and 2 items.
    sky->runCoinLane = 7;
    Slide(5.01f);
    Slide(5.01f);
    ASSERT_EQ(ActiveCount(sky->listCoins), 3);
    ASSERT_EQ(ActiveCount(sky->listItems), 2);
    EXPECT_FALSE(sky->lockAllItem);

    MC::useJumper = false;
    Step();
    EXPECT_EQ(ActiveCount(sky->listCoins), 0);
    EXPECT_EQ(ActiveCount(sky->listItems), 0);
    EXPECT_TRUE(sky->lockAllItem);
    EXPECT_EQ(piece->children().size(), 0u) << "the pool takes its objects back from the track";

    // Cleared once: a later step without a flight leaves things alone.
    Coin(5)->SetActive(true);
    // The coin switched on by hand is the witness: a second clearing would hide it.
    Step();
    EXPECT_TRUE(Coin(5)->activeSelf());
}

TEST_F(SkyTest, ARevealedSkyCoinSparklesUnlessEffectsAreReduced) {
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        MC::reducedEffect = level;
        MC::useCable = true;
        // The first step lays the coin and the second reveals it; the sparkle is looked for only
        // after that.
        Step(2);
        fl::GameObject* coin = LastCoin();
        ASSERT_TRUE(Revealed(*coin));
        bool sparkling = false;
        for (const auto& child : coin->children())
            if (auto* p = child->GetComponentInChildren<fl::ParticleSystem>()) sparkling |= p->IsPlaying();
        EXPECT_EQ(sparkling, level <= 1);
        MC::useCable = false;
        Step();
    }
}

}  // namespace
}  // namespace game::test

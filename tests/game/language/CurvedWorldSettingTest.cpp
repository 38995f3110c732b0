// The stored curved-world switch, applied when the shipped main scene starts: off leaves the world
// straight from the first frame, on (and nothing stored) bends it by the scene's values; the bend
// drifts within its bounds while a run is live.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine/render/CurvedWorld.h"
#include "game/language/CurvedControllerScript.h"
#include "game/persistence/ModulesControllerSave.h"
#include "tests/support/ShippedGame.h"

namespace game::test {
namespace {

using MC = ModulesController;

struct StoredCase {
    std::optional<int> stored;  // nothing stored: a fresh install
    bool bent;
};
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << (c.stored ? "stored " + std::to_string(*c.stored) : std::string("nothing stored"));
}
struct CurvedWorldSettingTest : ShippedGameTest, ::testing::WithParamInterface<StoredCase> {};

TEST_P(CurvedWorldSettingTest, TheStoredSwitchDecidesTheBend) {
    const StoredCase& c = GetParam();
    if (c.stored)
        game.Store([&] {
            MC::curvedWorld = *c.stored;
            ModulesControllerSave::SaveSettingValue();
        });
    int straightFrames = 0, bentFrames = 0;  // of the main scene
    game.afterFrame = [&] {
        if (game.world->activeSceneName() != "MainGame") return;
        ++(fl::CurvedWorld::Active().IsFlat() ? straightFrames : bentFrames);
    };
    ASSERT_TRUE(game.Launch());
    EXPECT_EQ(MC::curvedWorld, c.stored.value_or(1));
    EXPECT_EQ(c.bent ? straightFrames : bentFrames, 0) << "the same from the main scene's first frame";
    fl::GameObject* controller = game.Find("CurvedWorld");
    ASSERT_TRUE(controller);
    const fl::CurvedWorld* scene = controller->GetComponent<fl::CurvedWorld>();
    ASSERT_TRUE(scene);
    ASSERT_FALSE(scene->values().IsFlat()) << "the scene's bend";
    EXPECT_EQ(controller->activeSelf(), c.bent);
    const fl::BendValues bend = fl::CurvedWorld::Active();
    EXPECT_EQ(bend.IsFlat(), !c.bent);
    if (c.bent) {
        EXPECT_EQ(bend.xBend, scene->xBend);
        EXPECT_EQ(bend.yBend, scene->yBend);
    }
    // Still so in play.
    ASSERT_TRUE(game.StartRun());
    game.Run(0.5);
    EXPECT_EQ(fl::CurvedWorld::Active().IsFlat(), !c.bent);
}

// One value's step: a value at rest draws its rate (times the run speed) and stays; a moving one
// moves and stops on the bound it passes.
TEST(CurvedDriftTest, AValueMovesAtItsDrawnRateAndStopsOnItsBound) {
    MC::speedGame = 2;
    float value = 0, rate = 0;
    bool moving = false;
    CurvedControllerScript::Drift(value, moving, rate, {0.25f, 0.5f}, -1, 1);
    EXPECT_TRUE(moving);
    EXPECT_EQ(value, 0) << "the step that draws the rate does not move";
    EXPECT_GE(rate, 0.5f);
    EXPECT_LE(rate, 1.0f);
    const float drawn = rate;
    CurvedControllerScript::Drift(value, moving, rate, {0.25f, 0.5f}, -1, 1);
    EXPECT_FLOAT_EQ(value, drawn);
    while (moving) CurvedControllerScript::Drift(value, moving, rate, {0.25f, 0.5f}, -1, 1);
    EXPECT_EQ(value, 1) << "held at the bound it passed";
    rate = -3;
    moving = true;
    CurvedControllerScript::Drift(value, moving, rate, {0.25f, 0.5f}, -1, 1);
    EXPECT_EQ(value, -1);
    EXPECT_FALSE(moving);
    MC::speedGame = 1;
}

// On the shipped scene: the bend holds still in the menu and drifts within its bounds in play.
TEST(CurvedDriftTest, TheBendHoldsInTheMenuAndDriftsWithinItsBoundsInPlay) {
    ShippedGame game;
    ASSERT_TRUE(game.Launch());
    fl::GameObject* controller = game.Find("CurvedWorld");
    const auto* script = controller->GetComponent<CurvedControllerScript>();
    const auto* bend = controller->GetComponent<fl::CurvedWorld>();
    const fl::BendValues menu = bend->values();
    game.Run(2);
    EXPECT_EQ(bend->values().xBend, menu.xBend);
    EXPECT_EQ(bend->values().yBias, menu.yBias);
    ASSERT_TRUE(game.StartRun());
    bool moved = false;
    for (int i = 0; i < 300; ++i) {
        game.Frame();
        const fl::BendValues b = bend->values();
        moved = moved || b.xBend != menu.xBend;
        ASSERT_GE(b.xBend, script->minXBend);
        ASSERT_LE(b.xBend, script->maxXBend);
        ASSERT_GE(b.yBend, script->minYBend);
        ASSERT_LE(b.yBend, script->maxYBend);
        ASSERT_GE(b.xBias, script->minXBias);
        ASSERT_LE(b.xBias, script->maxXBias);
        ASSERT_GE(b.yBias, script->minYBias);
        ASSERT_LE(b.yBias, script->maxYBias);
    }
    EXPECT_TRUE(moved) << "the bend drifts while the run is live";
}

INSTANTIATE_TEST_SUITE_P(Settings, CurvedWorldSettingTest,
                         ::testing::Values(StoredCase{std::nullopt, true}, StoredCase{0, false},
                                           StoredCase{1, true}),
                         [](const auto& tp) {
                             return tp.param.stored ? "Stored" + std::to_string(*tp.param.stored)
                                                    : std::string("NothingStored");
                         });

}  // namespace
}  // namespace game::test

// The follow camera frames the play at every screen shape from a tall 9:20 portrait to a 16:9
// landscape: the bot plays the shipped game on a screen of that shape, and in every frame the three
// lanes are in view at the runner's depth, the runner's box is on screen and clear of the HUD, and
// nothing stands between the camera and the runner (the framing watch's counts stay at zero).
#include <memory>
#include <string>

#include "game/autopilot/Autopilot.h"
#include "game/autopilot/FramingWatch.h"
#include "tests/support/ShippedGame.h"

namespace game::test {
namespace {

using MC = ModulesController;

struct Shape {
    int width, height;
};

struct FramingTest : ::testing::TestWithParam<Shape> {};

TEST_P(FramingTest, TheLanesAndTheRunnerStayInTheFrame) {
    const Shape shape = GetParam();
    ShippedGame game;
    game.config.virtualWidth = shape.width;
    game.config.virtualHeight = shape.height;
    fl::Random::Seed(3);
    ASSERT_TRUE(game.Launch());
    const FramingWatch* watch = game.world->GetSystem<FramingWatch>();
    ASSERT_NE(watch, nullptr);
    const Autopilot* bot = &game.world->AddSystem(std::make_unique<Autopilot>());
    ASSERT_TRUE(game.RunUntil([] { return MC::statusGame == StatusGame::play; }, 20));
    game.RunUntil([&] { return !bot->runs().empty() || (bot->current() && bot->current()->seconds > 20); },
                  30);
    EXPECT_GT(watch->framesWatched, 0);
    EXPECT_EQ(watch->lanesOutOfViewFrames, 0);
    EXPECT_EQ(watch->runnerOffscreenFrames, 0);
    EXPECT_EQ(watch->runnerHiddenFrames, 0);
}

INSTANTIATE_TEST_SUITE_P(ScreenShapes, FramingTest,
                         ::testing::Values(Shape{432, 960}, Shape{540, 960}, Shape{768, 1024},
                                           Shape{1280, 720}),
                         [](const auto& param) {
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

}  // namespace
}  // namespace game::test

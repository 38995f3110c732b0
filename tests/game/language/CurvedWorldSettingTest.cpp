// The stored curved-world switch, applied when the shipped main scene starts: off leaves the world
// straight from the first frame, on (and nothing stored) bends it by the scene's values.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine/render/CurvedWorld.h"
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

INSTANTIATE_TEST_SUITE_P(Settings, CurvedWorldSettingTest,
                         ::testing::Values(StoredCase{std::nullopt, true}, StoredCase{0, false},
                                           StoredCase{1, true}),
                         [](const auto& tp) {
                             return tp.param.stored ? "Stored" + std::to_string(*tp.param.stored)
                                                    : std::string("NothingStored");
                         });

}  // namespace
}  // namespace game::test

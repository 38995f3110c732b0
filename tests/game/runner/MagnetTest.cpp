// Magnets on the runner's power-up models: the magnet pulls every revealed coin in reach, the
// sneakers and the board sweep up coins jumped over in the own lane, and a coin in flight when the
// run ends is not counted.
#include "game/items/MagnetControllerScript.h"
#include "game/items/MoveToMagnetScript.h"
#include "tests/game/runner/RunnerFixture.h"

namespace game::test {
namespace {

struct MagnetTest : RunnerFixture {
    // The model as the game puts it on the character, with its own magnet settings.
    fl::GameObject* Wear(const char* prefab, const char* name) {
        std::string error;
        auto tmpl = fl::Assets::Load<fl::GameObject>(prefab, &error);
        EXPECT_TRUE(tmpl) << error;
        return tmpl ? MC::SetModelUseItem(runner->transform(), "001", tmpl.get(), name, true) : nullptr;
    }
    fl::GameObject* Coin(fl::Vec3 at, bool revealed = true) {
        fl::GameObject* coin = AddPickUp(TypeItems::coin, at);
        coin->children().front()->SetActive(revealed);
        return coin;
    }
};

TEST_F(MagnetTest, TheMagnetPullsRevealedCoinsInReachAndCreditsThemOnArrival) {
    ASSERT_TRUE(Wear("items/magnet.json", "Magnet"));
    MC::useMagnet = true;
    fl::GameObject* near = Coin({5, 1, 6});
    fl::GameObject* hidden = Coin({-5, 1, 6}, false);
    fl::GameObject* far = Coin({0, 1, 30});
    Run(0.15);
    EXPECT_TRUE(near->GetComponent<MoveToMagnetScript>());
    EXPECT_EQ(near->parent(), nullptr) << "it leaves its piece while it flies";
    EXPECT_FALSE(hidden->GetComponent<MoveToMagnetScript>()) << "a coin not yet shown is never pulled";
    EXPECT_FALSE(far->GetComponent<MoveToMagnetScript>());
    EXPECT_GE(RunUntil([&] { return !near->activeSelf(); }, 2), 0);
    EXPECT_EQ(MC::coinPlayer, 1);
    EXPECT_FALSE(near->GetComponent<MoveToMagnetScript>());
    EXPECT_FALSE(near->GetComponent<ItemInformationHolder>()->pulledByMagnet);
}

TEST_F(MagnetTest, SneakersSweepOnlyCoinsJumpedOverInTheOwnLaneAndYieldToTheMagnet) {
    ASSERT_TRUE(Wear("items/sneaker_left.json", "ShoeLeft"));
    MC::usePower = true;
    struct Case {
        const char* what;
        fl::Vec3 at;
        bool swept;
    };
    // Offsets from the runner at the top of a jump.
    const Case cases[] = {{"0.4 aside, below, behind", {0.4f, -2, -0.5f}, true},
                          {"0.6 aside", {0.6f, -2, -0.5f}, false},
                          {"ahead", {0, -2, 0.5f}, false},
                          {"above", {0, 3, -0.5f}, false}};
    auto jumpToTheTop = [&] {
        ASSERT_GE(RunUntil([&] { return hero->doneJumpHero && !hero->checkFalling; }, 3), 0);
        hero->MoveUp(true);
        ASSERT_GE(RunUntil([&] { return Position().y > 3.5f; }, 2), 0);
    };
    for (const Case& c : cases) {
        jumpToTheTop();
        fl::GameObject* coin = Coin(Position() + c.at);
        Run(0.12);
        EXPECT_EQ(coin->GetComponent<MoveToMagnetScript>() != nullptr, c.swept) << c.what;
        world.Destroy(coin);
    }
    MC::useMagnet = true;  // the stronger magnet is on: the sneakers leave the coins to it
    jumpToTheTop();
    fl::GameObject* coin = Coin(Position() + fl::Vec3(0.2f, -2, -0.5f));
    Run(0.12);
    EXPECT_FALSE(coin->GetComponent<MoveToMagnetScript>());
}

TEST_F(MagnetTest, ACoinInFlightWhenTheRunEndsVanishesUncounted) {
    ASSERT_TRUE(Wear("items/magnet.json", "Magnet"));
    MC::useMagnet = true;
    fl::GameObject* piece = world.CreateGameObject("Piece");
    fl::GameObject* coin = Coin({0, 1, 9});
    coin->transform().SetParent(&piece->transform());
    Run(0.12);
    ASSERT_TRUE(coin->GetComponent<MoveToMagnetScript>());
    MC::statusGame = StatusGame::over;
    Run(0.05);
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(coin->parent(), piece) << "back on its piece for the next reset";
    EXPECT_EQ(MC::coinPlayer, 0);
}

}  // namespace
}  // namespace game::test

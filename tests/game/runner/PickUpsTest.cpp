// What the runner keeps from its pick-ups: the stock totals it finds on the track are in the store
// at once, and the gate the camera looks at during a fly-by goes when the camera is back on the runner.
#include "engine/prefs/PlayerPrefs.h"
#include "game/persistence/LaunchBookkeeping.h"
#include "game/persistence/SaveLoadDataController.h"
#include "tests/game/runner/RunnerFixture.h"

namespace game::test {
namespace {

using PickUpsTest = RunnerFixture;

// Everything a new process starts from, then the loading scene's start-up on the same data folder.
void Launch() {
    fl::PlayerPrefs::Close();
    MC::ResetToClassDefaults();
    SaveLoadDataController::khoaBiMat = SaveLoadDataController::kPlaceholderKey;
    LaunchBookkeeping::Run();
}

TEST_F(PickUpsTest, StockFoundOnTheTrackIsStillThereAtTheNextLaunch) {
    Launch();
    MC::gameGuide = "NO";
    MC::statusGame = StatusGame::play;
    MC::mainCharacter = runner;
    struct Stock {
        const char* name;
        TypeItems kind;
        int* total;
        int before;
    };
    Stock stock[] = {
        {"keys", TypeItems::key, &MC::totalKey, 0},
        {"hoverboards", TypeItems::hoverboard, &MC::totalSkis, 0},
        {"head starts", TypeItems::headStart, &MC::totalHeadStart, 0},
        {"score boosters", TypeItems::scoreBooster, &MC::totalScoreBooster, 0},
    };
    for (Stock& s : stock) {
        s.before = *s.total;
        AddPickUp(s.kind, Position() + fl::Vec3(0, 1, 0));
        Run(0.2);
        EXPECT_EQ(*s.total, s.before + 1) << s.name << " taken in the run";
    }
    Launch();  // the game is closed mid-run, before any game over
    for (const Stock& s : stock) EXPECT_EQ(*s.total, s.before + 1) << s.name;
}

TEST_F(PickUpsTest, TheGateTheCameraLooksAtGoesWhenTheCameraIsBackOnTheRunner) {
    fl::GameObject* cameraObject = world.CreateGameObject("Main Camera");
    auto* cam = cameraObject->AddComponent<CameraControllerScript>();
    Run(0.2);
    ASSERT_EQ(cam->objectFollow.Get(), runner);
    struct Case {
        const char* name;
        bool crash;  // a head-on crash while the camera looks at the gate
    };
    for (const Case c :
         {Case{"after its look at the gate", false}, Case{"at a crash during the look", true}}) {
        // No shipped piece carries a gate yet: a piece with one stands in, moving like the track.
        fl::GameObject* piece = world.CreateGameObject("Piece");
        piece->AddComponent<Oncoming>();
        fl::GameObject* gate = AddPickUp(TypeItems::nextGate, Position() + fl::Vec3(0, 1, 4));
        gate->transform().SetParent(&piece->transform());
        fl::GameObject* follow = world.CreateGameObject("FollowPoint");
        follow->transform().SetParent(&gate->transform());
        gate->GetComponent<ItemInformationHolder>()->pointFllow = follow;
        if (c.crash)
            AddBarrier("Block", {0, 1.5f, 14}, {2.5f, 3, 1}, TypeBarrier::normal, TypeFalling::front)
                ->AddComponent<Oncoming>();
        fl::Ref<fl::GameObject> held = gate;
        ASSERT_GE(RunUntil([&] { return hero->itemCamera.Get() != nullptr; }, 1), 0) << c.name;
        EXPECT_EQ(hero->itemCamera.Get(), gate) << c.name;
        EXPECT_EQ(gate->parent(), nullptr) << c.name << ": the gate stays where it was passed";
        EXPECT_EQ(cam->objectFollow.Get(), follow) << c.name;
        EXPECT_GE(RunUntil([&] { return !held; }, 3), 0) << c.name << ": the gate is gone";
        EXPECT_FALSE(hero->itemCamera) << c.name;
        EXPECT_EQ(cam->objectFollow.Get(), runner) << c.name;
        EXPECT_EQ(MC::statusGame, c.crash ? StatusGame::over : StatusGame::play) << c.name;
        world.Destroy(piece);
    }
}

}  // namespace
}  // namespace game::test

// The follow camera on a real world: it waits for its intro animation, then follows the runner
// with spring smoothing that never overshoots, lowers itself under a roof as the runner climbs,
// and holds fixed shots.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/AnimModule.h"
#include "engine/anim/Animator.h"
#include "engine/app/AppConfig.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "game/GameModule.h"
#include "game/camera/CameraControllerScript.h"
#include "game/camera/SmoothDamp.h"
#include "game/core/ModulesController.h"
#include "game/runner/HeroControllerScript.h"

namespace game {
namespace {

using MC = ModulesController;

struct CameraTest : ::testing::Test {
    fl::World world;
    fl::GameObject* runner = nullptr;
    fl::GameObject* cameraObject = nullptr;
    CameraControllerScript* cam = nullptr;

    void SetUp() override {
        MC::ResetToClassDefaults();
        fl::InstallAnimation(world, fl::AppConfig{});
        runner = world.CreateGameObject("Runner");
        MC::mainCharacter = runner;
    }
    void TearDown() override { MC::ResetToClassDefaults(); }

    // A camera configured like the scene's; with an intro animation when `controller` is given.
    void MakeCamera(std::shared_ptr<fl::AnimatorController> controller = nullptr) {
        cameraObject = world.CreateGameObject("Main Camera");
        if (controller) cameraObject->AddComponent<fl::Animator>()->controller = controller;
        cam = cameraObject->AddComponent<CameraControllerScript>();
        cam->originPoint = {0, 3.2f, -5.5f};
        cam->originAngle = {12, 0, 0};
        cam->CallStart();
    }
    void Run(double seconds, double dt = 1.0 / 60) {
        for (double t = 0; t < seconds - 1e-9; t += dt) world.Tick(dt);
    }
};

std::shared_ptr<fl::AnimatorController> IntroController() {
    auto c = std::make_shared<fl::AnimatorController>();
    c->states = {{"CameraMenu", nullptr, 1, fl::WrapMode::Loop},
                 {"CameraMenuRun", nullptr, 1, fl::WrapMode::Loop}};
    c->transitions = {{0, 1, "TriPlay", false}};
    return c;
}

TEST(SmoothDampTest, ApproachesWithoutPassingTheTarget) {
    for (float smooth : {0.01f, 0.25f, 1.0f}) {
        float x = 0, v = 0;
        float last = 0;
        for (int i = 0; i < 600; ++i) {
            x = SmoothDamp(x, 5, v, smooth, 1.0f / 60);
            ASSERT_LE(x, 5.0f) << smooth;
            ASSERT_GE(x, last) << smooth;
            last = x;
        }
        EXPECT_NEAR(x, 5.0f, 1e-3f) << smooth;
    }
}

TEST_F(CameraTest, WithoutAnIntroAnimationItFollowsAtOnce) {
    MakeCamera();
    Run(0.2);
    ASSERT_TRUE(cam->mesStartFollow);
    EXPECT_EQ(cam->deltaPoint, cam->originPoint);
    runner->transform().SetPosition({5, 0, 0});  // a lane to the right
    double lastX = cameraObject->transform().position().x;
    for (int i = 0; i < 120; ++i) {
        world.Tick(1.0 / 60);
        const double x = cameraObject->transform().position().x;
        ASSERT_LE(x, 5.0 + 1e-4);
        ASSERT_GE(x, lastX - 1e-4);
        lastX = x;
    }
    EXPECT_NEAR(cameraObject->transform().position().x, 5.0f, 1e-2f);
    EXPECT_NEAR(cameraObject->transform().position().z, -5.5f, 1e-2f);
}

TEST_F(CameraTest, ATinySmoothingTimeSnapsOntoTheRunner) {
    MakeCamera();
    Run(0.2);
    cam->timeFollow = 0.01f;
    runner->transform().SetPosition({5, 0, 0});
    Run(0.1);
    EXPECT_NEAR(cameraObject->transform().position().x, 5.0f, 0.05f);
    cam->timeFollow = cam->originTimeFollow;
    runner->transform().SetPosition({0, 0, 0});
    Run(0.1);
    EXPECT_GT(cameraObject->transform().position().x, 1.0f);  // the configured follow lags behind
}

TEST_F(CameraTest, WaitsForTheIntroAnimationThenTakesOver) {
    MakeCamera(IntroController());
    Run(1.0);
    EXPECT_FALSE(cam->mesStartFollow);
    cameraObject->GetComponent<fl::Animator>()->SetTrigger("TriPlay");
    Run(0.25);
    EXPECT_TRUE(cam->mesStartFollow);
    EXPECT_FALSE(cameraObject->GetComponent<fl::Animator>()->enabled());
    EXPECT_EQ(cam->objectFollow.Get(), runner);
    // A reset puts the camera back on the menu view and waits for the animation again.
    cam->CallStart();
    EXPECT_FALSE(cam->mesStartFollow);
    EXPECT_EQ(cameraObject->transform().localPosition(), cam->originPoint);
}

TEST_F(CameraTest, UnderARoofTheOffsetDropsAsTheRunnerClimbs) {
    MakeCamera();
    cam->deltaPoint = cam->originPoint;
    struct Case {
        float height, drop;
    };
    const Case cases[] = {{0, 0.4f}, {13, 5.6f}, {14, 0}, {20, 0}, {-5, 0}, {-8, 5.08f}};
    for (const Case& c : cases)
        EXPECT_NEAR(cam->AdaptedOffset(c.height, true).y, cam->originPoint.y - c.drop, 1e-4f) << c.height;
    EXPECT_EQ(cam->AdaptedOffset(0, false).y, cam->originPoint.y);
}

TEST_F(CameraTest, TheRoofAdaptationAppliesOnlyUnderARoofAndOutsideFlights) {
    MakeCamera();
    Run(0.2);
    runner->transform().SetPosition({0, 10, 0});
    struct Case {
        bool roof, rocket;
        float drop;
    };
    for (const Case& c : {Case{true, false, 4.4f}, Case{false, false, 0}, Case{true, true, 0}}) {
        MC::allowUseHoverbike = !c.roof;
        MC::useRocket = c.rocket;
        Run(3);
        EXPECT_NEAR(cameraObject->transform().position().y, 10 + cam->originPoint.y - c.drop, 1e-2f)
            << c.roof << c.rocket;
    }
}

// The runner hidden for the transfer to the bonus road keeps the camera at its offset even under a
// roof: the camera asks the runner (through its hook, answered when the layers are joined).
TEST_F(CameraTest, TheRoofAdaptationSkipsARunnerHiddenForTheBonusRoad) {
    RegisterGameComponents();
    auto* hero = runner->AddComponent<HeroControllerScript>();
    hero->onlyShowMenu = 1;  // a still figure: only its flag matters here
    MakeCamera();
    Run(0.2);
    runner->transform().SetPosition({0, 10, 0});
    MC::allowUseHoverbike = false;  // under a roof
    for (const bool hidden : {false, true}) {
        hero->hideMeshBonus = hidden;
        Run(3);
        EXPECT_NEAR(cameraObject->transform().position().y, 10 + cam->originPoint.y - (hidden ? 0 : 4.4f),
                    1e-2f)
            << hidden;
    }
}

TEST_F(CameraTest, AFixedShotHoldsTheCameraThenHandsBack) {
    MakeCamera();
    Run(0.2);
    cam->SetPointAngle({0, 19.5f, -5.5f}, {25, 0, 0}, 1.5f, 1);
    Run(1.0);
    EXPECT_EQ(cameraObject->transform().position(), fl::Vec3(0, 19.5f, -5.5f));
    EXPECT_FALSE(cam->allowFollow);
    EXPECT_EQ(cam->timeFollow, 1.0f);
    Run(0.6);
    EXPECT_TRUE(cam->allowFollow);
    Run(0.2);
    EXPECT_LT(cameraObject->transform().position().y, 19.4f);
}

TEST_F(CameraTest, PitchLoweringStopsAtLevel) {
    MakeCamera();
    Run(0.2);
    cam->LowerPitch(5);
    EXPECT_NEAR(cam->currentAngles().x, 7, 1e-3f);
    cam->LowerPitch(20);
    EXPECT_EQ(cam->currentAngles().x, 0);
}

}  // namespace
}  // namespace game

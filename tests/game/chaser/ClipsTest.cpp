// His clips: idle before the run, the one reaction at the end of a run chosen by the runner's
// crash, the menu form that reports a clip's real length, and requests for missing clips; and the
// parked police car he leaves behind.
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/chaser/ChaserFixture.h"

namespace game::test {
namespace {

using ClipsTest = ChaserFixture;

TEST_F(ClipsTest, HeIdlesBeforeTheRun) {
    fl::GameObject* idle =
        world.Instantiate(*Template("characters/chaser_001.json"), {0, 0, -6}, fl::Quat(1, 0, 0, 0));
    MC::statusGame = StatusGame::menu;
    Steps(2);
    const fl::AnimationState* state = idle->GetComponent<fl::Animation>()->current();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->name, "idle");
    EXPECT_EQ(state->wrapMode, fl::WrapMode::Loop);
    EXPECT_FLOAT_EQ(state->speed, idle->GetComponent<EnemyControllerScript>()->numEditSpeed);
}

TEST_F(ClipsTest, TheEndOfARunPlaysOneReactionThatFitsTheCrash) {
    struct Case {
        StatusGame status;
        StatusHero crash;
        const char* clip;
    };
    for (const Case& c : {Case{StatusGame::over, StatusHero::fallC, "arrest"},
                          Case{StatusGame::over, StatusHero::fallA, "stunned"},
                          Case{StatusGame::over, StatusHero::fallB, "stunned"},
                          Case{StatusGame::stop, StatusHero::fallB, "stunned"}}) {
        StartPlay();
        Steps(12);
        MC::statusGame = c.status;
        hero->statusHero = StatusHero::run;
        Steps(3);
        EXPECT_FALSE(enemy->overGame) << "no crash state yet: he waits";
        EXPECT_EQ(ClipNow(), "run");
        hero->statusHero = c.crash;
        Step();
        EXPECT_TRUE(enemy->overGame) << c.clip;
        EXPECT_EQ(ClipNow(), c.clip);
        const fl::AnimationState* state = enemy->aniEnemy->current();
        EXPECT_EQ(state->wrapMode, fl::WrapMode::Once);
        EXPECT_FLOAT_EQ(state->speed, enemy->numEditSpeed);
        Steps(200);  // the clip ends; he stands in its last pose
        EXPECT_EQ(ClipNow(), c.clip);
        EXPECT_FALSE(enemy->aniEnemy->IsPlaying()) << c.clip;
    }
}

TEST_F(ClipsTest, TheMenuFormReportsTheRealLength) {
    const float length = enemy->aniAttack->length;
    enemy->aniEnemy->GetState("arrest")->wrapMode = fl::WrapMode::Loop;
    EXPECT_FLOAT_EQ(enemy->CallAniMenu(enemy->aniAttack, 2), length / 2);
    EXPECT_EQ(ClipNow(), "arrest");
    EXPECT_FLOAT_EQ(enemy->aniEnemy->current()->speed, 2);
    EXPECT_EQ(enemy->aniEnemy->current()->wrapMode, fl::WrapMode::Loop) << "wrap mode unchanged";
    MC::statusGame = StatusGame::start;  // the intro walk: by name, at speed 1
    chaser->SendMessage("CallAniRunStart");
    EXPECT_EQ(ClipNow(), "run");
    EXPECT_FLOAT_EQ(enemy->aniEnemy->current()->speed, 1);
    EXPECT_EQ(enemy->GetPointNear(), fl::Vec3(enemy->pointX, Chaser().y, enemy->pointZNear));
}

TEST_F(ClipsTest, MissingClipsOrPlayerDoNothing) {
    enemy->aniJump = nullptr;
    enemy->aniStan = nullptr;
    Steps(12);
    const StatusHero before = enemy->mesRunAniNow;
    enemy->CallAniNew(enemy->aniJump, StatusHero::jump, false, 1);
    EXPECT_EQ(enemy->mesRunAniNow, before);
    EXPECT_EQ(ClipNow(), "run");
    EXPECT_EQ(enemy->CallAniMenu(nullptr, 1), 0);
    hero->MoveUp(true);
    Steps(30);  // the replayed jump has no clip: the run goes on
    EXPECT_EQ(ClipNow(), "run");
    MC::statusGame = StatusGame::over;
    hero->statusHero = StatusHero::fallA;
    Step();
    EXPECT_TRUE(enemy->overGame) << "the reaction is spent even without its clip";
    EXPECT_EQ(ClipNow(), "run");

    enemy->aniEnemy = nullptr;
    EXPECT_EQ(enemy->CallAniMenu(enemy->aniRun, 1), 0);
    StartPlay();
    Steps(20);  // no player at all: replay and distance still work
    EXPECT_EQ(enemy->stepHero.size(), 9u);
}

TEST_F(ClipsTest, ThePoliceCarIsAParkedPropWithALightBar) {
    fl::GameObject* car =
        world.Instantiate(*Template("characters/police_car.json"), {-4.2f, 0, -9}, fl::Quat(1, 0, 0, 0));
    std::vector<fl::MeshRenderer*> parts;
    car->GetComponentsInChildren(parts);
    EXPECT_GT(parts.size(), 10u);
    EXPECT_TRUE(car->FindChild("LightRed") && car->FindChild("LightBlue"));
    EXPECT_FALSE(car->GetComponentInChildren<fl::Rigidbody>(true));
    EXPECT_FALSE(car->GetComponentInChildren<fl::Collider>(true)) << "nothing to run into";
}

}  // namespace
}  // namespace game::test

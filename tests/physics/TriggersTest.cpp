// Trigger entry: pick-ups passing through the runner's trigger volume.
#include "PhysicsFixture.h"

using namespace fl;
using fltest::ContactLog;
using fltest::Mover;

namespace {

struct TriggersTest : fltest::PhysicsTest {
    // A runner that only has a trigger volume (its body would otherwise touch the coins as well).
    GameObject* TriggerRunner() {
        GameObject* g = world.CreateGameObject("Runner");
        auto* body = g->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetFreezeRotation(true);
        GameObject* volume = world.CreateGameObject("Volume", g);
        auto* box = volume->AddComponent<BoxCollider>();
        box->SetSize({1, 2, 1});
        box->SetTrigger(true);
        return g;
    }
    GameObject* Coin(GameObject* piece, float z, bool trigger = true) {
        GameObject* coin = Box("Coin", {0, 0, z}, {0.5f, 0.5f, 0.2f}, piece);
        coin->GetComponent<BoxCollider>()->SetTrigger(trigger);
        return coin;
    }
};

struct TriggerBodyTest : TriggersTest, ::testing::WithParamInterface<bool> {};

TEST_P(TriggerBodyTest, EachEntryFiresOnceOnBothObjects) {
    GameObject* runner = TriggerRunner();
    runner->GetComponent<Rigidbody>()->SetKinematic(GetParam());  // flights make the runner kinematic
    auto* log = runner->AddComponent<ContactLog>();
    GameObject* piece = world.CreateGameObject("Piece");
    auto* mover = piece->AddComponent<Mover>();
    mover->velocity = {0, 0, -10};
    GameObject* coin = Coin(piece, 3);
    auto* coinLog = coin->AddComponent<ContactLog>();

    Step(60);  // the coin passes through the runner (about 6 steps inside it)
    ASSERT_EQ(log->Count("trigger"), 1);
    EXPECT_EQ(log->First("trigger")->other, "Coin");
    EXPECT_EQ(coinLog->Count("trigger"), 1);
    EXPECT_EQ(coinLog->First("trigger")->other, "Volume");
    EXPECT_EQ(log->Count("enter") + log->Count("exit"), 0) << "triggers are not solid contacts";

    piece->transform().SetPosition({0, 0, 0});  // the piece is chained again ahead of the runner
    Step(60);
    EXPECT_EQ(log->Count("trigger"), 2) << "a new entry fires again";
}

INSTANTIATE_TEST_SUITE_P(Bodies, TriggerBodyTest, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Kinematic" : "Dynamic"; });

TEST_F(TriggersTest, SolidBodyTouchingATriggerAndTriggerTouchingSolidColliderBothFire) {
    // The runner's solid body passes a trigger coin; the runner's trigger passes a solid post.
    GameObject* runner = Runner({0, 0, 0}, false);
    auto* log = runner->AddComponent<ContactLog>();
    GameObject* piece = world.CreateGameObject("Piece");
    piece->AddComponent<Mover>()->velocity = {0, 0, -10};
    Coin(piece, 3, true);
    Step(60);
    EXPECT_EQ(log->Count("trigger"), 1);
    EXPECT_EQ(log->Count("enter"), 0);

    GameObject* other = TriggerRunner();
    other->transform().SetPosition({10, 0, 0});
    auto* otherLog = other->AddComponent<ContactLog>();
    Box("Post", {10, 0, 3}, {0.5f, 0.5f, 0.5f}, piece);
    Step(60);
    EXPECT_EQ(otherLog->Count("trigger"), 1);
}

TEST_F(TriggersTest, ATriggerSwitchedOffOnEntryIsNotEnteredAgain) {
    GameObject* runner = TriggerRunner();
    auto* log = runner->AddComponent<ContactLog>();
    log->onTrigger = [](Collider& coin) { coin.gameObject().SetActive(false); };  // picked up
    GameObject* piece = world.CreateGameObject("Piece");
    piece->AddComponent<Mover>()->velocity = {0, 0, -10};
    Coin(piece, 3);
    Coin(piece, 6);
    Step(80);
    EXPECT_EQ(log->Count("trigger"), 2);
}

TEST_F(TriggersTest, TwoStaticCollidersNeverMeet) {
    // Only something that moves with a body can enter a trigger (the track's colliders overlap each
    // other all the time).
    GameObject* piece = world.CreateGameObject("Piece");
    piece->AddComponent<Mover>()->velocity = {0, 0, -10};
    GameObject* coin = Coin(piece, 3);
    auto* coinLog = coin->AddComponent<ContactLog>();
    Box("Wall", {0, 0, 0}, {2, 2, 2});
    Step(60);
    EXPECT_TRUE(coinLog->entries.empty());
}

}  // namespace

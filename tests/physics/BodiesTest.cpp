// Rigid bodies: gravity and kinematic switches, velocity changes, sleep, interpolation, frozen
// rotation, and bodies gained or lost by objects that already have colliders.
#include "PhysicsFixture.h"

using namespace fl;
using fltest::ContactLog;

namespace {

// Drops, pushes and reconfigures boxes, balls and runners in the fixture's world, then compares
// transforms, velocities, ray hits and logged contacts with values worked out by hand. FallingBox
// makes the usual subject, a box of side 1 with a body, and tests that want no fall switch gravity
// off. Time passes only through Step, StepUntil or world.Tick, at 50 steps to the second, so a
// distance is speed times steps times 0.02. Setters whose effect is checked with no step in
// between must work at once.
struct BodiesTest : fltest::PhysicsTest {
    GameObject* FallingBox(const std::string& name, const Vec3& position) {
        GameObject* g = Box(name, position, {1, 1, 1});
        g->AddComponent<Rigidbody>();
        return g;
    }
};

TEST_F(BodiesTest, GravityKinematicAndGravitySwitches) {
    GameObject* falling = FallingBox("Falling", {0, 10, 0});
    GameObject* floating = FallingBox("Floating", {5, 10, 0});
    floating->GetComponent<Rigidbody>()->SetUseGravity(false);
    GameObject* kinematic = FallingBox("Kinematic", {10, 10, 0});
    kinematic->GetComponent<Rigidbody>()->SetKinematic(true);
    Step(50);  // one second
    // Free fall for 1 s is 4.905 m. Adding gravity to the speed before each move gives 9.81 x
    // 0.02² x (50 x 51 / 2), about 5.0 m, hence the tolerance of 0.15.
    EXPECT_NEAR(10 - falling->transform().position().y, 0.5f * 9.81f, 0.15f);
    EXPECT_FLOAT_EQ(floating->transform().position().y, 10);
    EXPECT_FLOAT_EQ(kinematic->transform().position().y, 10);
    EXPECT_LT(falling->GetComponent<Rigidbody>()->velocity().y, -9.5f);

    // A kinematic body goes where its transform is put.
    kinematic->transform().SetPosition({10, 0, 0});
    RaycastHit hit;
    // No step has run since SetPosition, so the ray must already find the box at its new place,
    // its top at 0.5.
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, kinematic);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
}

TEST_F(BodiesTest, VelocityChangeIsThereAtOnceAndMovesTheBody) {
    GameObject* g = FallingBox("Runner", {0, 0, 0});
    auto* body = g->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    Step();
    body->SetVelocity({0, 0, 0});
    body->AddForce({0, -7, 0}, ForceMode::VelocityChange);
    EXPECT_FLOAT_EQ(body->velocity().y, -7) << "the downward speed right after the call";
    body->AddForce({2, 0, 0}, ForceMode::Impulse);  // mass 1
    EXPECT_FLOAT_EQ(body->velocity().x, 2);
    Step(10);
    // Ten steps are 0.2 s: 1.4 m down and 0.4 m along x.
    EXPECT_NEAR(g->transform().position().y, -7 * 0.2f, 1e-3f);
    EXPECT_NEAR(g->transform().position().x, 2 * 0.2f, 1e-3f);
    body->SetMass(2);
    body->AddForce({0, 100, 0}, ForceMode::Force);  // 50 m/s² for one step
    Step();
    // 100 / mass 2 = 50 m/s², and over one step of 0.02 s that adds 1 to the speed, from -7 to -6.
    EXPECT_NEAR(body->velocity().y, -7 + 50 * kStep, 1e-3f);
}

TEST_F(BodiesTest, SleepKeepsTheBodyStillUntilWokenOrPushed) {
    GameObject* g = FallingBox("Sleeper", {0, 10, 0});
    auto* body = g->GetComponent<Rigidbody>();
    Step();
    body->Sleep();
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_EQ(body->velocity(), Vec3(0));
    const float y = g->transform().position().y;
    Step(10);
    EXPECT_FLOAT_EQ(g->transform().position().y, y);
    body->WakeUp();
    EXPECT_FALSE(body->IsSleeping());
    Step(10);
    EXPECT_LT(g->transform().position().y, y);
    body->Sleep();
    body->AddForce({0, 1, 0}, ForceMode::VelocityChange);
    EXPECT_FALSE(body->IsSleeping()) << "a velocity change wakes it";
}

TEST_F(BodiesTest, BodyAsleepOnMovingTrackNoticesWhenTheTrackHasGone) {
    GameObject* piece = world.CreateGameObject("Piece");
    Box("Floor", {0, 0, 0}, {4, 1, 4}, piece);
    GameObject* runner = Runner({0, 1.6f, 0});
    auto* log = runner->AddComponent<ContactLog>();
    StepUntil([&] { return log->Count("enter") > 0; });
    Step(5);
    // Put to sleep while resting on the floor, the body must still be told when that floor slides
    // away. Half the floor's depth plus half the body's is 2.5 m, which at 5 m/s takes about 25
    // steps.
    runner->GetComponent<Rigidbody>()->Sleep();
    piece->AddComponent<fltest::Mover>()->velocity = {0, 0, -5};
    StepUntil([&] { return log->Count("exit") > 0; }, 200);
    EXPECT_EQ(log->Count("exit"), 1);
    Step(20);
    // Resting on the floor, the centre was at about 1.5, so below 1.0 the body has woken and
    // fallen.
    EXPECT_LT(runner->transform().position().y, 1.0f);
}

TEST_F(BodiesTest, InterpolationDrawsBetweenStepsWithoutDisturbingTheSimulation) {
    GameObject* smooth = FallingBox("Smooth", {0, 0, 0});
    GameObject* plain = FallingBox("Plain", {0, 0, 5});
    for (GameObject* g : {smooth, plain}) {
        auto* b = g->GetComponent<Rigidbody>();
        b->SetUseGravity(false);
        b->SetVelocity({1, 0, 0});
    }
    smooth->GetComponent<Rigidbody>()->SetInterpolate(true);
    float lastSmooth = -1;
    int plainStill = 0;
    for (int frame = 0; frame < 100; ++frame) {  // frames of half a step: one second
        const float lastPlain = plain->transform().position().x;
        world.Tick(kStep / 2);
        // The first frames are left out, as drawing between steps needs two finished steps to
        // start from.
        if (frame > 2) {
            EXPECT_GT(smooth->transform().position().x, lastSmooth + 1e-4f) << "frame " << frame;
        }
        lastSmooth = smooth->transform().position().x;
        // Adds 1 for a frame that left the place unchanged. With two frames to a step that is 50
        // of 100, and one is allowed for rounding of the time.
        plainStill += plain->transform().position().x == lastPlain;
    }
    EXPECT_GE(plainStill, 49) << "without interpolation the place changes only on steps";
    EXPECT_NEAR(plain->transform().position().x, 1.0f, 1e-3f);
    // The last frame ends on a step, where the drawn place is that of the step before: 1.0 - 0.02
    // = 0.98.
    EXPECT_NEAR(smooth->transform().position().x, 1.0f - kStep, 1e-3f) << "drawn up to one step behind";
    EXPECT_NEAR(smooth->GetComponent<Rigidbody>()->velocity().x, 1.0f, 1e-5f);
}

TEST_F(BodiesTest, FrozenRotationKeepsABodyUprightWhenItLandsOnAnEdge) {
    Box("Ledge", {0, 0, 0}, {2, 1, 2});
    // The ledge ends at x = 1 and the box spans 0.7 to 1.7, so its centre lies 0.2 beyond the edge
    // and its weight tips it unless rotation is frozen.
    GameObject* frozen = FallingBox("Frozen", {1.2f, 2, 0});
    frozen->GetComponent<Rigidbody>()->SetFreezeRotation(true);
    Box("Ledge2", {10, 0, 0}, {2, 1, 2});
    GameObject* loose = FallingBox("Loose", {11.2f, 2, 0});
    Step(60);
    // The dot product with the identity is the cosine of half the turn, and abs is needed because
    // q and -q are the same rotation. 0.99999 allows about half a degree; below 0.999 means more
    // than 5 degrees.
    EXPECT_GT(std::abs(glm::dot(frozen->transform().rotation(), Quat(1, 0, 0, 0))), 0.99999f);
    EXPECT_LT(std::abs(glm::dot(loose->transform().rotation(), Quat(1, 0, 0, 0))), 0.999f)
        << "tips over the edge";
}

TEST_F(BodiesTest, CollidersJoinABodyAddedLaterAndTurnStaticWhenItIsRemoved) {
    GameObject* g = Box("Crate", {0, 5, 0}, {1, 1, 1});
    GameObject* lid = Box("Lid", {0, 5.75f, 0}, {1, 0.5f, 1}, g);
    Step(5);
    EXPECT_FLOAT_EQ(g->transform().position().y, 5) << "static without a body";
    auto* body = g->AddComponent<Rigidbody>();
    Step(20);
    const float y = g->transform().position().y;
    EXPECT_LT(y, 4.5f);
    EXPECT_NEAR(lid->transform().position().y - y, 0.75f, 1e-4f) << "the child moves with the body";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, lid);
    EXPECT_EQ(hit.rigidbody, body);
    // The lid's centre is 0.75 above the crate's and its half height is 0.25, so its top is at y +
    // 1.0.
    EXPECT_NEAR(hit.point.y, y + 1.0f, 1e-3f);

    world.DestroyImmediate(body);  // removing the component removes the body
    Step(20);
    EXPECT_FLOAT_EQ(g->transform().position().y, y);
    EXPECT_EQ(g->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    // The ball has to land on the lid, whose collider belonged to the removed body, so a collider
    // lost along with the body would show here.
    GameObject* ball = Ball("Ball", {0, 8, 0}, 0.5f);
    auto* log = ball->AddComponent<ContactLog>();
    ball->AddComponent<Rigidbody>();
    StepUntil([&] { return log->Count("enter") > 0; }, 100);
    ASSERT_EQ(log->Count("enter"), 1);
    EXPECT_EQ(log->First("enter")->other, "Lid") << "the old body's colliders are solid static ones now";
}

TEST_F(BodiesTest, OnlyDynamicBodiesMakeSolidContacts) {
    // A kinematic body driven into a static wall reports nothing; a dynamic one pushed into the
    // kinematic body does.
    Box("Wall", {0, 0, 3}, {4, 4, 1});
    GameObject* kinematic = FallingBox("Kinematic", {0, 0, 0});
    kinematic->GetComponent<Rigidbody>()->SetKinematic(true);
    auto* log = kinematic->AddComponent<ContactLog>();
    // Moves the box 3 m in all. The wall's near face is at z = 2.5 and the box reaches 0.5 ahead
    // of its centre, so they overlap well before the end.
    for (int i = 0; i < 30; ++i) {
        kinematic->transform().Translate({0, 0, 0.1f});
        Step();
    }
    EXPECT_TRUE(log->entries.empty());
    kinematic->transform().SetPosition({10, 0, 0});
    GameObject* ball = Ball("Ball", {10, 3, 0}, 0.5f);
    ball->AddComponent<Rigidbody>();
    StepUntil([&] { return log->Count("enter") > 0; }, 100);
    EXPECT_EQ(log->Count("enter"), 1);
}

TEST_F(BodiesTest, ABodyWhoseOneColliderSitsOffItsOriginRestsAndRollsInPlace) {
    Box("Floor", {0, 0, 0}, {4, 1, 4});
    GameObject* runner = Runner({0, 0.8f, 0});
    Transform& shape = runner->transform().GetChild(0);
    shape.SetLocalPosition({0, 1, 0});  // the object's origin at the feet, like a character model
    auto* log = runner->AddComponent<ContactLog>();
    Step(60);
    EXPECT_NEAR(runner->transform().position().y, 0.5f, 0.02f) << "feet on the floor's top";
    ASSERT_EQ(log->Count("enter"), 1);
    for (const ContactPoint& p : log->First("enter")->points) EXPECT_NEAR(p.point.y, 0.5f, 0.05f);

    // Rolling halves the collider's height about the feet.
    shape.SetLocalScale({1, 0.5f, 1});
    shape.SetLocalPosition({0, 0.5f, 0});
    Step(20);
    EXPECT_NEAR(runner->transform().position().y, 0.5f, 0.02f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    // Feet at 0.5 plus a height of 1.
    EXPECT_NEAR(hit.point.y, 1.5f, 0.02f) << "the top of the rolled collider";
    EXPECT_EQ(log->Count("enter"), 1) << "rolling on the floor is still the same contact";
    EXPECT_EQ(log->Count("exit"), 0);
}

}  // namespace

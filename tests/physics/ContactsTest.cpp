// Contact begin and end on a real Bullet world: landing on moving track, which side a contact is
// on, short contacts, and objects destroyed or switched off inside the callbacks.
#include "PhysicsFixture.h"

using namespace fl;
using fltest::ContactLog;
using fltest::Mover;

namespace {

// Brings runners and boxes together and apart and checks what the ContactLog components record:
// one enter when a touch begins, one exit when it ends, with points and normals as seen from the
// logging object. Contacts come from bodies that move, from track moved by a Mover, and from boxes
// placed by hand. The last suite changes the scene from inside an enter callback and checks which
// of the remaining listeners still hear of the contact. A log belongs to its object, so it may be
// read only while that object exists.
struct ContactsTest : fltest::PhysicsTest {};

TEST_F(ContactsTest, BodyLandingOnTrackMovingTowardItBeginsOnceBelowItsCentreAndEndsWhenTheTrackHasPassed) {
    GameObject* piece = world.CreateGameObject("Piece");
    piece->AddComponent<Mover>()->velocity = {0, 0, -5};
    GameObject* floor = Box("Floor", {0, 0, 0}, {4, 1, 12}, piece);
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* runner = Runner({0, 3, 0});
    auto* log = runner->AddComponent<ContactLog>();

    StepUntil([&] { return log->Count("enter") > 0; });
    ASSERT_EQ(log->Count("enter"), 1);
    const auto& enter = *log->First("enter");
    EXPECT_EQ(enter.other, "Floor");
    ASSERT_FALSE(enter.points.empty());
    // Kept from the moment of landing, as the reference for the feet check here and for the fall
    // at the end.
    const Vec3 centre = runner->transform().position();
    for (const ContactPoint& p : enter.points) {
        // The body is 2 tall, so its feet are 1.0 below the centre; 0.9 leaves room for a small
        // overlap or gap.
        EXPECT_LT(p.point.y, centre.y - 0.9f) << "the contact is at the feet";
        EXPECT_GT(p.normal.y, 0.99f) << "the floor pushes the body up";
    }
    EXPECT_EQ(floorLog->Count("enter"), 1) << "both objects hear of the contact";

    // Ride until the floor's back edge (z = +6 at the start) has gone past the body.
    StepUntil([&] { return log->Count("exit") > 0; }, 300);
    EXPECT_EQ(log->Count("enter"), 1) << "resting on the moving floor is one contact";
    ASSERT_EQ(log->Count("exit"), 1);
    // The floor is 12 deep, so its z plus 6 is where the back edge is now.
    EXPECT_LT(floor->transform().position().z + 6, 0.5f) << "the end comes once the floor has passed";
    EXPECT_EQ(floorLog->Count("exit"), 1);
    Step(20);
    EXPECT_LT(runner->transform().position().y, centre.y - 0.3f) << "without the floor the body falls";
}

// In each case one of the two velocities is zero, so the contact comes either from the body's
// motion or from the box's. The barrier is 2 on a side: for "bottom" its top is at -1.5 and the
// body's feet at -1, a gap of 0.5 that closes at 3 m/s in about 9 steps.
struct SideCase {
    const char* name;
    Vec3 boxPosition;  // the runner stands at the origin
    Vec3 runnerVelocity;
    Vec3 boxVelocity;  // the box may come to the runner instead, like track does
    Vec3 side;         // the side of the runner the contact must be on
};

struct ContactSideTest : fltest::PhysicsTest, ::testing::WithParamInterface<SideCase> {};

TEST_P(ContactSideTest, ContactPointsLieOnTheTouchedSideOfTheBody) {
    const SideCase& c = GetParam();
    GameObject* piece = world.CreateGameObject("Piece");
    piece->AddComponent<Mover>()->velocity = c.boxVelocity;
    Box("Barrier", c.boxPosition, {2, 2, 2}, piece);
    GameObject* runner = Runner({0, 0, 0}, false);
    runner->GetComponent<Rigidbody>()->SetVelocity(c.runnerVelocity);
    auto* log = runner->AddComponent<ContactLog>();

    const int steps = StepUntil([&] { return log->Count("enter") > 0; }, 200);
    // Reaching the limit of 200 means that no contact came, and then First would have nothing to
    // give.
    ASSERT_LT(steps, 200) << c.name;
    const auto& points = log->First("enter")->points;
    ASSERT_FALSE(points.empty()) << c.name;
    // Classify the way the runner does: in the local space of its body collider (1 × 2 × 1).
    const Transform& shape = runner->GetComponentInChildren<BoxCollider>()->transform();
    for (const ContactPoint& p : points) {
        const Vec3 local = shape.InverseTransformPoint(p.point);
        const Vec3 half(0.5f, 1.0f, 0.5f);
        // The second dot product picks the half extent along the tested axis: 1.0 for top and
        // bottom, 0.5 for the others. Less the 0.06 of slack, a point must lie beyond 0.94 or 0.44
        // on that side.
        EXPECT_GT(glm::dot(local, c.side), glm::dot(half, glm::abs(c.side)) - 0.06f)
            << c.name << ": local point " << local.x << ", " << local.y << ", " << local.z;
        // The normal points from the barrier into the body, against the side that was touched.
        EXPECT_GT(glm::dot(p.normal, -c.side), 0.99f) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sides, ContactSideTest,
    ::testing::Values(SideCase{"bottom", {0, -2.5f, 0}, {0, -3, 0}, {0, 0, 0}, {0, -1, 0}},
                      SideCase{"top", {0, 2.5f, 0}, {0, 3, 0}, {0, 0, 0}, {0, 1, 0}},
                      SideCase{"left", {-2, 0, 0}, {-3, 0, 0}, {0, 0, 0}, {-1, 0, 0}},
                      SideCase{"right", {2, 0, 0}, {3, 0, 0}, {0, 0, 0}, {1, 0, 0}},
                      SideCase{"front, the body runs into it", {0, 0, 2}, {0, 0, 3}, {0, 0, 0}, {0, 0, 1}},
                      SideCase{"front, the track brings it", {0, 0, 4}, {0, 0, 0}, {0, 0, -5}, {0, 0, 1}}),
    [](const auto& param) {
        std::string n = param.param.name;
        // Test names may not hold spaces or commas, so "front, the track brings it" becomes
        // "front__the_track_brings_it". The cast is needed because isalnum is undefined for
        // negative char values.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(ContactsTest, ContactThatLastsOneStepStillBeginsAndEnds) {
    GameObject* runner = Runner({0, 0, 0}, false);
    auto* log = runner->AddComponent<ContactLog>();
    GameObject* box = Box("Flash", {0, 50, 0}, {2, 2, 2});
    Step();
    // The box's left face is at 0.4 and the body's right face at 0.5, an overlap of 0.1.
    box->transform().SetPosition({1.4f, 0, 0});  // overlaps the body's right side for one step
    Step();
    box->transform().SetPosition({0, 50, 0});
    Step();
    EXPECT_EQ(log->Count("enter"), 1);
    EXPECT_EQ(log->Count("exit"), 1);
}

TEST_F(ContactsTest, SwitchingTheGroundOffEndsTheContact) {
    GameObject* floor = Box("Floor", {0, 0, 0}, {4, 1, 4});
    GameObject* runner = Runner({0, 1.6f, 0});
    auto* log = runner->AddComponent<ContactLog>();
    StepUntil([&] { return log->Count("enter") > 0; });
    Step(10);
    floor->SetActive(false);
    // One step must be enough to report the end, and it has to be the last entry in the log.
    Step();
    ASSERT_EQ(log->Count("exit"), 1);
    EXPECT_EQ(log->entries.back().other, "Floor");
    floor->SetActive(true);  // back in the world, under the body again
    // The body has hardly dropped in the single step without a floor, so the contact comes back
    // soon, as a second enter.
    StepUntil([&] { return log->Count("enter") > 1; }, 50);
    EXPECT_EQ(log->Count("enter"), 2);
}

enum class Act { DestroyOtherNow, DestroySelfNow, DeactivateOther, DeactivateSelf, DestroyOtherLater };

struct CallbackCase {
    const char* name;
    Act act;
};

struct CallbackSafetyTest : fltest::PhysicsTest, ::testing::WithParamInterface<CallbackCase> {};

// Both objects carry two logs, but only the runner's first one acts. The runner's second log shows
// what a listener called after the change gets, and the floor's two show what the other side
// hears.
TEST_P(CallbackSafetyTest, ChangingTheSceneInsideContactCallbacksIsSafe) {
    const Act act = GetParam().act;
    GameObject* floor = Box("Floor", {0, 0, 0}, {4, 1, 4});
    auto* floorFirst = floor->AddComponent<ContactLog>();
    auto* floorSecond = floor->AddComponent<ContactLog>();
    GameObject* runner = Runner({0, 1.6f, 0});
    auto* first = runner->AddComponent<ContactLog>();
    auto* second = runner->AddComponent<ContactLog>();
    // The refs tell after the run whether the objects still exist, which the plain pointers
    // cannot.
    Ref<GameObject> runnerRef(runner), floorRef(floor);
    first->onEnter = [&, act](const Collision& c) {
        switch (act) {
            case Act::DestroyOtherNow:
                world.DestroyImmediate(c.gameObject);
                break;
            case Act::DestroySelfNow:
                world.DestroyImmediate(runner);
                break;
            case Act::DeactivateOther:
                c.gameObject->SetActive(false);
                break;
            case Act::DeactivateSelf:
                runner->SetActive(false);
                break;
            case Act::DestroyOtherLater:
                world.Destroy(c.gameObject);
                break;
        }
    };
    Step(60);  // ASan reports any use of what the callback took away

    // Which object hears first depends on handle order, so only order-free outcomes are checked.
    switch (act) {
        case Act::DestroySelfNow:
        case Act::DeactivateSelf:
            if (act == Act::DestroySelfNow) {
                // The second log went with the destroyed runner, so it is read only when the
                // runner was merely switched off.
                EXPECT_FALSE(runnerRef);
            } else {
                EXPECT_TRUE(second->entries.empty()) << "an inactive object hears nothing";
            }
            EXPECT_EQ(floorFirst->Count("enter"), 1);
            EXPECT_EQ(floorSecond->Count("enter"), 1);
            EXPECT_EQ(floorFirst->Count("exit"), 1) << "the floor hears that the runner has gone";
            break;
        // The floor's logs are left alone here, because two of these three acts destroy the floor.
        default:
            ASSERT_TRUE(runnerRef);
            ASSERT_EQ(second->Count("enter"), 1);
            // With DestroyOtherNow the floor is gone before the second log is called, so the name
            // it records is empty. Switched off, or destroyed later, the floor can still be named.
            EXPECT_EQ(second->First("enter")->other, act == Act::DestroyOtherNow ? "" : "Floor")
                << "pointers are resolved at each call";
            EXPECT_EQ(second->Count("exit"), 1) << "the contact ends once the floor has left";
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Acts, CallbackSafetyTest,
                         ::testing::Values(CallbackCase{"DestroyOtherNow", Act::DestroyOtherNow},
                                           CallbackCase{"DestroySelfNow", Act::DestroySelfNow},
                                           CallbackCase{"DeactivateOther", Act::DeactivateOther},
                                           CallbackCase{"DeactivateSelf", Act::DeactivateSelf},
                                           CallbackCase{"DestroyOtherLater", Act::DestroyOtherLater}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace

// Ray, sphere-overlap and bounds queries: layer masks, nearest hits, unlimited rays, exact overlap,
// colliders that are switched off, and transforms moved since the last step.
#include <algorithm>

#include "PhysicsFixture.h"
#include "engine/content/Assets.h"
#include "engine/core/Layers.h"
#include "engine/physics/PhysicsLayers.h"

using namespace fl;

namespace {

struct QueriesTest : fltest::PhysicsTest {
    void SetUp() override {
        PhysicsLayers::Defaults defaults;
        // The tests build masks from layer names, so a failed load ends the test here instead of
        // letting it run with wrong masks.
        ASSERT_EQ(PhysicsLayers::Load(Assets::ContentDir() / "physics" / "layers.json", defaults), "");
    }
    GameObject* OnLayer(GameObject* g, const char* layer) {
        g->SetLayer(Layers::NameToLayer(layer));
        return g;
    }
    // Gives one name per collider, sorted, so comparisons do not depend on the order in which the
    // query found them. Duplicates are kept, so a collider reported twice makes a comparison fail.
    std::vector<std::string> Names(const std::vector<Collider*>& found) {
        std::vector<std::string> names;
        for (Collider* c : found) names.push_back(c->gameObject().name());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// An empty `layers` stands for all layers, not for none. `distance` is not read when `expected` is
// empty.
struct RayCase {
    const char* name;
    std::vector<const char*> layers;
    float maxDistance;
    const char* expected;  // "" for no hit
    float distance;
};

struct RayMaskTest : QueriesTest, ::testing::WithParamInterface<RayCase> {};

TEST_P(RayMaskTest, RaysRespectMasksAndReturnTheNearestHit) {
    const RayCase& c = GetParam();
    // Created far first, so the broadphase does not hand them over nearest first.
    OnLayer(Box("Terrain", {15, 0, 0}, {1, 1, 1}), "KVR-Terrain");
    // Stays on layer 0, Default, the only one of the three boxes that does.
    Box("Plain", {10, 0, 0}, {1, 1, 1});
    OnLayer(Box("Barrier", {5, 0, 0}, {1, 1, 1}), "KVR-Barrier");
    uint32_t mask = 0;
    // One bit per layer index: Default (0) and KVR-Terrain (8) together give 0x101.
    for (const char* l : c.layers) mask |= 1u << Layers::NameToLayer(l);
    if (c.layers.empty()) mask = Physics::kAllLayers;

    RaycastHit hit;
    // The direction is deliberately not of unit length. Distances must still come out in world
    // units: the barrier's near face is at 5 - 0.5 = 4.5, not 2.25. The limit of 4.4 in the "too
    // short" case likewise has to fall short of it.
    const bool found = Physics::Raycast({0, 0, 0}, {2, 0, 0}, c.maxDistance, mask, hit);
    if (std::string(c.expected).empty()) {
        EXPECT_FALSE(found) << c.name;
        return;
    }
    ASSERT_TRUE(found) << c.name;
    EXPECT_EQ(hit.gameObject->name(), c.expected) << c.name;
    EXPECT_EQ(hit.collider, hit.gameObject->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
    EXPECT_NEAR(hit.point.x, c.distance, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-5f) << "the face the ray came in by";
}

INSTANTIATE_TEST_SUITE_P(
    Masks, RayMaskTest,
    ::testing::Values(RayCase{"all layers", {}, Physics::kInfinity, "Barrier", 4.5f},
                      RayCase{"default only", {"Default"}, Physics::kInfinity, "Plain", 9.5f},
                      RayCase{"terrain only", {"KVR-Terrain"}, Physics::kInfinity, "Terrain", 14.5f},
                      RayCase{"terrain or default", {"KVR-Terrain", "Default"}, 100, "Plain", 9.5f},
                      RayCase{"too short", {}, 4.4f, "", 0},
                      RayCase{"layer nobody is on", {"KVR-Night"}, Physics::kInfinity, "", 0}),
    [](const auto& param) {
        // GoogleTest allows only letters, digits and underscores in these names, so "all layers"
        // becomes all_layers.
        std::string n = param.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST_F(QueriesTest, UnlimitedRayThatMeetsNothingReportsNoHit) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, hit)) << "an empty world";
    Box("Ground", {0, -1, 0}, {10, 1, 10});
    Box("Side", {20, 0, 0}, {1, 1, 1});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, hit)) << "nothing above";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {-1, 0, 0}, Physics::kInfinity, Physics::kAllLayers, hit));
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, -0.5f, 1e-5f);
    // Runs along y 0, above the ground's top at -0.5, and meets the side box's near face at x 19.5
    // after 1019.5 units.
    ASSERT_TRUE(Physics::Raycast({-1000, 0, 0}, {1, 0, 0}, hit)) << "unlimited reaches anything in the world";
    EXPECT_EQ(hit.gameObject->name(), "Side");
}

// The origin is at the centre of Around, so both rays leave through one of its faces, at y 1 and y
// -1. Leaving must not count as a hit: the first ray goes on to Beyond, and the second finds
// nothing at all.
TEST_F(QueriesTest, RayStartingInsideAColliderDoesNotHitIt) {
    Box("Around", {0, 0, 0}, {2, 2, 2});
    Box("Beyond", {0, 5, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Beyond");
    std::vector<RaycastHit> hits;
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, -1, 0}, Physics::kInfinity, Physics::kAllLayers, hits), 0u);
}

TEST_F(QueriesTest, RaycastAllListsEveryHitNearestFirstAndCanSkipTriggers) {
    Box("Far", {0, 0, 9}, {1, 1, 1});
    // The nearest box is a trigger, so the default query has to list it first and the Ignore query
    // has to drop exactly this one. The boxes are also created out of order, so the sorting is
    // really tested.
    Box("Near", {0, 0, 3}, {1, 1, 1})->GetComponent<BoxCollider>()->SetTrigger(true);
    Ball("Middle", {0, 0, 6}, 0.5f);
    std::vector<RaycastHit> hits;
    ASSERT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, Physics::kInfinity, Physics::kAllLayers, hits), 3u);
    EXPECT_EQ(hits[0].gameObject->name(), "Near");
    EXPECT_EQ(hits[1].gameObject->name(), "Middle");
    EXPECT_NEAR(hits[1].distance, 5.5f, 1e-4f);
    EXPECT_EQ(hits[2].gameObject->name(), "Far");
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, Physics::kInfinity, Physics::kAllLayers, hits,
                                  QueryTriggers::Ignore),
              2u);
}

TEST_F(QueriesTest, OverlapSphereFindsExactlyTheCollidersWithinTheRadius) {
    // A sphere of radius 3 at the origin; each name says whether its shape reaches inside.
    Box("BoxIn", {3.4f, 0, 0}, {1, 1, 1});         // near face at 2.9
    Box("BoxOut", {-3.6f, 0, 0}, {1, 1, 1});       // near face at 3.1
    Box("CornerIn", {2.6f, 2.6f, 0}, {1, 1, 1});   // corner 2.97 away
    Box("CornerOut", {2.8f, 0, 2.8f}, {1, 1, 1});  // corner 3.25 away, though the boxes overlap
    Ball("BallIn", {0, 3.4f, 0}, 0.5f);
    Ball("BallOut", {0, -3.6f, 0}, 0.5f);
    GameObject* capsule = world.CreateGameObject("CapsuleIn");
    capsule->transform().SetPosition({0, 0, 3.9f});
    capsule->AddComponent<CapsuleCollider>()->SetDirection(2);  // height 2 along z: its near end is at 2.9
    // Its centre is about 3.39 from the origin and its near face about 3.29, so it is outside. Its
    // axis-aligned bounds, however, reach in to about 1.27 on y and -1.27 on z, well within the
    // radius, so a query that compared bounds alone would report it.
    GameObject* turned = Box("TurnedOut", {0, 2.4f, -2.4f}, {0.2f, 3, 0.2f});
    turned->transform().SetEulerAngles({45, 0, 0});  // lies along the sphere's surface, outside it
    std::vector<Collider*> found;
    Physics::OverlapSphere({0, 0, 0}, 3, Physics::kAllLayers, found);
    EXPECT_EQ(Names(found), (std::vector<std::string>{"BallIn", "BoxIn", "CapsuleIn", "CornerIn"}));
}

TEST_F(QueriesTest, SwitchedOffCollidersAreFoundByNothing) {
    GameObject* hidden = Box("Hidden", {0, 0, 5}, {1, 1, 1});
    GameObject* disabled = Box("Disabled", {0, 0, 8}, {1, 1, 1});
    Box("Last", {0, 0, 11}, {1, 1, 1});
    // Puts all three into the physics world first, so that what follows tests taking colliders out
    // and not merely never adding them.
    Step();
    // Two ways of switching off, the whole object and the collider alone. No step follows, so the
    // queries must notice both by themselves.
    hidden->SetActive(false);
    disabled->GetComponent<BoxCollider>()->SetEnabled(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Last");
    // Covers z 3.5 to 9.5: both switched-off boxes, but not Last, whose near face is at 10.5.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 6.5f}, 3)), std::vector<std::string>{});
    EXPECT_TRUE(hidden->GetComponent<BoxCollider>()->bounds().empty());
    EXPECT_FALSE(disabled->GetComponent<BoxCollider>()->bounds().Contains({0, 0, 8}));
    hidden->SetActive(true);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Hidden") << "back in the world when switched on";
}

TEST_F(QueriesTest, QueriesSeeTransformsMovedSinceTheLastStep) {
    GameObject* piece = world.CreateGameObject("Piece");
    Box("Block", {0, 0, 10}, {1, 1, 1}, piece);
    Step();
    // Only the parent moves; the collider is on the child, which goes from z 10 to z 5. The near
    // face is then at 4.5, where a stale world would still answer 9.5.
    piece->transform().SetPosition({0, 0, -5});  // moved in Update, no step since
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
}

// Both colliders are 1 wide and centred on the runner, so their right faces are 0.5 from it. Each
// probe is a tiny sphere just inside the new face and outside the old one, so it finds them only
// if their places are current. After the written move the faces are at 0.9 and the probe at 0.85;
// after a step at velocity 10 they are at 1.1 and the probe at 1.05.
TEST_F(QueriesTest, QueriesFindCollidersRidingOnABodyWhereTheBodyIsNow) {
    GameObject* runner = Runner({0, 0, 0}, false);
    GameObject* volume = Box("Volume", {0, 0, 0}, {1, 1, 1}, runner);
    volume->GetComponent<BoxCollider>()->SetTrigger(true);
    Step(3);
    runner->transform().SetPosition({0.4f, 0, 0});  // a small move, well inside any slack
    const std::vector<std::string> riding{"Body", "Volume"};
    EXPECT_EQ(Names(Physics::OverlapSphere({0.85f, 0, 0}, 0.01f)), riding);
    Step();
    runner->GetComponent<Rigidbody>()->SetVelocity({10, 0, 0});
    Step();  // the body moves itself 0.2
    EXPECT_EQ(Names(Physics::OverlapSphere({1.05f, 0, 0}, 0.01f)), riding);
}

TEST_F(QueriesTest, BoundsFollowRotationAndWorldScale) {
    GameObject* parent = world.CreateGameObject("Parent");
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* g = Box("Box", {0, 0, 0}, {2, 1, 4}, parent);
    g->transform().SetLocalPosition({1, 0, 0});
    g->transform().SetLocalEulerAngles({0, 90, 0});
    g->GetComponent<BoxCollider>()->SetCenter({0, 0.5f, 0});
    // The quarter turn swaps x and z, making {2, 1, 4} into {4, 1, 2}, and the parent's scale
    // doubles that to {8, 2, 4}. The centre is the local x of 1 and the collider offset of 0.5 on
    // y, both doubled: {2, 1, 0}. The box therefore spans x -2 to 6 and y 0 to 2.
    const Bounds b = g->GetComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(b.center().x, 2, 1e-5f);
    EXPECT_NEAR(b.center().y, 1, 1e-5f);
    EXPECT_NEAR(b.size().x, 8, 1e-4f);
    EXPECT_NEAR(b.size().y, 2, 1e-4f);
    EXPECT_NEAR(b.size().z, 4, 1e-4f);
    EXPECT_TRUE(b.Contains({5.9f, 1.9f, 1.9f}));
    EXPECT_TRUE(b.Contains(b.max())) << "faces are inside";
    EXPECT_FALSE(b.Contains({6.1f, 1, 0}));
    // The runner rolls by halving its collider's height: the ray from above hits lower.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2, 1e-4f);
    // The scale also halves the collider's centre offset, so the box shrinks toward its bottom at
    // y 0 and its top drops from 2 to 1. No step runs in between; the ray has to see the new scale
    // at once.
    g->transform().SetLocalScale({1, 0.5f, 1});
    ASSERT_TRUE(Physics::Raycast({2, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1, 1e-4f);
}

}  // namespace

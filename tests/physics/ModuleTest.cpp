// The module around the system: layer names from content, the collision matrix from scene
// settings, scenes that name physics components, installing, and the debug outlines.
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "PhysicsFixture.h"
#include "engine/content/Assets.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Layers.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsModule.h"

using namespace fl;
using fltest::ContactLog;

namespace {

namespace fs = std::filesystem;

// Holds one test's files: made on construction, removed with everything in it on destruction. The
// process id and the current test's name form the path, so different tests and parallel test
// processes stay apart. Two instances in the same test would share one directory, and the first to
// go would delete the other's files. It must be built while a test runs, because
// current_test_info() is null otherwise.
struct TempDir {
    fs::path path =
        fs::temp_directory_path() / ("fl_physics_" + std::to_string(::getpid()) + "_" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
    // Creates missing parent folders first, so `name` may contain some, as in scenes/Level.json.
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is returned.
    fs::path Write(const std::string& name, const std::string& text) const {
        fs::create_directories((path / name).parent_path());
        std::ofstream(path / name) << text;
        return path / name;
    }
};

struct ModuleTest : fltest::PhysicsTest {
    void SetUp() override {
        // Layer names are shared by the whole process. Without the reset, a name added by one
        // test, such as Pickups on layer 12, would still be there in the next.
        Layers::ResetToDefaults();
        PhysicsLayers::Defaults defaults;
        ASSERT_EQ(PhysicsLayers::Load(Assets::ContentDir() / "physics" / "layers.json", defaults), "");
    }
    // The content directory is process-wide too, and one test points it at a TempDir that is
    // deleted when that test ends. Restoring it here also covers a test that stopped at a failed
    // ASSERT.
    void TearDown() override { Assets::SetContentDir(Assets::DefaultContentDir()); }
    // Drops a runner on a floor and says whether it landed.
    bool Lands(const char* runnerLayer, const char* floorLayer) {
        // The floor's top is at y 0.5 and the runner's 2-high box reaches 1 below its root, so a
        // landed runner rests near 1.5. One that falls through drops about 7 units in 60 steps
        // (1.2 s at 9.81) and ends near -5. The limit of 1 separates the two.
        GameObject* floor = Box("Floor", {0, 0, 0}, {4, 1, 4});
        floor->SetLayer(Layers::NameToLayer(floorLayer));
        GameObject* runner = Runner({0, 2, 0});
        runner->SetLayer(Layers::NameToLayer(runnerLayer));
        // Runner() puts the Rigidbody on the root and the box collider on this child, so both
        // objects need the layer.
        runner->transform().GetChild(0).gameObject().SetLayer(Layers::NameToLayer(runnerLayer));
        Step(60);
        const bool landed = runner->transform().position().y > 1;
        // Both objects go at once, so that a second call in the same test does not land on the
        // floor of the first.
        world.DestroyImmediate(floor);
        world.DestroyImmediate(runner);
        return landed;
    }
};

// The indices are those of the content's layers.json, which SetUp loads, so renumbering a layer
// there means changing this test too.
TEST_F(ModuleTest, ContentNamesTheGamesLayers) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("KVR-Terrain"), 8);
    EXPECT_EQ(Layers::NameToLayer("KVR-Barrier"), 9);
    EXPECT_EQ(Layers::NameToLayer("KVR-Hero"), 10);
    EXPECT_EQ(Layers::NameToLayer("KVR-Night"), 11);
}

TEST_F(ModuleTest, BadLayerEntriesAreNamedAndTheGoodOnesKept) {
    TempDir dir;
    // One good entry among four bad ones: a name already taken, an index out of range, the slot of
    // Default, and no index at all. The unknown name in ignoreCollisions must be reported in the
    // same string and must not stop gravity from being read.
    const fs::path file = dir.Write("layers.json", R"({"layers": [
        {"index": 12, "name": "Pickups"},
        {"index": 13, "name": "KVR-Hero"},
        {"index": 40, "name": "Far"},
        {"index": 0, "name": "Ground"},
        {"name": "NoIndex"}],
      "defaults": {"gravity": [0, -20, 0], "ignoreCollisions": [["Pickups", "Nowhere"]]}})");
    PhysicsLayers::Defaults defaults;
    const std::string error = PhysicsLayers::Load(file, defaults);
    EXPECT_EQ(Layers::NameToLayer("Pickups"), 12);
    for (const char* bit : {"'KVR-Hero' is already layer 10", "40 is outside", "layer 0 is already 'Default'",
                            "NoIndex", "unknown layer 'Nowhere'"})
        EXPECT_NE(error.find(bit), std::string::npos) << bit << " in: " << error;
    // The rejected entry asked for layer 13; the name stays on the layer it got in SetUp.
    EXPECT_EQ(Layers::NameToLayer("KVR-Hero"), 10);
    EXPECT_EQ(defaults.gravity.y, -20);
    EXPECT_NE(PhysicsLayers::Load(dir.path / "missing.json", defaults).find("cannot be read"),
              std::string::npos);
    EXPECT_NE(PhysicsLayers::Load(dir.Write("bad.json", "{not json"), defaults).find("not a JSON"),
              std::string::npos);
}

TEST_F(ModuleTest, SceneSettingsChooseWhichLayersCollide) {
    EXPECT_TRUE(Lands("KVR-Hero", "KVR-Terrain")) << "everything collides by default";
    const std::string error = physics.ApplySettings(
        Json::parse(R"({"ignoreCollisions": [["KVR-Hero", "KVR-Terrain"], ["KVR-Hero", "Nowhere"]]})"));
    EXPECT_NE(error.find("unknown layer 'Nowhere'"), std::string::npos) << error;
    EXPECT_FALSE(Lands("KVR-Hero", "KVR-Terrain")) << "the good pair still applies";
    EXPECT_TRUE(Lands("KVR-Hero", "KVR-Barrier"));
    EXPECT_FALSE(physics.layerCollisions().Collides(Layers::NameToLayer("KVR-Terrain"),
                                                    Layers::NameToLayer("KVR-Hero")))
        << "the matrix is symmetric";
    // Settings replace the previous matrix instead of adding to it, so the pair ignored above
    // collides again.
    EXPECT_EQ(physics.ApplySettings(Json::object()), "");
    EXPECT_TRUE(Lands("KVR-Hero", "KVR-Terrain")) << "a scene without a matrix gets the default again";
    EXPECT_NE(
        physics.ApplySettings(Json::parse(R"({"gravity": "down", "wind": 1})")).find("unknown key 'wind'"),
        std::string::npos);
}

TEST_F(ModuleTest, SceneFilesBuildCollidersAndBodiesAndSetPhysics) {
    TempDir dir;
    dir.Write("scenes/Level.json", R"({
      "settings": {"physics": {"gravity": [0, 0, 0]}},
      "objects": [
        {"name": "Floor", "layer": "KVR-Terrain", "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]},
        {"name": "Crate", "position": [0, 3, 0], "components": [
          {"type": "Rigidbody", "mass": 2, "freezeRotation": true},
          {"type": "SphereCollider", "radius": 0.25, "center": [0, 0.5, 0]},
          {"type": "CapsuleCollider", "height": 3, "direction": 2, "isTrigger": true}]}]})");
    // The directory has to be set and the component types registered before the load, which finds
    // the scene by name and builds components from their type strings.
    Assets::SetContentDir(dir.path);
    RegisterPhysicsComponents();
    ContentLoader::Install(world);
    ASSERT_EQ(world.LoadSceneNow("Level"), "");
    EXPECT_EQ(physics.gravity(), Vec3(0)) << "OnSceneLoaded read the scene's settings";
    GameObject* crate = world.Find("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_FLOAT_EQ(crate->GetComponent<SphereCollider>()->radius(), 0.25f);
    EXPECT_TRUE(crate->GetComponent<CapsuleCollider>()->isTrigger());
    EXPECT_FLOAT_EQ(crate->GetComponent<Rigidbody>()->mass(), 2);
    Step(20);
    EXPECT_FLOAT_EQ(crate->transform().position().y, 3) << "no gravity in this scene";
    RaycastHit hit;
    // The sphere's top is at 3 + 0.5 + 0.25 = 3.75. Ignoring triggers keeps the capsule on the
    // same object out of the answer.
    ASSERT_TRUE(
        Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, Physics::kAllLayers, hit, QueryTriggers::Ignore));
    EXPECT_NEAR(hit.point.y, 3.75f, 1e-4f);
    EXPECT_EQ(hit.collider, crate->GetComponent<SphereCollider>());
}

TEST_F(ModuleTest, InstallAddsOnePhysicsSystemAndDebugOutlinesFollowTheFlag) {
    World::Current().AddSystem(std::make_unique<System>());  // unrelated systems do not matter
    Box("Box", {0, 0, 0}, {1, 1, 1});
    Ball("Ball", {3, 0, 0}, 0.5f);
    std::vector<DebugLine> lines;
    EXPECT_FALSE(CollectPhysicsDebugLines(world, lines)) << "outlines are off without --physics-debug";
    EngineSettings config;
    config.physicsDebug = true;
    // The fixture has already added a PhysicsWorld, so this call must find that one and not add a
    // second.
    InstallPhysics(world, config);
    EXPECT_EQ(world.GetSystem<PhysicsWorld>(), &physics) << "installing twice keeps the one system";
    ASSERT_TRUE(CollectPhysicsDebugLines(world, lines));
    EXPECT_EQ(lines.size(), 12u + 3u * 16u) << "a box's edges and a sphere's three circles";
    // The point (1.5, 0, 0) lies midway between the shapes. The box's farthest corner is about
    // 2.12 away and the ball's far side 2.0, so a larger distance means an outline drawn in the
    // wrong place.
    for (const DebugLine& l : lines) EXPECT_LT(glm::length(l.from - Vec3(1.5f, 0, 0)), 2.6f);
}

// Does without the fixture, which adds the physics system before any object exists; here the
// colliders and the body come first, and installing has to pick them up.
TEST(PhysicsInstallTest, InstallingLateTakesInWhatIsAlreadyInTheScene) {
    World world;
    GameObject* floor = world.CreateGameObject("Floor");
    floor->AddComponent<BoxCollider>()->SetSize({4, 1, 4});
    GameObject* ball = world.CreateGameObject("Ball");
    ball->transform().SetPosition({0, 3, 0});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    InstallPhysics(world, EngineSettings{});
    // Two seconds in all; the fall from 3 to 1 takes about 0.64 s, which leaves time to settle.
    // Resting height is the floor's top, 0.5, plus the ball's radius of 0.5.
    for (int i = 0; i < 100; ++i) world.Tick(0.02);
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f) << "the ball fell and rests on the floor";
}

}  // namespace

// What the renderer decides without a GPU: batching, culling by layer, view and activity, the
// curved world's effect on culling, camera order and geometry, and the scene's render settings.
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "RenderTestKit.h"
#include "engine/content/Assets.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Layers.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/CurvedWorld.h"
#include "engine/render/NullBackend.h"
#include "tests/support/RenderTestStreet.h"

using namespace fl;

namespace {

// Builds small scenes, runs whole frames against a back-end that draws nothing, and reads the
// renderer's own statistics to see what was culled, batched and counted. The figures belong to the
// last frame, so each change to a scene needs another frame before it shows. Layer names, the
// ground probe and the content folder are shared beyond one scene, so the tests that change them
// put them back. A few tests look past the counts at camera geometry, shadow placement and
// settings read from scene files.
struct CountTest : ::testing::Test {
    fltest::RenderWorld scene{false};
    const RenderStats& Stats() { return scene.renderer->lastFrameStats(); }
};

}  // namespace

TEST_F(CountTest, StreetOfSixHundredBoxesTakesAFewInstancedDrawCalls) {
    test::RenderTestStreet::BuildScene(scene.world, 600, 3);
    scene.Frame();
    int boxes = 0;
    int64_t triangles = 0;
    for (const auto& e : MeshRenderer::All()) {
        // The comparison adds 1 for a mesh of 12 triangles and 0 otherwise; other meshes could
        // have 12 as well, so the check below asks for at least 600.
        boxes += e.item->mesh->triangleCount() == 12;
        triangles += e.item->mesh->triangleCount();
    }
    EXPECT_GE(boxes, 600);
    EXPECT_LE(Stats().drawCalls, 60);
    EXPECT_LE(Stats().drawCalls, 4) << "sky, boxes, road tiles: colours do not split batches";
    EXPECT_GT(Stats().objectsDrawn, 300) << "the part of the street in view";
    // The sum covers every renderer in the street, so culling can merely bring the drawn number
    // below it.
    EXPECT_LE(Stats().triangles, triangles);
    // The cast relies on the fixture's scene being made without GL, which gives it the null
    // back-end.
    auto& backend = static_cast<NullBackend&>(scene.renderer->backend());
    EXPECT_EQ(backend.drawCalls(), Stats().drawCalls) << "the null back-end saw every call";
}

TEST_F(CountTest, BatchesSplitByMeshTextureAndTransparencyNotByColour) {
    scene.AddCamera({0, 0, -10});
    // Ten boxes spaced 0.6 apart from x = -3 to 2.4, each in its own shade of red.
    for (int i = 0; i < 10; ++i)
        scene.AddMesh("builtin:box", {(i - 5) * 0.6f, 0, 0}, {0.5f, 0.5f, 0.5f}, {i / 10.0f, 0, 0, 1});
    scene.Frame();
    EXPECT_EQ(Stats().drawCalls, 1);
    // Ten boxes of 12 triangles each, all in one instanced call.
    EXPECT_EQ(Stats().triangles, 120);

    scene.AddMesh("builtin:sphere", {0, 2, 0}, {1, 1, 1}, {1, 1, 1, 1});
    MeshRenderer* textured = scene.AddMesh("builtin:box", {0, -2, 0}, {1, 1, 1}, {1, 1, 1, 1});
    textured->material.texture = std::make_shared<Texture>(Image(2, 2));
    scene.AddMesh("builtin:box", {2, -2, 0}, {1, 1, 1}, {1, 1, 1, 0.5f});  // alpha below 1: blended
    scene.Frame();
    // The ten plain boxes share one call, and the sphere, the textured box and the transparent box
    // need one each: 4 calls for 13 objects.
    EXPECT_EQ(Stats().drawCalls, 4);
    EXPECT_EQ(Stats().objectsDrawn, 13);
}

TEST_F(CountTest, OnlyEnabledRenderersOnActiveObjectsInTheMaskAndViewAreDrawn) {
    Camera* camera = scene.AddCamera({0, 0, -10});
    MeshRenderer* shown = scene.AddMesh("builtin:box", {0, 0, 0}, {1, 1, 1}, {1, 1, 1, 1});
    MeshRenderer* disabled = scene.AddMesh("builtin:box", {1, 0, 0}, {1, 1, 1}, {1, 1, 1, 1});
    MeshRenderer* inactive = scene.AddMesh("builtin:box", {-1, 0, 0}, {1, 1, 1}, {1, 1, 1, 1});
    scene.AddMesh("builtin:box", {0, 0, -20}, {1, 1, 1}, {1, 1, 1, 1});   // behind the camera
    scene.AddMesh("builtin:box", {0, 0, 2000}, {1, 1, 1}, {1, 1, 1, 1});  // beyond the far plane
    scene.AddMesh("builtin:box", {0, 1, 0}, {1, 1, 1}, {1, 1, 1, 1}, true, /*layer=*/5);
    disabled->SetEnabled(false);
    inactive->gameObject().SetActive(false);
    scene.Frame();
    // Left are the first box and the one on layer 5; the disabled, the inactive, the one behind
    // and the one too far away are out.
    EXPECT_EQ(Stats().objectsDrawn, 2);
    // A mask has one bit per layer, so this camera sees layer 5 and nothing else.
    camera->cullingMask = 1 << 5;
    scene.Frame();
    EXPECT_EQ(Stats().objectsDrawn, 1);
    // The name has to be defined before the camera can refer to it.
    Layers::Define(5, "Props");
    camera->cullingLayers = {"Default", "Props"};  // names replace the mask
    scene.Frame();
    // The mask still holds layer 5 alone, so the box on the default layer coming back shows that
    // the names decide.
    EXPECT_EQ(Stats().objectsDrawn, 2);
    scene.world.Destroy(&shown->gameObject());
    // Destruction is deferred, so the box may still be drawn in this frame; the second frame is
    // the one to count.
    scene.Frame();  // destroyed at the end of this frame
    scene.Frame();
    EXPECT_EQ(Stats().objectsDrawn, 1);
    // Layer names are shared by the whole process, so the definition must not leak into other
    // tests.
    Layers::ResetToDefaults();
}

TEST_F(CountTest, CullingSeesObjectsWhereTheBendPutsThem) {
    scene.AddCamera({0, 0, 0});
    // 40 m to the right at 100 m ahead: outside the view when straight; a bend of −4 brings it in.
    scene.AddMesh("builtin:box", {40, 0, 100}, {1, 1, 1}, {1, 1, 1, 1});
    scene.Frame();
    EXPECT_EQ(Stats().objectsDrawn, 0);
    auto* curve = scene.world.CreateGameObject("Curve")->AddComponent<CurvedWorld>();
    // At distance 100 the shift is -4 x 100 x 100 / 1000 = -40, which moves the box from x = 40 to
    // 0, straight ahead of the camera.
    curve->xBend = -4;
    scene.Frame();
    EXPECT_EQ(Stats().objectsDrawn, 1);
    const Vec3 offset = CurvedWorld::Offset(curve->values(), {40, 0, 100}, {0, 0, 0}, {0, 1});
    EXPECT_NEAR(offset.x, -40, 1e-3) << "x bend × distance² / 1000";
    // With no vertical bend set, the height stays as it is.
    EXPECT_EQ(offset.y, 0);
}

TEST_F(CountTest, CamerasDrawInDepthOrderAndMapPointsBothWays) {
    Camera* late = scene.AddCamera({0, 0, 0});
    Camera* early = scene.AddCamera({0, 0, 0});
    late->depth = 2;
    early->depth = -1;
    // The list follows depth, not creation: the camera made second has -1 and comes before the one
    // with 2.
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{early, late}));
    EXPECT_EQ(Camera::main(), early);
    // Drawing into a texture takes the camera out of the choice for main, although its depth is
    // still the lowest.
    early->targetTexture = Texture::CreateRenderTarget(32, 32);
    EXPECT_EQ(Camera::main(), late) << "the main camera draws to the screen";

    late->transform().SetPosition({1, 2, 3});
    late->transform().SetEulerAngles({10, 30, 0});
    const Vec3 world{4, 1, 20};
    const Vec3 screen = late->WorldToScreenPoint(world);
    const CameraRay ray = late->ScreenPointToRay({screen.x, screen.y});
    // Projects the world point onto the ray, giving the ray's nearest point. The two coincide if
    // the ray really passes through the point, so this checks both conversions against each other.
    const Vec3 back = ray.origin + ray.direction * glm::dot(world - ray.origin, ray.direction);
    EXPECT_NEAR(glm::length(back - world), 0, 1e-3);
    EXPECT_GT(screen.z, 0) << "in front of the camera";
    scene.Frame();
    // The camera that draws into a texture is counted too.
    EXPECT_EQ(Stats().cameras, 2);
}

TEST_F(CountTest, HeadlessReadBackGivesTheClearColour) {
    Camera* camera = scene.AddCamera({0, 0, 0}, {0, 0, 0}, CameraClear::SolidColor, {1, 0.5f, 0, 1});
    scene.Frame();
    const Image screen = scene.Screen();
    // A channel of 0.5 is 127.5 out of 255 and is rounded up to 128.
    EXPECT_EQ(screen.AtFromBottom(3, 3), (Rgba8{255, 128, 0, 255}));
    camera->targetTexture = Texture::CreateRenderTarget(10, 10);
    scene.Frame();
    // Asks for columns and rows 5 to 14 of a target that has 0 to 9. Pixel (0, 0) of the result is
    // (5, 5) in the target, while (9, 9) would be (14, 14), outside it.
    const Image part = scene.renderer->ReadPixels(camera->targetTexture.get(), 5, 5, 10, 10);
    EXPECT_EQ(part.AtFromBottom(0, 0), (Rgba8{255, 128, 0, 255}));
    EXPECT_EQ(part.AtFromBottom(9, 9), (Rgba8{0, 0, 0, 0})) << "outside the target";
}

TEST_F(CountTest, BlobShadowsFollowTheGroundProbeAndFade) {
    GameObject* g = scene.world.CreateGameObject("Runner");
    auto* shadow = g->AddComponent<BlobShadow>();
    shadow->radius = 1;
    shadow->strength = 0.8f;
    shadow->fadeHeight = 4;
    g->transform().SetPosition({2, 1, 3});
    Vec3 centre;
    float radius = 0, opacity = 0;
    ASSERT_TRUE(shadow->Place(centre, radius, opacity));
    // With no probe set the ground is at y = 0, straight below the object.
    EXPECT_EQ(centre, (Vec3{2, 0, 3}));
    // A height of 1 out of a fade height of 4 leaves three quarters of the strength: 0.8 x 0.75 =
    // 0.6.
    EXPECT_FLOAT_EQ(opacity, 0.8f * 0.75f);
    // The radius shrinks half as fast as the fade: a quarter of the way up it loses an eighth,
    // from 1 to 0.875.
    EXPECT_FLOAT_EQ(radius, 1 - 0.5f * 0.25f);
    BlobShadow::SetGroundProbe([](const Vec3&, float& groundY) {
        groundY = 0.5f;  // a train roof, say
        return true;
    });
    ASSERT_TRUE(shadow->Place(centre, radius, opacity));
    EXPECT_EQ(centre.y, 0.5f);
    g->transform().SetPosition({2, 5, 3});
    // Height counts from the probed ground: 5 - 0.5 = 4.5, which is more than 4.
    EXPECT_FALSE(shadow->Place(centre, radius, opacity)) << "higher than its fade height";
    BlobShadow::SetGroundProbe([](const Vec3&, float&) { return false; });
    g->transform().SetPosition({2, 1, 3});
    EXPECT_FALSE(shadow->Place(centre, radius, opacity)) << "no ground below: no shadow";
    // The probe is shared by all blob shadows, so the default has to be back before another test
    // places one.
    BlobShadow::SetGroundProbe(nullptr);
}

TEST_F(CountTest, TheStreetSceneFileBuildsTheTestPicture) {
    // Loading a file directly fills this list and leaves the world alone; the objects stay owned
    // here until they are adopted below.
    std::vector<std::unique_ptr<GameObject>> roots;
    Json settings;
    const std::string error = ContentLoader::LoadSceneFile(
        Assets::DefaultContentDir() / "render" / "street.json", roots, &settings);
    ASSERT_EQ(error, "");
    for (auto& root : roots) scene.world.Adopt(std::move(root));
    // The settings block is applied by hand, because this route does not go through the world's
    // own scene loading.
    scene.renderer->ApplySceneSettings(settings, "street");
    EXPECT_TRUE(scene.renderer->settings().fog);
    EXPECT_EQ(scene.renderer->settings().fogEnd, 190);
    EXPECT_EQ(CurvedWorld::Active().yBend, -1.2f);
    // 600 boxes and 3 x 34 = 102 tiles, so 702 children.
    EXPECT_EQ(scene.world.Find("Street")->children().size(), 600u + 3 * 34) << "600 boxes and the road tiles";
    scene.Frame();
    EXPECT_LE(Stats().drawCalls, 4);
}

TEST_F(CountTest, SceneFilesSetTheLookAndBuildRenderers) {
    const auto dir = std::filesystem::temp_directory_path() / ("fl_render_scene_test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "look.json") << R"({
      "settings": {"render": {"fog": true, "fogEnd": 80, "fogColor": "#336699", "heightFog": true}},
      "objects": [
        {"name": "Camera", "position": [0, 2, -5], "components": [{"type": "Camera", "depth": 1, "clearFlags": 1}]},
        {"name": "Box", "components": [{"type": "MeshRenderer", "mesh": "builtin:bevelbox?bevel=0.1",
          "material": {"color": "#ff8000", "floats": [{"name": "emission", "value": 0.5}]}}]}
      ]})";
    // The misspelt field tests how the loader treats a mistake in the settings of an otherwise
    // valid scene.
    std::ofstream(dir / "scenes" / "bad.json")
        << R"({"settings": {"render": {"fogg": true}}, "objects": []})";
    const auto saved = Assets::ContentDir();
    Assets::SetContentDir(dir);
    // Connects scene loading to this world, which LoadSceneNow below depends on.
    ContentLoader::Install(scene.world);
    ASSERT_EQ(scene.world.LoadSceneNow("look"), "");
    const RenderSettings& s = scene.renderer->settings();
    EXPECT_TRUE(s.fog);
    EXPECT_EQ(s.fogEnd, 80);
    EXPECT_TRUE(s.heightFog);
    // The blue part of #336699 is 0x99 = 153, and 153 / 255 = 0.6.
    EXPECT_NEAR(s.fogColor.b, 0.6f, 1e-3);
    ASSERT_EQ(Camera::AllCameras().size(), 1u);
    // The number 1 in the file stands for clearing to a solid colour.
    EXPECT_EQ(Camera::AllCameras()[0]->clearFlags, CameraClear::SolidColor);
    auto* box = scene.world.Find("Box")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(box && box->mesh);
    EXPECT_EQ(box->material.GetFloat(Material::kEmission), 0.5f);
    scene.Frame();
    EXPECT_EQ(Stats().objectsDrawn, 1);

    testing::internal::CaptureStderr();
    // A mistake in the settings does not stop the scene: loading still reports success, and the
    // complaint goes to stderr.
    ASSERT_EQ(scene.world.LoadSceneNow("bad"), "");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("fogg"), std::string::npos)
        << "the bad field is named";
    // Fog was on in the scene before, so finding it off shows that the settings went back to their
    // defaults instead of carrying over.
    EXPECT_FALSE(scene.renderer->settings().fog) << "a bad render block leaves the defaults";
    Assets::SetContentDir(saved);
    std::filesystem::remove_all(dir);
}

// What a screen pass hands over is drawn as it is: a command per run, never merged, counted apart
// from the cameras' draw calls.
TEST_F(CountTest, ScreenPassCommandsAreDrawnAsGivenAndCountedApart) {
    scene.AddCamera({0, 0, 0});
    Vertex2D quad[4];
    quad[1].position = {10, 0};
    quad[2].position = {10, 10};
    quad[3].position = {0, 10};
    // The same two triangles twice, so that two commands can each take six indices of their own.
    const uint32_t indices[12] = {0, 1, 2, 0, 2, 3, 0, 1, 2, 0, 2, 3};
    // The pass runs during Frame and refers to the local arrays, so they have to outlive that
    // call.
    scene.renderer->AddScreenPass(0, [&](DrawList2D& list, RenderBackend&) {
        // Command ranges are counted from the index returned here, so the second copy of the quad
        // begins at first + 6.
        const uint32_t first = list.AppendGeometry(quad, 4, indices, 12);
        list.AddCommand(nullptr, {}, first, 6);
        list.AddCommand(nullptr, {}, first + 6, 6);  // the same texture and clip: still its own
        list.AddCommand(nullptr, {}, first, 0);      // nothing to draw: no command
    });
    scene.Frame();
    EXPECT_EQ(Stats().screenPassDrawCalls, 2);
    EXPECT_EQ(Stats().drawCalls, 0) << "a camera clearing to a colour draws nothing itself";
    // The back-end counts every call whatever its source, so its 2 is the pass's two commands plus
    // none from the camera.
    EXPECT_EQ(static_cast<NullBackend&>(scene.renderer->backend()).drawCalls(), 2);
}

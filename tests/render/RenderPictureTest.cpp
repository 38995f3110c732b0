// Pictures the GL renderer draws, read back from the offscreen window or from render targets:
// colours where the objects stand, light, sky, fog, the curved-world bend, cameras and their layers,
// textures, shadows, transparency, screenshots and the stats overlay.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <string>

#include <cstdlib>
#include <filesystem>

#include "RenderTestKit.h"
#include "engine/anim/AnimModule.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/content/Assets.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/CurvedWorld.h"
#include "engine/render/Light.h"
#include "engine/render/RenderModule.h"
#include "tests/support/RenderTestStreet.h"

using namespace fl;
using fltest::FindColor;
using fltest::Near;

namespace {

// Gives each test its own world drawn by the GL renderer. Tests fill it through scene, call
// Frame() to draw, then read pixels back with Screen() or Centre(). The pixel positions written in
// the tests assume a 160 × 240 screen with rows counted from the bottom, so (80, 120) is the
// centre; another window size would break them.
struct PictureTest : ::testing::Test {
    void SetUp() override {
        FL_REQUIRE_GL();
        // Only the exact value "1" asks for the ES check. It guards against a run meant for OpenGL
        // ES quietly passing on a desktop context. A failed assertion in SetUp also keeps the test
        // body from running, so no test meets a null scene.
        if (const char* es = std::getenv("FL_GL_ES"); es && std::string(es) == "1") {
            ASSERT_TRUE(fltest::TestWindow()->isGles()) << "FL_GL_ES=1 asked for an OpenGL ES context";
        }
        scene = std::make_unique<fltest::RenderWorld>(true);
    }
    // Reads the whole screen back on every call, so it shows the latest Frame(). On a 160 × 240
    // screen it returns pixel (80, 120).
    Rgba8 Centre() {
        const Image image = scene->Screen();
        return image.AtFromBottom(image.width() / 2, image.height() / 2);
    }
    // The light is white, so intensity alone scales what it adds. Euler angles of zero make it
    // shine along +z, the way an unturned camera looks. The returned pointer belongs to the game
    // object, not to the caller.
    Light* AddLight(const Vec3& euler, float intensity) {
        GameObject* g = scene->world.CreateGameObject("Light");
        g->transform().SetEulerAngles(euler);
        auto* light = g->AddComponent<Light>();
        light->color = {1, 1, 1, 1};
        light->intensity = intensity;
        return light;
    }
    std::unique_ptr<fltest::RenderWorld> scene;
};

// Each channel is either 0 or 255, so the colours stay far apart and FindColor can tell the
// objects of a scene from one another.
constexpr Rgba8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};

}  // namespace

TEST_F(PictureTest, BoxesShowTheirColoursWhereTheyStandAndLightShadesThem) {
    scene->AddCamera({0, 0, -10});
    // The red and green boxes are unlit and keep their pure colours in spite of this ambient
    // light; only the two boxes with unlit=false are affected by it.
    scene->renderer->settings().ambientColor = {0.2f, 0.2f, 0.2f, 1};
    AddLight({0, 0, 0}, 1);  // shining along +z, straight onto the faces the camera sees
    scene->AddMesh("builtin:box", {0, 0, 0}, {2, 2, 2}, {1, 0, 0, 1});
    scene->AddMesh("builtin:box", {3, 0, 0}, {1, 1, 1}, {0, 1, 0, 1});
    scene->AddMesh("builtin:box", {-3, 0, 0}, {1, 1, 1}, {0, 0, 0.5f, 1}, /*unlit=*/false);
    // Mirrored by a negative scale: its faces wind the other way, and must still face out and be lit.
    scene->AddMesh("builtin:box", {0, 3, 0}, {-1, 1, 1}, {0.5f, 0, 0.5f, 1}, /*unlit=*/false);
    scene->Frame();
    const Image image = scene->Screen();

    EXPECT_TRUE(Near(image.AtFromBottom(80, 120), kRed, 2)) << "the red box fills the centre";
    const auto green = FindColor(image, kGreen);
    ASSERT_GT(green.count, 50);
    EXPECT_GT(green.centre.x, 120) << "world +x is the right of the picture";
    // Lit: albedo × (ambient 0.2 + light 1 × cos 0) = 0.5 × 1.2 = 0.6.
    const auto lit = FindColor(image, {0, 0, 153, 255}, 2);
    ASSERT_GT(lit.count, 50) << "the lit blue box is 0.6 bright";
    // A length of 1 at distance 1 covers about 208 pixels here, the scale behind the 104 pixels
    // worked out in the particle test. The near face of the blue box is 9.5 away, so its centre
    // lies 3 × 208 / 9.5 ≈ 66 pixels left of the middle, near x = 14.
    EXPECT_LT(lit.centre.x, 40);
    const auto mirrored = FindColor(image, {153, 0, 153, 255}, 2);
    ASSERT_GT(mirrored.count, 50) << "the mirrored box is drawn and lit like any other";
    EXPECT_GT(mirrored.centre.y, 160) << "world +y is the top of the picture";
}

TEST_F(PictureTest, SkyGradientRunsFromTheHorizonToTopAndBottomColours) {
    Camera* camera = scene->AddCamera({0, 0, 0}, {0, 0, 0}, CameraClear::Sky);
    camera->skyTop = {0, 0, 1, 1};
    camera->skyHorizon = {1, 1, 1, 1};
    camera->skyBottom = {1, 0, 0, 1};
    scene->Frame();
    const Image image = scene->Screen();
    for (int y : {8, 60, 120, 180, 232}) {
        // Half a pixel is added because a pixel's colour is computed at its centre. It matters
        // most at the horizon, where the square root below is steep: row 120 lies only half a
        // pixel above it, giving h ≈ 0.0024 and t ≈ 0.05, which already takes red from 255 down to
        // about 242.
        const CameraRay ray = camera->ScreenPointToRay({80.5f, y + 0.5f});
        const float h = ray.direction.y;
        const Color far = h >= 0 ? Color{0, 0, 1, 1} : Color{1, 0, 0, 1};
        const float t = std::sqrt(std::abs(h));
        // A blend from the white horizon to the far colour: 1 + (far − 1) × t is 1 at t = 0 and
        // equals far at t = 1. The expected values are worked out here on the CPU, so a change to
        // the sky's curve has to be made in this test as well.
        const Rgba8 expected =
            Rgba8::From({1 + (far.r - 1) * t, 1 + (far.g - 1) * t, 1 + (far.b - 1) * t, 1});
        EXPECT_TRUE(Near(image.AtFromBottom(80, y), expected, 3))
            << "row " << y << ": " << int(image.AtFromBottom(80, y).r) << ","
            << int(image.AtFromBottom(80, y).g) << "," << int(image.AtFromBottom(80, y).b) << " expected "
            << int(expected.r) << "," << int(expected.g) << "," << int(expected.b);
    }
}

TEST_F(PictureTest, DistanceFogBlendsTowardsTheFogColourAndHeightFogThickensLowAir) {
    scene->AddCamera({0, 0, 0});
    RenderSettings& s = scene->renderer->settings();
    s.fog = true;
    s.fogStart = 10;
    s.fogEnd = 30;
    s.fogColor = {0, 0, 1, 1};
    MeshRenderer* box = scene->AddMesh("builtin:box", {0, 0, 5.5f}, {1, 1, 1}, {1, 1, 1, 1});
    struct Case {
        float distance;  // to the face the camera sees
        Rgba8 expected;
        const char* what;
    };
    // Fog strength is (distance − 10) / (30 − 10), held between 0 and 1. At 20 that is 0.5, and
    // white mixed half and half with blue is (128, 128, 255). At 5 and at 60 the limits apply.
    const Case cases[] = {{5, kWhite, "before the fog starts"},
                          {20, {128, 128, 255, 255}, "half way into the fog"},
                          {60, kBlue, "beyond the fog's end"}};
    for (const Case& c : cases) {
        // Distances are measured to the near face, so the centre is moved back by half the size.
        // For distance 20 the box is 4 wide and centred at z = 22, which puts its face at exactly
        // 20.
        const float size = c.distance / 5;  // about the same size on screen
        box->transform().SetLocalScale(Vec3(size));
        box->transform().SetPosition({0, 0, c.distance + size / 2});
        scene->Frame();
        EXPECT_TRUE(Near(Centre(), c.expected, 3)) << c.what;
    }
    box->material.SetFloat(Material::kFog, 0);
    scene->Frame();
    EXPECT_TRUE(Near(Centre(), kWhite, 2)) << "a material with fog 0 ignores the fog";

    // Height fog only: at half the depth of the fog layer and beyond its full-strength distance.
    box->material.SetFloat(Material::kFog, 1);
    s.fog = false;
    s.heightFog = true;
    // The middle of the picture looks along y = 0, half way between top 5 and bottom −5, so the
    // height part is (5 − 0) / 10 = 0.5. The face at z = 20 lies beyond heightFogDistance, so
    // distance takes nothing away and the result is again half blue.
    s.heightFogTop = 5;
    s.heightFogBottom = -5;
    s.heightFogDensity = 1;
    s.heightFogDistance = 10;
    box->transform().SetLocalScale(Vec3(4));
    box->transform().SetPosition({0, 0, 22});
    scene->Frame();
    EXPECT_TRUE(Near(Centre(), {128, 128, 255, 255}, 3));
    s.heightFog = false;
    scene->Frame();
    EXPECT_TRUE(Near(Centre(), kWhite, 2)) << "height fog switched off";
}

TEST_F(PictureTest, CurvedWorldBendsFarObjectsAndLeavesNearOnesInPlace) {
    Camera* camera = scene->AddCamera({0, 0, 0});
    const Vec3 far{0, 0, 60};
    scene->AddMesh("builtin:box", far, {4, 4, 4}, {1, 0, 0, 1});
    // Stands below the line of sight so that it doesn't hide the far red box. All its coordinates
    // are smaller than the bias of 10 set further down, so the bend must leave it alone.
    scene->AddMesh("builtin:box", {0, -1.5f, 6}, {1, 1, 1}, {0, 1, 0, 1});
    scene->Frame();
    // Positions measured before any CurvedWorld exists; every later shift is taken relative to
    // these.
    const auto redStraight = FindColor(scene->Screen(), kRed),
               greenStraight = FindColor(scene->Screen(), kGreen);
    ASSERT_GT(redStraight.count, 20);
    ASSERT_GT(greenStraight.count, 20);

    auto* curve = scene->world.CreateGameObject("Curve")->AddComponent<CurvedWorld>();
    curve->xBias = 10;
    curve->yBias = 10;
    struct Case {
        float xBend, yBend;
        Vec2 sign;  // which way the far box must move on screen
    };
    for (const Case c :
         {Case{2, 0, {1, 0}}, Case{-2, 0, {-1, 0}}, Case{0, -2, {0, -1}}, Case{0, 2, {0, 1}}}) {
        curve->xBend = c.xBend;
        curve->yBend = c.yBend;
        scene->Frame();
        const Image image = scene->Screen();
        const auto red = FindColor(image, kRed);
        ASSERT_GT(red.count, 20) << "bend " << c.xBend << ", " << c.yBend;
        // The expected position comes from the CPU version of the bend, projected by the same
        // camera, so this compares the drawn picture with CurvedWorld::Offset in pixels.
        const Vec3 bent = far + CurvedWorld::Offset(curve->values(), far, {0, 0, 0}, {0, 1});
        const Vec2 expectedShift = Vec2(camera->WorldToScreenPoint(bent) - camera->WorldToScreenPoint(far));
        const Vec2 shift = red.centre - redStraight.centre;
        EXPECT_NEAR(shift.x, expectedShift.x, 3) << "bend " << c.xBend << ", " << c.yBend;
        EXPECT_NEAR(shift.y, expectedShift.y, 3) << "bend " << c.xBend << ", " << c.yBend;
        // Comparing with Offset alone would still pass if both sides bent the wrong way. sign is a
        // unit vector along one screen axis, so the dot product is the distance moved in the
        // required direction, and it must be more than 15 pixels.
        EXPECT_GT(glm::dot(shift, c.sign), 15) << "bend " << c.xBend << ", " << c.yBend;
        const auto green = FindColor(image, kGreen);
        EXPECT_NEAR(green.centre.x, greenStraight.centre.x, 0.5) << "within the bias nothing moves";
        EXPECT_NEAR(green.centre.y, greenStraight.centre.y, 0.5);
    }
    curve->gameObject().SetActive(false);
    scene->Frame();
    EXPECT_NEAR(FindColor(scene->Screen(), kRed).centre.x, redStraight.centre.x, 0.5)
        << "no enabled controller: a straight world";
}

TEST_F(PictureTest, CamerasDrawOnlyTheirLayersInDepthOrder) {
    // The boxes stand side by side and don't overlap on screen, so one that is absent was left out
    // by a mask or wiped by a clear, not hidden behind the other.
    scene->AddMesh("builtin:box", {-1.5f, 0, 6}, {1, 1, 1}, {1, 0, 0, 1}, true, /*layer=*/0);
    scene->AddMesh("builtin:box", {1.5f, 0, 6}, {1, 1, 1}, {0, 1, 0, 1}, true, /*layer=*/8);

    // Each into its own render target.
    Camera* a = scene->AddCamera({0, 0, 0});
    Camera* b = scene->AddCamera({0, 0, 0});
    // Bit n of the mask stands for layer n: 1 << 0 lets camera A see the red box, 1 << 8 lets
    // camera B see the green one.
    a->cullingMask = 1 << 0;
    b->cullingMask = 1 << 8;
    a->targetTexture = Texture::CreateRenderTarget(64, 64);
    b->targetTexture = Texture::CreateRenderTarget(64, 64);
    scene->Frame();
    const Image ia = scene->renderer->ReadPixels(a->targetTexture.get(), 0, 0, 64, 64);
    const Image ib = scene->renderer->ReadPixels(b->targetTexture.get(), 0, 0, 64, 64);
    EXPECT_GT(FindColor(ia, kRed).count, 20);
    EXPECT_EQ(FindColor(ia, kGreen).count, 0) << "layer 8 is not in camera A's mask";
    EXPECT_GT(FindColor(ib, kGreen).count, 20);
    EXPECT_EQ(FindColor(ib, kRed).count, 0);

    // On the screen: A clears and draws first, B (higher depth, clearing only depth) draws over it.
    a->targetTexture.reset();
    b->targetTexture.reset();
    b->depth = 1;
    // If B cleared colour too, it would wipe the red box that A has just drawn.
    b->clearFlags = CameraClear::DepthOnly;
    scene->Frame();
    EXPECT_GT(FindColor(scene->Screen(), kRed).count, 20);
    EXPECT_GT(FindColor(scene->Screen(), kGreen).count, 20);
    // The other way round, A's clear wipes what B drew.
    b->depth = -1;
    scene->Frame();
    EXPECT_GT(FindColor(scene->Screen(), kRed).count, 20);
    EXPECT_EQ(FindColor(scene->Screen(), kGreen).count, 0);
}

TEST_F(PictureTest, RenderTargetPixelsSurviveJpegRoundTrip) {
    Camera* camera = scene->AddCamera({0, 0, 0}, {0, 0, 0}, CameraClear::SolidColor, {0.2f, 0.6f, 0.9f, 1});
    // In a 120 × 160 target the box's near face, 2.5 away, covers roughly x 32 to 88 and y 52 to
    // 108. The corner (59, 79) of the part read back is therefore on the box, and (5, 5) is on the
    // background.
    camera->targetTexture = Texture::CreateRenderTarget(120, 160);
    scene->AddMesh("builtin:box", {0, 0, 3}, {1, 1, 1}, {1, 0.8f, 0.1f, 1});
    scene->Frame();
    // The lower-left 60 × 80 pixels, as the live picture of an online race takes them.
    const Image picture = scene->renderer->ReadPixels(camera->targetTexture.get(), 0, 0, 60, 80);
    ASSERT_EQ(picture.width(), 60);
    ASSERT_EQ(picture.height(), 80);
    EXPECT_TRUE(Near(picture.AtFromBottom(5, 5), Rgba8::From({0.2f, 0.6f, 0.9f, 1}), 1));
    EXPECT_TRUE(Near(picture.AtFromBottom(59, 79), Rgba8::From({1, 0.8f, 0.1f, 1}), 1))
        << "the box is at the top right";

    // The target is a texture like any other: a later camera shows it on a quad.
    camera->depth = -1;
    Camera* screen = scene->AddCamera({0, 0, -50});
    // At distance 10 a quad 20 wide covers about 416 pixels, more than the whole screen. Screen
    // pixel (10, 10) falls near texel (40, 38) of the target, just below the box, so the
    // background colour is expected there.
    scene->AddMesh("builtin:quad", {0, 0, -40}, {20, 20, 1}, {1, 1, 1, 1}, true, /*layer=*/3)
        ->material.texture = camera->targetTexture;
    screen->cullingMask = 1 << 3;
    // Leaves the quad out of the camera that draws into the texture on it; a target must not be
    // sampled while it is being rendered to.
    camera->cullingMask = ~(1 << 3);
    scene->Frame();
    EXPECT_TRUE(Near(scene->Screen().AtFromBottom(10, 10), Rgba8::From({0.2f, 0.6f, 0.9f, 1}), 2));

    const std::vector<uint8_t> jpeg = picture.EncodeJpeg(90);
    Image decoded;
    std::string error;
    ASSERT_TRUE(Image::Decode(jpeg, decoded, error)) << error;
    ASSERT_EQ(decoded.width(), 60);
    // JPEG is lossy, so the tolerances are wider than the 1 used for the raw pixels, and widest
    // for the point on the box.
    EXPECT_TRUE(Near(decoded.AtFromBottom(5, 5), picture.AtFromBottom(5, 5), 8));
    EXPECT_TRUE(Near(decoded.AtFromBottom(58, 78), picture.AtFromBottom(58, 78), 12));
}

TEST_F(PictureTest, TexturesAppearUprightWithBottomLeftOrigin) {
    Image checker(2, 2);
    checker.Set(0, 0, kRed);    // top left
    checker.Set(1, 0, kGreen);  // top right
    checker.Set(0, 1, kBlue);   // bottom left
    checker.Set(1, 1, kWhite);  // bottom right
    auto texture = std::make_shared<Texture>(checker);
    // With only two texels a side, linear filtering would smear the colours into each other across
    // the picture. Nearest keeps four flat areas.
    texture->filter = TextureFilter::Nearest;
    scene->AddCamera({0, 0, -2});
    // From 2 away the quad is about 416 pixels wide, so the screen shows only its middle. The four
    // texels meet at (80, 120) and each one fills a quarter of the screen, which is where the four
    // sample points lie.
    scene->AddMesh("builtin:quad", {0, 0, 0}, {4, 4, 1}, {1, 1, 1, 1})->material.texture = texture;
    scene->Frame();
    const Image image = scene->Screen();
    EXPECT_TRUE(Near(image.AtFromBottom(40, 180), kRed, 2)) << "top left";
    EXPECT_TRUE(Near(image.AtFromBottom(120, 180), kGreen, 2)) << "top right";
    EXPECT_TRUE(Near(image.AtFromBottom(40, 60), kBlue, 2)) << "bottom left";
    EXPECT_TRUE(Near(image.AtFromBottom(120, 60), kWhite, 2)) << "bottom right";
}

// Streamed textures (the UI's glyph atlas and pictures) hold what their owner wrote: a coverage
// texture reads as white with that alpha, rows go up from row 0 at v = 0, and a write of some rows
// changes only those. Drawn by a screen pass over a blue screen: the left half through a coverage
// texture in red, the right half through an RGBA one.
TEST_F(PictureTest, StreamedTexturesShowWhatTheirOwnerWrote) {
    scene->AddCamera({0, 0, 0}, {0, 0, 0}, CameraClear::SolidColor, {0, 0, 1, 1});
    auto coverage = Texture::CreateStreamed(1, 2, TextureFormat::Coverage8);
    auto rgba = Texture::CreateStreamed(1, 2, TextureFormat::Rgba8);
    coverage->filter = rgba->filter = TextureFilter::Nearest;
    uint8_t cover[2] = {255, 0};                                      // row 0 covered, row 1 clear
    const uint8_t colours[8] = {0, 255, 0, 255, 255, 255, 255, 255};  // row 0 green, row 1 white
    int firstRow = 0, rowCount = 2;
    // The pass stays registered and runs again in every Frame(). It captures the locals by
    // reference, so changing cover, firstRow and rowCount between frames decides what the next run
    // writes.
    scene->renderer->AddScreenPass(0, [&](DrawList2D& list, RenderBackend& backend) {
        // The pointer is to row 0 of the whole image, not to the first row written. In the second
        // frame cover[0] is 0 and cover[1] is 255, and the upper half turns red only if row 1 is
        // read from cover[1].
        if (rowCount > 0) backend.WriteTexture(coverage, cover, firstRow, rowCount);
        // Skipped in the second frame, where firstRow is 1, so the last check also shows that a
        // texture keeps its contents when nothing is written to it.
        if (firstRow == 0) backend.WriteTexture(rgba, colours, 0, 2);
        rowCount = 0;
        list.AddRect({0, 0}, {80, 240}, kRed, coverage);
        list.AddRect({80, 0}, {160, 240}, kWhite, rgba);
    });
    scene->Frame();
    Image image = scene->Screen();
    EXPECT_TRUE(Near(image.AtFromBottom(40, 60), kRed, 2)) << "covered: the colour of the vertices";
    EXPECT_TRUE(Near(image.AtFromBottom(40, 180), kBlue, 2)) << "not covered: what was under it";
    EXPECT_TRUE(Near(image.AtFromBottom(120, 60), kGreen, 2)) << "row 0 at the bottom";
    EXPECT_TRUE(Near(image.AtFromBottom(120, 180), kWhite, 2));

    cover[0] = 0;  // changed in memory, not written: the GPU keeps row 0 as it was
    cover[1] = 255;
    firstRow = 1;
    rowCount = 1;
    scene->Frame();
    image = scene->Screen();
    EXPECT_TRUE(Near(image.AtFromBottom(40, 180), kRed, 2)) << "the row written";
    EXPECT_TRUE(Near(image.AtFromBottom(40, 60), kRed, 2)) << "the row not written stays";
    EXPECT_TRUE(Near(image.AtFromBottom(120, 60), kGreen, 2));
}

TEST_F(PictureTest, BlobShadowDarkensTheGroundAndFadesWithHeight) {
    scene->AddCamera({0, 10, 0}, {90, 0, 0});  // looking straight down
    scene->AddMesh("builtin:plane", {0, 0, 0}, {30, 1, 30}, {1, 1, 1, 1});
    // The runner has no mesh, so the camera above sees the shadow on the ground and not the object
    // casting it.
    GameObject* runner = scene->world.CreateGameObject("Runner");
    runner->transform().SetPosition({0, 1, 0});
    auto* shadow = runner->AddComponent<BlobShadow>();
    shadow->radius = 2;
    shadow->strength = 0.5f;
    shadow->fadeHeight = 5;
    scene->Frame();
    // Opacity 0.5 × (1 − 1/5) right under the object; the ground away from it stays white.
    EXPECT_TRUE(Near(Centre(), Rgba8::From({0.6f, 0.6f, 0.6f, 1}), 3));
    EXPECT_TRUE(Near(scene->Screen().AtFromBottom(5, 5), kWhite, 1));
    // At height 6 the factor 1 − 6/5 would be negative; it has to stop at zero, or the ground
    // would no longer be plain white.
    runner->transform().SetPosition({0, 6, 0});
    scene->Frame();
    EXPECT_TRUE(Near(Centre(), kWhite, 1)) << "above its fade height the shadow is gone";
}

TEST_F(PictureTest, TransparentMaterialsBlendOverWhatIsBehindThem) {
    scene->AddCamera({0, 0, 0});
    MeshRenderer* glass = scene->AddMesh("builtin:quad", {0, 0, 3}, {3, 3, 1}, {1, 0, 0, 0.5f});
    glass->material.transparent = true;
    scene->AddMesh("builtin:box", {0, 0, 10}, {8, 8, 1}, {0, 0, 1, 1});  // made after, drawn before
    scene->Frame();
    // Half red over blue: 0.5 × red + 0.5 × blue gives (128, 0, 127). Drawn in the order of
    // creation, the glass would have had no blue beneath it to mix with.
    EXPECT_TRUE(Near(Centre(), {128, 0, 127, 255}, 3));
}

TEST_F(PictureTest, ParticlesAreCameraFacingSoftDotsAndCanAdd) {
    // Installs what the particle test needs from the animation module; the fixture itself sets up
    // only the render world.
    InstallAnimation(scene->world, EngineSettings{});
    scene->AddCamera({0, 0, 0}, {0, 30, 0});  // turned: billboards still face the camera
    // Placed and turned with the camera's own 30° rotation, so the blue box squarely fills the
    // view behind the dot.
    scene->AddMesh("builtin:box", Vec3(QuatFromEuler({0, 30, 0}) * Vec3{0, 0, 12}), {20, 20, 1}, {0, 0, 1, 1})
        ->gameObject()
        .transform()
        .SetEulerAngles({0, 30, 0});
    GameObject* g = scene->world.CreateGameObject("Sparks");
    g->transform().SetPosition(QuatFromEuler({0, 30, 0}) * Vec3{0, 0, 6});
    auto* sparks = g->AddComponent<ParticleSystem>();
    sparks->emissionRate = 0;
    // One burst at time 0 with a single particle. With no emission, no speed and a lifetime of 10
    // it stays alone at the centre of the view while the frames are drawn.
    sparks->bursts = {{0, 1}};
    sparks->startSpeed = {0, 0};
    sparks->startLifetime = {10, 10};
    sparks->startSize = {3, 3};
    sparks->startColor = sparks->endColor = {1, 0, 0, 1};
    sparks->Play();
    scene->Frame();
    scene->Frame();
    ASSERT_EQ(sparks->particles().size(), 1u);
    EXPECT_TRUE(Near(Centre(), kRed, 3)) << "the dot's middle is its full colour";
    const Image image = scene->Screen();
    // 3 m across at 6 m: about 104 pixels; near the corner of its square the dot is clear.
    EXPECT_TRUE(Near(image.AtFromBottom(80 + 45, 120 + 45), kBlue, 3)) << "round, not square";
    const Rgba8 between = image.AtFromBottom(80 + 25, 120);
    EXPECT_TRUE(between.r > 40 && between.r < 215 && between.b > 40) << "and it fades towards its edge";
    // The box is one object and the whole particle system is the other.
    EXPECT_EQ(scene->renderer->lastFrameStats().objectsDrawn, 2);
    sparks->additive = true;
    scene->Frame();
    // The centre was pure red when blended, because the dot's full alpha hid the box. Adding keeps
    // the blue: (255, 0, 0) + (0, 0, 255).
    EXPECT_TRUE(Near(Centre(), {255, 0, 255, 255}, 3)) << "added onto the blue behind";
}

TEST_F(PictureTest, StreakedParticlesDrawOutBehindTheirMotion) {
    InstallAnimation(scene->world, EngineSettings{});
    scene->AddCamera({0, 0, 0});
    GameObject* g = scene->world.CreateGameObject("Streak");
    g->transform().SetPosition({0, 0, 8});
    auto* streak = g->AddComponent<ParticleSystem>();
    streak->emissionRate = 0;
    streak->bursts = {{0, 1}};
    streak->direction = {1, 0, 0};
    streak->spreadAngle = 0;
    streak->startSpeed = {6, 6};
    streak->startLifetime = {10, 10};
    streak->startSize = {0.5f, 0.5f};
    streak->startColor = streak->endColor = {1, 0, 0, 1};
    // At 8 m, 3 m covers about 78 pixels while the 0.5 m thickness covers about 13. The ratio of 6
    // leaves room above the 4 required below.
    streak->velocityStretch = 0.5f;  // 3 m behind it at 6 m/s
    streak->Play();
    scene->Frame();
    scene->Frame();
    const Image image = scene->Screen();
    // Starts as an inside-out box. If no pixel is red enough, right stays below left and the
    // assertion after the loop reports a missing streak.
    int left = image.width(), right = -1, bottom = image.height(), top = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.AtFromBottom(x, y).r > 128) {
                left = std::min(left, x), right = std::max(right, x);
                bottom = std::min(bottom, y), top = std::max(top, y);
            }
    ASSERT_GE(right, left) << "the streak is drawn";
    EXPECT_GT(right - left, 4 * (top - bottom + 1)) << "drawn out along its motion across the view";
    // The particle moves towards +x and has hardly left the middle, so a tail on the correct side
    // puts the streak's centre left of x = 60. Drawn ahead of the particle, it would lie right of
    // the middle.
    EXPECT_LT((left + right) / 2, image.width() / 2 - 20) << "trailing behind the particle, near the middle";
}

TEST_F(PictureTest, ScreenshotWritesThePngOfTheScreen) {
    scene->AddCamera({0, 0, -10}, {0, 0, 0}, CameraClear::SolidColor, {0.1f, 0.2f, 0.3f, 1});
    scene->AddMesh("builtin:sphere", {0, 0, 0}, {3, 3, 3}, {1, 0, 0, 1});
    scene->Frame();
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("fl_render_screenshot_test-" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(SaveScreenshot(file.string(), &error)) << error;
    Image written;
    ASSERT_TRUE(Image::Load(file, written, error)) << error;
    // Removed before the expectations, so the file is gone even when one of them fails.
    std::filesystem::remove(file);
    EXPECT_EQ(written.width(), Screen::Width());
    EXPECT_EQ(written.height(), Screen::Height());
    // PNG is lossless and no frame is drawn in between, so the pixels must match exactly, with no
    // tolerance.
    EXPECT_EQ(written.pixels(), scene->Screen().pixels());
    EXPECT_TRUE(Near(written.AtFromBottom(80, 120), kRed, 2));
    EXPECT_TRUE(Near(written.AtFromBottom(2, 2), Rgba8::From({0.1f, 0.2f, 0.3f, 1}), 1));
}

TEST_F(PictureTest, F3TogglesTheStatsOverlay) {
    scene->AddCamera({0, 0, 0});
    scene->Frame();
    // Shows that the scene has no near-white pixels of its own, so any counted later come from the
    // overlay.
    EXPECT_EQ(FindColor(scene->Screen(), kWhite, 40).count, 0);
    // The same order as a real loop: begin the input frame, deliver the key, then tick the world.
    Input::BeginFrame();
    Input::KeyDown(Key::F3);
    scene->world.Tick(1.0 / 60);
    EXPECT_TRUE(scene->renderer->statsOverlayVisible());
    EXPECT_GT(FindColor(scene->Screen(), kWhite, 40).count, 30) << "white text in the corner";
    // The key is released and a frame passes before it goes down again, so the second KeyDown
    // counts as a new press and not as a key still held.
    Input::KeyUp(Key::F3);
    scene->Frame();
    Input::KeyDown(Key::F3);
    scene->world.Tick(1.0 / 60);
    EXPECT_FALSE(scene->renderer->statsOverlayVisible());
}

TEST_F(PictureTest, GlAndHeadlessCountTheSameDrawCallsAndTriangles) {
    test::RenderTestStreet::BuildScene(scene->world, 600, 7);
    scene->Frame();
    // Copied by value, as are the screen's width and height, because the renderer these numbers
    // come from is destroyed before the comparison.
    const RenderStats gl = scene->renderer->lastFrameStats();
    const int width = Screen::Width(), height = Screen::Height();
    // The GL world is gone before the headless one is made, so the two never exist together; they
    // would share the static Screen.
    scene.reset();
    fltest::RenderWorld headless(false);
    Screen::SetSize(width, height);  // the same picture, so the same objects in view
    // The same arguments as in the first build, so both renderers are given the same street.
    test::RenderTestStreet::BuildScene(headless.world, 600, 7);
    headless.Frame();
    const RenderStats null = headless.renderer->lastFrameStats();
    EXPECT_EQ(gl.drawCalls, null.drawCalls);
    EXPECT_EQ(gl.triangles, null.triangles);
    EXPECT_EQ(gl.objectsDrawn, null.objectsDrawn);
    // Confirms that the second run really used the null backend; otherwise the comparison could be
    // GL against itself.
    EXPECT_STREQ(headless.renderer->backend().name(), "null");
}

// Shared pieces of the renderer tests: one offscreen window for the whole test program (tests that
// need GL skip when none can be made), and small scene builders.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace fl {
class SdlPlatform;
}

namespace fltest {

// The program's window (160 × 240 pixels), made on first use; null when no GL context can be had,
// with the reason in `why`. Draws offscreen unless FL_TEST_VIDEO_DRIVER names another SDL driver.
fl::SdlPlatform* TestWindow(std::string* why = nullptr);

// Skips the current test, saying why, when there is no GL context.
#define FL_REQUIRE_GL()                                                                  \
    do {                                                                                 \
        std::string whyNoGl;                                                             \
        if (!fltest::TestWindow(&whyNoGl)) GTEST_SKIP() << "no GL context: " << whyNoGl; \
    } while (0)

// A world with a RenderSystem: GL into the test window, or the null back-end.
struct RenderWorld {
    explicit RenderWorld(bool gl);
    fl::World world;
    fl::RenderSystem* renderer = nullptr;

    fl::Camera* AddCamera(const fl::Vec3& position, const fl::Vec3& euler = {0, 0, 0},
                          fl::CameraClear clear = fl::CameraClear::SolidColor,
                          fl::Color background = {0, 0, 0, 1});
    fl::MeshRenderer* AddMesh(const std::string& mesh, const fl::Vec3& position, const fl::Vec3& scale,
                              fl::Color color, bool unlit = true, int layer = 0);
    // One frame drawn (and its input step run).
    void Frame();
    fl::Image Screen();
};

// Where pixels of one colour are: their count and centre (x from the left, y from the bottom).
struct ColorSpot {
    int count = 0;
    fl::Vec2 centre{0, 0};
};
ColorSpot FindColor(const fl::Image& image, fl::Rgba8 color, int tolerance = 6);
bool Near(fl::Rgba8 a, fl::Rgba8 b, int tolerance);

}  // namespace fltest

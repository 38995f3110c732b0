// A small program around the renderer: shows the test street in a window (or headless), replays an
// input script, writes a screenshot after --frames N. Until the game's own loop drives the window,
// this is how the renderer is looked at and timed by hand.
#include <chrono>
#include <cstdio>
#include <thread>

#include <cstring>
#include <string>

#include "engine/content/Assets.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Application.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/RenderTestStreet.h"

namespace {

// A default-constructed Options means a windowed run without end: frames = -1 is the "no limit"
// value that the loop in main tests with frames < 0. screenshotFile takes effect only together
// with a positive frame count, since the picture is taken on the frame whose number equals frames.
struct Options {
    bool headless = false;
    fl::WindowSettings window;
    int64_t frames = -1;
    std::string screenshotFile;
    std::string scriptFile;
};

// Fills o from left to right and returns false at the first argument it can't use, which may leave
// o partly changed. An option that needs a value but stands last fails hasValue and drops through
// to the final else. "--size 480x800" gives sscanf two matches and continues; "--size 480" gives
// one, so no later branch fits and the result is false.
bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--fullscreen")
            o.window.fullscreen = true;
        else if (a == "--size" && hasValue &&
                 std::sscanf(argv[++i], "%dx%d", &o.window.width, &o.window.height) == 2)
            continue;
        else if (a == "--frames" && hasValue)
            o.frames = std::atoll(argv[++i]);
        else if (a == "--screenshot" && hasValue)
            o.screenshotFile = argv[++i];
        else if (a == "--script" && hasValue)
            o.scriptFile = argv[++i];
        else
            return false;
    }
    return true;
}

}  // namespace

// Returns 2 for bad arguments or an input script that can't be installed, 1 when the window can't
// be created or the screenshot can't be written, and 0 otherwise.
int main(int argc, char** argv) {
    Options options;
    if (!ParseArgs(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--headless] [--fullscreen] [--size WxH] [--frames N] [--screenshot FILE] "
                     "[--script FILE]\n",
                     argv[0]);
        return 2;
    }
    // Both registrations come before the scene is read or built, so the component types are known
    // by then.
    fl::RegisterRenderComponents();
    fl::test::RegisterRenderTestStreet();
    std::unique_ptr<fl::Platform> platform;
    if (!options.headless) {
        std::string error;
        options.window.title = "Ferrolane renderer";
        auto window = fl::SdlPlatform::Create(options.window, error);
        if (!window) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::fprintf(stderr, "%s (%s)\n", window->contextDescription().c_str(), window->videoDriver());
        platform = std::move(window);
    } else {
        platform = std::make_unique<fl::HeadlessPlatform>(480, 800, 1.0 / 60);
    }
    int exitCode = 0;
    {
        // The world lives in this inner block because it was given a raw pointer to the platform:
        // it must be destroyed first, while the window still exists. The early return below keeps
        // the same order.
        fl::World world;
        fl::EngineSettings settings;
        settings.headless = options.headless;
        fl::InstallRender(world, settings, platform.get());
        std::string error;
        if (!fl::InstallInputScript(world, options.scriptFile, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        // The test street as the content folder has it (a scene file), or built in code without one.
        const auto sceneFile = fl::Assets::ContentDir() / "render" / "street.json";
        // The loaded roots are owned here until Adopt moves each one into the world; afterwards
        // the vector holds only null pointers.
        std::vector<std::unique_ptr<fl::GameObject>> roots;
        nlohmann::json settingsJson;
        error = fl::ContentLoader::LoadSceneFile(sceneFile, roots, &settingsJson);
        if (error.empty()) {
            for (auto& root : roots) world.Adopt(std::move(root));
            world.GetSystem<fl::RenderSystem>()->ApplySceneSettings(settingsJson, "street");
        } else {
            std::fprintf(stderr, "%s; building the street in code\n", error.c_str());
            fl::test::RenderTestStreet::BuildScene(world);
        }
        // Frames count from 1, so --frames 3 runs frames 1, 2 and 3 and the screenshot falls on
        // the last. With --frames 0 the body never runs.
        for (int64_t frame = 1; options.frames < 0 || frame <= options.frames; ++frame) {
            const double dt = platform->NextFrameSeconds();
            // A new input frame has to begin before events are pumped, so that this frame's events
            // land in it and Tick sees them.
            fl::Input::BeginFrame();
            if (!platform->PumpEvents(fl::Input::Sink())) break;
            world.Tick(dt);
            // Taken after Tick has drawn and before Swap, because the contents of a back buffer
            // are undefined once it has been swapped.
            if (frame == options.frames && !options.screenshotFile.empty()) {
                if (!fl::SaveScreenshot(options.screenshotFile, &error)) {
                    std::fprintf(stderr, "%s\n", error.c_str());
                    exitCode = 1;
                }
            }
            platform->Swap();
            platform->WaitForFrameEnd(60);
            if (fl::Application::IsQuitRequested()) break;
        }
        // A reference into the render system, so it has to be printed before the block ends and
        // the world goes away.
        const fl::RenderStats& s = world.GetSystem<fl::RenderSystem>()->lastFrameStats();
        std::fprintf(stderr,
                     "last frame: %d draw calls, %lld triangles, %d objects drawn, %.3f ms render cpu\n",
                     s.drawCalls, static_cast<long long>(s.triangles), s.objectsDrawn, s.cpuMs);
    }
    return exitCode;
}

// A small program around the renderer: shows the test street in a window (or headless), replays an
// input script, writes a screenshot after --frames N. Until the game's own loop drives the window,
// this is how the renderer is looked at and timed by hand.
#include <chrono>
#include <cstdio>
#include <thread>

#include <cstring>
#include <string>

#include "engine/app/Input.h"
#include "engine/app/InputScript.h"
#include "engine/content/Assets.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTestStreet.h"
#include "engine/render/Window.h"

namespace {

bool ParseArgs(int argc, char** argv, fl::AppConfig& c) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--headless")
            c.headless = true;
        else if (a == "--fullscreen")
            c.fullscreen = true;
        else if (a == "--size" && hasValue && std::sscanf(argv[++i], "%dx%d", &c.width, &c.height) == 2)
            continue;
        else if (a == "--frames" && hasValue)
            c.frames = std::atoll(argv[++i]);
        else if (a == "--screenshot" && hasValue)
            c.screenshotFile = argv[++i];
        else if (a == "--script" && hasValue)
            c.scriptFile = argv[++i];
        else
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    fl::AppConfig config;
    if (!ParseArgs(argc, argv, config)) {
        std::fprintf(stderr,
                     "usage: %s [--headless] [--fullscreen] [--size WxH] [--frames N] [--screenshot FILE] "
                     "[--script FILE]\n",
                     argv[0]);
        return 2;
    }
    fl::RegisterRenderComponents();
    std::unique_ptr<fl::Window> window;
    if (!config.headless) {
        std::string error;
        window = fl::Window::Create(config, error, "Ferrolane renderer");
        if (!window) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::fprintf(stderr, "%s (%s)\n", window->contextDescription().c_str(), window->videoDriver());
    } else {
        fl::Screen::SetSize(config.virtualWidth, config.virtualHeight);
    }
    int exitCode = 0;
    {
        fl::World world;
        fl::InstallRender(world, config, window.get());
        std::string error;
        if (!fl::InstallInputScript(world, config, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        // The test street as the content folder has it (a scene file), or built in code without one.
        const auto sceneFile = fl::Assets::ContentDir() / "render" / "street.json";
        std::vector<std::unique_ptr<fl::GameObject>> roots;
        nlohmann::json settings;
        error = fl::ContentLoader::LoadSceneFile(sceneFile, roots, &settings);
        if (error.empty()) {
            for (auto& root : roots) world.Adopt(std::move(root));
            world.GetSystem<fl::RenderSystem>()->ApplySceneSettings(settings, "street");
        } else {
            std::fprintf(stderr, "%s; building the street in code\n", error.c_str());
            fl::RenderTestStreet::BuildScene(world);
        }
        using Clock = std::chrono::steady_clock;
        const auto frameBudget = std::chrono::duration<double>(1.0 / 60);
        auto last = Clock::now();
        for (int64_t frame = 1; config.frames < 0 || frame <= config.frames; ++frame) {
            const auto start = Clock::now();
            fl::Input::BeginFrame();
            if (window && !window->PumpEvents()) break;
            const double dt =
                window ? std::chrono::duration<double>(start - last).count() : config.fixedFrameSeconds;
            last = start;
            world.Tick(dt);
            if (frame == config.frames && !config.screenshotFile.empty()) {
                if (!fl::SaveScreenshot(config.screenshotFile, &error)) {
                    std::fprintf(stderr, "%s\n", error.c_str());
                    exitCode = 1;
                }
            }
            if (window) {
                window->Swap();
                std::this_thread::sleep_until(start +
                                              std::chrono::duration_cast<Clock::duration>(frameBudget));
            }
            if (fl::Application::IsQuitRequested()) break;
        }
        const fl::RenderStats& s = world.GetSystem<fl::RenderSystem>()->lastFrameStats();
        std::fprintf(stderr,
                     "last frame: %d draw calls, %lld triangles, %d objects drawn, %.3f ms render cpu\n",
                     s.drawCalls, static_cast<long long>(s.triangles), s.objectsDrawn, s.cpuMs);
    }
    return exitCode;
}

// The main loop. The frame order inside World::Tick is written down in docs/frame-order.md.
#include "engine/app/App.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "engine/app/AllocCounter.h"
#include "engine/app/CommandLine.h"
#include "engine/app/Input.h"
#include "engine/app/RunStats.h"
#include "engine/content/Assets.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Screen.h"

namespace fl {

namespace {

extern "C" void OnSignal(int) { Application::Quit(); }

uint64_t SeedFromClock() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

struct Loop {
    const AppConfig& config;
    World& world;
    RunStats stats;

    // One frame: input is fed by the systems' OnFrameStart; returns false when the run should end.
    bool Frame(double frameSeconds) {
        const uint64_t allocBefore = AllocCounter::Count();
        const auto start = std::chrono::steady_clock::now();
        Input::BeginFrame();
        world.Tick(frameSeconds);
        const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        stats.AddFrame(total - world.lastRenderSeconds(), AllocCounter::Count() - allocBefore, 0);
        if (Application::IsQuitRequested()) return false;
        return config.frames < 0 || stats.frames() < config.frames;
    }

    void RunHeadless() {
        while (Frame(config.fixedFrameSeconds)) {
        }
    }
};

}  // namespace

int RunApp(int argc, const char* const* argv, const GameHooks& hooks) {
    CommandLineResult cli = ParseCommandLine(argc, argv);
    const std::string program = argc > 0 ? argv[0] : "game";
    if (cli.showHelp) {
        std::fputs(CommandLineHelp(program).c_str(), stdout);
        return 0;
    }
    if (!cli.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), cli.error.c_str());
        return 2;
    }
    const AppConfig& config = cli.config;
    if (!config.headless) {
        std::fprintf(stderr, "%s: this build runs headless only for now; pass --headless\n", program.c_str());
        return 2;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    Random::Seed(config.seed ? *config.seed : SeedFromClock());
    if (!config.dataDir.empty()) DataFolder::SetDataDir(config.dataDir);
    if (!config.contentDir.empty()) Assets::SetContentDir(config.contentDir);
    Screen::SetSize(config.virtualWidth, config.virtualHeight);

    int exitCode = 0;
    {
        World world;
        ContentLoader::Install(world);
        if (hooks.registerComponents) hooks.registerComponents();
        if (hooks.onWorldReady) hooks.onWorldReady(world, config);
        if (!hooks.firstScene.empty()) {
            std::string error = world.LoadSceneNow(hooks.firstScene);
            if (!error.empty()) return 1;  // the loader has said why
        }
        Loop loop{config, world, {}};
        loop.RunHeadless();

        if (!config.statsFile.empty()) {
            nlohmann::json stats = loop.stats.ToJson();
            stats["scene"] = world.activeSceneName();
            stats["objects"] = world.liveObjectCount();
            if (hooks.extendStats) hooks.extendStats(stats);
            std::string error;
            if (!RunStats::Write(config.statsFile, stats, error)) {
                std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
                exitCode = 1;
            }
        }
        if (hooks.onExit) hooks.onExit();
    }
    return exitCode;
}

}  // namespace fl

// The main loop. The frame order inside World::Tick is written down in docs/frame-order.md.
#include "engine/app/App.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "engine/anim/AnimModule.h"
#include "engine/app/AllocCounter.h"
#include "engine/app/CommandLine.h"
#include "engine/app/ErrorScreen.h"
#include "engine/app/RunStats.h"
#include "engine/audio/AudioModule.h"
#include "engine/content/Assets.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/net/NetSystem.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace fl {

namespace {

extern "C" void OnSignal(int) { Application::Quit(); }

uint64_t SeedFromClock() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

struct Loop {
    const AppConfig& config;
    World& world;
    Platform& platform;
    bool windowed;  // a window the player can close, as against a headless run
    RunStats stats;
    bool screenshotFailed = false;
    std::string screenshotError;
    std::string title;
    bool sceneFailed = false;  // a scene did not load: the run cannot go on and ends in failure

    // A scene that will not load leaves the game where it was (on the loading screen, say) with
    // nothing to go on to. Headless, the run stops (the loader has said why on stderr); a window
    // shows why until it is closed.
    bool SceneFailed() {
        if (sceneFailed || world.lastSceneError().empty()) return sceneFailed;
        sceneFailed = true;
        if (windowed)
            ShowErrorScreen(world, title + " has stopped",
                            "A scene could not be loaded:\n\n" + world.lastSceneError());
        return true;
    }

    // One frame; false when the run should end.
    bool Frame(double frameSeconds) {
        if (SceneFailed() && !windowed) return false;
        const uint64_t allocBefore = AllocCounter::Count();
        const auto start = std::chrono::steady_clock::now();
        Input::BeginFrame();
        const bool open = platform.PumpEvents(Input::Sink());
        world.Tick(frameSeconds);
        PlayerPrefs::SavePending();  // what another program's lock kept out of a Save
        const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto* render = world.GetSystem<RenderSystem>();
        const auto* ui = world.GetSystem<ui::UiSystem>();
        // The renderer counts the UI it draws as its screen pass; a UI without a renderer counts itself.
        const int drawCalls =
            render ? render->lastFrameStats().drawCalls + render->lastFrameStats().screenPassDrawCalls
                   : (ui ? ui->lastFrameStats().render.drawCalls : 0);
        stats.AddFrame(total - world.lastRenderSeconds(), AllocCounter::Count() - allocBefore, drawCalls);
        const bool last = config.frames >= 0 && stats.frames() >= config.frames;
        if (last && !config.screenshotFile.empty())
            screenshotFailed = !SaveScreenshot(config.screenshotFile, &screenshotError);
        platform.Swap();
        return open && !last && !Application::IsQuitRequested();
    }

    // One frame on the platform's clock; false when the run should end.
    bool Step() {
        const double dt = platform.NextFrameSeconds();
        if (platform.realTime()) Time::State().realtimeSinceStartup += dt;
        lastFrameSeconds = dt;
        return Frame(dt);
    }
    double lastFrameSeconds = 0;

    // Frames as long as the platform's clock says: real frame times capped at the target frame rate
    // (vertical sync stays off) in a window, the fixed frame time headless (in step with the wall
    // clock while something holds it there).
    void Run() {
        while (Step()) {
            platform.WaitForFrameEnd(Time::targetFrameRate());
            if (!platform.realTime()) Application::PaceFrame(lastFrameSeconds);  // while held to the wall clock
        }
    }
};

// The run statistics as --stats writes them (and the page's test hook reads them).
nlohmann::json StatsJson(const Loop& loop, const World& world, const GameHooks& hooks) {
    nlohmann::json stats = loop.stats.ToJson();
    stats["scene"] = world.activeSceneName();
    stats["objects"] = world.liveObjectCount();
    if (hooks.extendStats) hooks.extendStats(stats);
    return stats;
}

#if defined(__EMSCRIPTEN__)
// What the page's test hooks look at: the running loop, once it runs.
struct PageView {
    const Loop* loop = nullptr;
    const GameHooks* hooks = nullptr;
};
PageView& Page() {
    static PageView view;
    return view;
}
#endif

}  // namespace

void RegisterEngineComponents() {
    RegisterPhysicsComponents();
    RegisterRenderComponents();
    RegisterAnimComponents();
    RegisterAudioComponents();
    RegisterUiComponents();
}

// Systems run in the order they are added: input first, sound last.
bool InstallEngineSystems(World& world, const AppConfig& config, const Platform* platform,
                          std::string& error) {
    if (!InstallInputScript(world, config.scriptFile, error)) return false;
    InstallNet(world);  // answers reach the game at the start of the frame, like input
    InstallPhysics(world, config);
    InstallAnimation(world, config);
    InstallRender(world, config, platform);
    InstallUi(world, config);  // after the renderer: the UI draws on top
    InstallAudio(world, config);
    return true;
}

namespace {

// One run of the program: started, then its frames, then finished. Its parts live together (on the
// heap in the browser, whose frames are called after main has returned) and go in reverse order: the
// loop, the world, the platform the world's renderer drew on, the data folder's lock.
class AppRun {
  public:
    explicit AppRun(GameHooks gameHooks) : hooks(std::move(gameHooks)) {}

    // Up to the first frame: the exit code when the program ends here, nullopt to go on.
    std::optional<int> Start(int argc, const char* const* argv) {
        cli = ParseCommandLine(argc, argv, hooks.flags);
        program = argc > 0 ? argv[0] : "game";
        if (cli.showHelp) {
            std::fputs(CommandLineHelp(program, hooks.flags).c_str(), stdout);
            return 0;
        }
        if (!cli.error.empty()) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), cli.error.c_str());
            return 2;
        }
        const AppConfig& config = cli.config;
        // A script that cannot be read refuses the line like a bad option, before anything is touched.
        if (std::string why; !config.scriptFile.empty() && !InputScript::LoadFile(config.scriptFile, why)) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), why.c_str());
            return 2;
        }

        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        if (!config.dataDir.empty()) DataFolder::SetDataDir(config.dataDir);
        // One copy of the game per data folder, or each overwrites what the other gained. The kernel
        // drops the lock with the process, however it ends.
        if (std::string why; dataLock.Take(DataFolder::Path(), why) == FolderLock::Status::TakenByAnother) {
            std::fprintf(stderr,
                         "%s: %s (another copy of the game); close that one first, or give this one its own "
                         "folder with --data-dir\n",
                         program.c_str(), why.c_str());
            return 1;
        } else if (!why.empty()) {
            std::fprintf(stderr, "%s: %s; another copy on this data folder would not be noticed\n",
                         program.c_str(), why.c_str());
        }
        if (!config.contentDir.empty()) Assets::SetContentDir(config.contentDir);

        // The world first: the run state it owns (the random sequence, the screen the platform
        // sets, the clock) starts here.
        world = std::make_unique<World>();
        Random::Seed(config.seed ? *config.seed : SeedFromClock());
        if (!config.headless) {
            std::string error;
            WindowSettings window;
            window.title = hooks.title;
            window.width = config.width;
            window.height = config.height;
            window.fullscreen = config.fullscreen;
            window.vsync = Time::State().vSyncCount > 0;
            platform = SdlPlatform::Create(window, error);
            if (!platform) {
                std::fprintf(stderr, "%s: cannot open a window: %s (try --headless)\n", program.c_str(), error.c_str());
                return 1;
            }
        } else {
            platform = std::make_unique<HeadlessPlatform>(config.virtualWidth, config.virtualHeight,
                                                          config.fixedFrameSeconds);
        }
        ContentLoader::Install(*world);
        RegisterEngineComponents();
        if (hooks.registerComponents) hooks.registerComponents();
        std::string error;
        if (!InstallEngineSystems(*world, config, platform.get(), error)) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
            PlayerPrefs::CloseAtExit();  // what the loading scene saved before it failed is kept
            return 2;
        }
        if (hooks.onWorldReady) hooks.onWorldReady(*world, config);
        // A scene that does not load is reported by the loop (SceneFailed).
        if (!hooks.firstScene.empty()) world->LoadSceneNow(hooks.firstScene);
        loop = std::make_unique<Loop>(Loop{config, *world, *platform, !config.headless, {}, false, {}, hooks.title});
#if defined(__EMSCRIPTEN__)
        Page() = {loop.get(), &hooks};
#endif
        return std::nullopt;
    }

    Loop& frames() { return *loop; }

    // After the last frame: the exit code.
    int Finish() {
        const AppConfig& config = cli.config;
        int exitCode = loop->sceneFailed ? 1 : 0;
        // The picture asked for is the run's result: a run that could not write it failed.
        if (loop->screenshotFailed) {
            std::fprintf(stderr, "%s: screenshot %s not written: %s\n", program.c_str(),
                         config.screenshotFile.c_str(), loop->screenshotError.c_str());
            exitCode = 1;
        }
        std::string error;
        if (!config.statsFile.empty() && !RunStats::Write(config.statsFile, StatsJson(*loop, *world, hooks), error)) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
            exitCode = 1;
        }
        if (auto* script = world->GetSystem<InputScript>(); script && script->status() == InputScript::Status::Failed) {
            std::fprintf(stderr, "%s: the input script did not run to its end\n", program.c_str());
            exitCode = 1;
        }
        if (hooks.onExit) hooks.onExit();
#if defined(__EMSCRIPTEN__)
        Page() = {};
#endif
        loop.reset();
        world.reset();
        platform.reset();
        if (!PlayerPrefs::CloseAtExit()) exitCode = 1;  // stderr has said what was lost
        return exitCode;
    }

  private:
    GameHooks hooks;
    CommandLineResult cli;
    std::string program;
    FolderLock dataLock;
    std::unique_ptr<Platform> platform;  // outlives the world, whose renderer draws on its window
    std::unique_ptr<World> world;
    std::unique_ptr<Loop> loop;
};

}  // namespace

int RunApp(int argc, const char* const* argv, const GameHooks& hooks) {
#if defined(__EMSCRIPTEN__)
    // The browser calls each frame when it draws the page (requestAnimationFrame) after main has
    // returned: the run lives on the heap for the page's life. The frame times are the browser's,
    // the fixed steps inside them the same as on the desktop.
    auto* run = new AppRun(hooks);
    if (const auto code = run->Start(argc, argv)) {
        delete run;
        return *code;
    }
    emscripten_set_main_loop_arg(
        [](void* self) {
            auto* run = static_cast<AppRun*>(self);
            if (run->frames().Step()) return;
            emscripten_cancel_main_loop();
            run->Finish();
        },
        run, 0, 0);
    return 0;
#else
    AppRun run(hooks);
    if (const auto code = run.Start(argc, argv)) return *code;
    run.frames().Run();
    return run.Finish();
#endif
}

}  // namespace fl

#if defined(__EMSCRIPTEN__)
// The page's hooks for tests and tools (web/page.js wraps them as window.ferrolane).
extern "C" {

// A condition an input script could wait for: 1 true, 0 false, -1 no such condition.
EMSCRIPTEN_KEEPALIVE int fl_page_check(const char* name) {
    const auto value = fl::InputScript::Check(name);
    return value ? (*value ? 1 : 0) : -1;
}

// Where `tap @NAME` would press, in drawable pixels from the bottom-left corner, into xy[0..1]:
// 1, or 0 when there is no one such object on screen now.
EMSCRIPTEN_KEEPALIVE int fl_page_target(const char* name, float* xy) {
    fl::Vec2 point{0, 0};
    if (!fl::InputScript::FindTarget(name, point).empty()) return 0;
    xy[0] = point.x;
    xy[1] = point.y;
    return 1;
}

// The text an object shows (its path from the scene's root, "Dialogs/Missions/Box/Panel/Text"):
// "" when there is no such object active, or it has no text.
EMSCRIPTEN_KEEPALIVE const char* fl_page_text(const char* path) {
    static std::string text;
    text.clear();
    const fl::GameObject* object = fl::World::HasCurrent() ? fl::World::Current().Find(path) : nullptr;
    if (object && object->activeInHierarchy())
        if (const auto* label = object->GetComponent<fl::ui::Text>()) text = label->text;
    return text.c_str();
}

// The run statistics as --stats writes them, as JSON text ("{}" before the first frame).
EMSCRIPTEN_KEEPALIVE const char* fl_page_stats() {
    static std::string text;
    const fl::PageView& page = fl::Page();
    text = page.loop ? fl::StatsJson(*page.loop, page.loop->world, *page.hooks).dump() : "{}";
    return text.c_str();
}

}  // extern "C"
#endif

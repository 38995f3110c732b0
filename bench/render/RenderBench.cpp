// The renderer on the test street of 600 boxes: draw calls, triangles and objects drawn per frame,
// the CPU milliseconds of the renderer's frame with the counting (headless) back-end, and heap
// allocations per steady frame; then the same street drawn by GL into an offscreen window (llvmpipe
// on machines without a GPU), timed to the end of the GPU's work.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/app/AllocCounter.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/RenderTestStreet.h"

namespace {

void Report(benchmark::State& state, const fl::RenderStats& s, double renderMs, int64_t frames,
            uint64_t allocs) {
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["objectsDrawn"] = s.objectsDrawn;
    state.counters["renderCpuMs"] = renderMs / static_cast<double>(frames);
    state.counters["allocsPerFrame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}

void BM_StreetHeadless(benchmark::State& state) {
    fl::RegisterRenderComponents();
    fl::test::RegisterRenderTestStreet();
    fl::Screen::SetSize(480, 800);
    fl::World world;
    fl::EngineSettings config;
    config.headless = true;
    fl::InstallRender(world, config, nullptr);
    fl::test::RenderTestStreet::BuildScene(world, static_cast<int>(state.range(0)), 1);
    auto* renderer = world.GetSystem<fl::RenderSystem>();
    for (int i = 0; i < 3; ++i) world.Tick(1.0 / 60);  // warm the scratch lists
    double renderMs = 0;
    int64_t frames = 0;
    uint64_t allocs = 0;
    // Only the renderer's own frame: the rest of World::Tick is the core's cost, measured elsewhere.
    for (auto _ : state) {
        const uint64_t before = fl::AllocCounter::Count();
        renderer->OnRender();
        allocs += fl::AllocCounter::Count() - before;
        renderMs += renderer->lastFrameStats().cpuMs;
        ++frames;
    }
    Report(state, renderer->lastFrameStats(), renderMs, frames, allocs);
}
BENCHMARK(BM_StreetHeadless)->Arg(600)->Arg(2400)->Unit(benchmark::kMicrosecond);

void BM_StreetGl(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER",
           std::getenv("FL_BENCH_VIDEO_DRIVER") ? std::getenv("FL_BENCH_VIDEO_DRIVER") : "offscreen", 1);
    fl::RegisterRenderComponents();
    fl::test::RegisterRenderTestStreet();
    fl::EngineSettings config;
    fl::WindowSettings settings;  // the game's 540 × 960 window
    settings.title = "bench";
    std::string error;
    auto window = fl::SdlPlatform::Create(settings, error);
    if (!window) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    {
        fl::World world;
        fl::InstallRender(world, config, window.get());
        fl::test::RenderTestStreet::BuildScene(world, 600, 1);
        auto* renderer = world.GetSystem<fl::RenderSystem>();
        auto& gl = renderer->backend();
        for (int i = 0; i < 3; ++i) world.Tick(1.0 / 60);
        double renderMs = 0;
        int64_t frames = 0;
        uint64_t allocs = 0;
        for (auto _ : state) {
            const uint64_t before = fl::AllocCounter::Count();
            fl::Input::BeginFrame();
            world.Tick(1.0 / 60);
            gl.Finish();
            allocs += fl::AllocCounter::Count() - before;
            renderMs += renderer->lastFrameStats().cpuMs;
            ++frames;
            window->Swap();
        }
        Report(state, renderer->lastFrameStats(), renderMs, frames, allocs);
        state.SetLabel(window->contextDescription());
    }
}
BENCHMARK(BM_StreetGl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

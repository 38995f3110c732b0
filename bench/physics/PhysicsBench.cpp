// One fixed step of physics with the track the game streams: 12 pieces moving toward the runner
// every step and chained again ahead once passed, 600 static box colliders on them, 150 pick-up
// triggers, and one dynamic runner (body collider plus trigger volume) resting on the floor.
// Reports microseconds per step and heap allocations per step, both through operator new (replaced
// below to count) and through Bullet's own allocator.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletAllocations.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {
std::atomic<uint64_t> gNewCalls{0};

void* Allocate(std::size_t size, std::size_t align = 0) {
    gNewCalls.fetch_add(1, std::memory_order_relaxed);
    void* p =
        align ? std::aligned_alloc(align, (size + align - 1) / align * align) : std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return Allocate(size, std::size_t(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return Allocate(size, std::size_t(a));
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

constexpr int kPieces = 12;
constexpr float kPieceLength = 40;
constexpr float kSpeed = 12;  // units per second, a brisk run
constexpr float kStep = 0.02f;

fl::GameObject* AddBox(fl::World& world, fl::GameObject* parent, const fl::Vec3& at, const fl::Vec3& size,
                       bool trigger = false) {
    fl::GameObject* g = world.CreateGameObject("Box", parent);
    g->transform().SetLocalPosition(at);
    auto* box = g->AddComponent<fl::BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return g;
}

// 50 boxes and 12 or 13 triggers per piece: three lanes of floor tiles, side walls, barriers in
// the outer lanes and coins in all three.
void BuildPiece(fl::World& world, fl::GameObject* piece, int index) {
    for (int tile = 0; tile < 8; ++tile) {
        const float z = -kPieceLength / 2 + 2.5f + tile * 5.0f;
        for (int lane = -1; lane <= 1; ++lane) AddBox(world, piece, {lane * 3.0f, -0.5f, z}, {3, 1, 5});
        AddBox(world, piece, {-5, 1, z}, {1, 3, 5});
        AddBox(world, piece, {5, 1, z}, {1, 3, 5});
    }
    for (int b = 0; b < 10; ++b)
        AddBox(world, piece, {(b % 2 ? 3.0f : -3.0f), 0.75f, -kPieceLength / 2 + 2 + b * 4.0f},
               {2.5f, 1.5f, 0.5f});
    const int coins = index < 6 ? 13 : 12;
    for (int c = 0; c < coins; ++c)
        AddBox(world, piece, {float(c % 3 - 1) * 3.0f, 1, -kPieceLength / 2 + 1.5f + c * 3.0f},
               {0.6f, 0.6f, 0.2f}, true);
}

struct Track {
    fl::World world;
    fl::PhysicsWorld& physics = world.AddSystem(std::make_unique<fl::PhysicsWorld>());
    std::vector<fl::GameObject*> pieces;
    fl::GameObject* runner = nullptr;

    Track() {
        for (int p = 0; p < kPieces; ++p) {
            fl::GameObject* piece = world.CreateGameObject("Piece");
            piece->transform().SetPosition({0, 0, p * kPieceLength});
            BuildPiece(world, piece, p);
            pieces.push_back(piece);
        }
        runner = world.CreateGameObject("Runner");
        runner->transform().SetPosition({0, 1.0f, 0});
        auto* body = runner->AddComponent<fl::Rigidbody>();
        body->SetFreezeRotation(true);
        fl::GameObject* shape = world.CreateGameObject("Body", runner);
        shape->AddComponent<fl::BoxCollider>()->SetSize({1, 2, 1});
        AddBox(world, runner, {0, 0, 0}, {1.2f, 2.2f, 1.2f}, true);
        // Settle the runner and run the track round a few times so every pool is warm.
        for (int i = 0; i < 600; ++i) Step();
    }

    // What the track controller does each step, then the physics step itself.
    void MoveTrack() {
        for (fl::GameObject* piece : pieces) {
            fl::Vec3 p = piece->transform().position();
            p.z -= kSpeed * kStep;
            if (p.z < -kPieceLength) p.z += kPieces * kPieceLength;  // chained again ahead
            piece->transform().SetPosition(p);
        }
    }
    void Step() {
        MoveTrack();
        physics.OnPhysicsStep(kStep);
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    const uint64_t beforeBuild = gNewCalls.load() + fl::BulletAllocations::Count();
    Track track;
    // Shows the counters are live: building the track allocates plenty.
    state.counters["allocsToBuild"] = double(gNewCalls.load() + fl::BulletAllocations::Count() - beforeBuild);
    uint64_t newCalls = 0, bulletCalls = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        const uint64_t news = gNewCalls.load(), bullets = fl::BulletAllocations::Count();
        track.Step();
        newCalls += gNewCalls.load() - news;
        bulletCalls += fl::BulletAllocations::Count() - bullets;
        ++steps;
    }
    state.counters["colliders"] = double(track.physics.colliderCount());
    state.counters["touchingPairs"] = double(track.physics.touchingPairCount());
    state.counters["newPerStep"] = double(newCalls) / double(steps);
    state.counters["bulletAllocsPerStep"] = double(bulletCalls) / double(steps);
    state.counters["runnerY"] = track.runner->transform().position().y;
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same step with the track standing still: what the step costs when nothing has to be synced.
void BM_PhysicsStepTrackStill(benchmark::State& state) {
    Track track;
    for (auto _ : state) track.physics.OnPhysicsStep(kStep);
}
BENCHMARK(BM_PhysicsStepTrackStill)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    fl::BulletAllocations::StartCounting();  // before any Bullet object exists
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

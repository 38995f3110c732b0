// Saves per second of the preference store: each iteration changes one entry (or one checked pair)
// and commits it, as every save operation of the game does. The file lives in $FL_BENCH_DIR, else
// the temporary folder: put it on the disk the game uses, a RAM disk makes syncs free.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/prefs/PrefStore.h"

namespace {

// A fresh folder for one benchmark run, removed afterwards.
class BenchFolder {
  public:
    BenchFolder() {
        const char* base = std::getenv("FL_BENCH_DIR");
        std::string pattern =
            ((base != nullptr ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
             "ferrolane-bench-XXXXXX")
                .string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

fl::PrefStore::Durability DurabilityOf(const benchmark::State& state) {
    return state.range(0) == 0 ? fl::PrefStore::Durability::Full : fl::PrefStore::Durability::Normal;
}

// A store holding what a player's store holds after a while: about 70 entries.
void Fill(fl::PrefStore& store) {
    for (int i = 0; i < 35; ++i) {
        store.SetString("Entry" + std::to_string(i), std::to_string(i * 1000));
        store.SetString("Entry" + std::to_string(i) + "mh", "k3Y9zQ" + std::to_string(i));
    }
    store.Save();
}

void BM_SaveOneString(benchmark::State& state) {
    BenchFolder folder;
    fl::PrefStore store(folder.path / "preferences.sqlite", DurabilityOf(state));
    Fill(store);
    int coins = 0;
    for (auto _ : state) {
        store.SetString("SaveCoin", std::to_string(++coins));
        if (!store.Save()) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) == 0 ? "synchronous=FULL (the game's)" : "synchronous=NORMAL");
}
BENCHMARK(BM_SaveOneString)->Arg(0)->Arg(1)->UseRealTime();

void BM_SaveOneInt(benchmark::State& state) {
    BenchFolder folder;
    fl::PrefStore store(folder.path / "preferences.sqlite", DurabilityOf(state));
    Fill(store);
    int launches = 0;
    for (auto _ : state) {
        store.SetInt("SaveTotalUseGame", ++launches);
        if (!store.Save()) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveOneInt)->Arg(0)->UseRealTime();

// One protected entry: the plain value and its check copy in the same transaction.
void BM_SaveCheckedPair(benchmark::State& state) {
    BenchFolder folder;
    fl::PrefStore store(folder.path / "preferences.sqlite", DurabilityOf(state));
    Fill(store);
    int coins = 0;
    for (auto _ : state) {
        const std::string value = std::to_string(++coins);
        store.SetString("SaveCoin", value);
        store.SetString("SaveCoinmh", value + "x");
        if (!store.Save()) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveCheckedPair)->Arg(0)->UseRealTime();

// Opening a store of about 70 entries: integrity check and reading every entry, once per launch.
void BM_OpenStore(benchmark::State& state) {
    BenchFolder folder;
    const auto file = folder.path / "preferences.sqlite";
    {
        fl::PrefStore store(file);
        Fill(store);
    }
    for (auto _ : state) {
        fl::PrefStore store(file);
        benchmark::DoNotOptimize(store.HasKey("Entry3"));
    }
}
BENCHMARK(BM_OpenStore)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

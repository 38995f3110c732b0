// Run statistics: fixed rings so recording a frame never allocates.
#include "engine/app/RunStats.h"

#include <sys/resource.h>

#include <algorithm>

#include "engine/platform/AtomicFile.h"

namespace fl {

// Keeps per-frame figures in rings allocated once here and turns them into a JSON summary.
// AddFrame overwrites the oldest slot once a ring is full; the readers use only the slots filled
// so far, and none of them depends on frame order.
RunStats::RunStats() : simMs_(kSimSamples), allocs_(kAllocWindow), drawCalls_(kAllocWindow) {}

void RunStats::AddFrame(double simSeconds, uint64_t allocations, int drawCalls) {
    // `frames_` counts the whole run and the modulo picks the slot: frame 8192 lands in slot 0
    // here and in slot 92 of the 300-slot rings.
    simMs_[frames_ % kSimSamples] = static_cast<float>(simSeconds * 1000.0);
    allocs_[frames_ % kAllocWindow] = static_cast<uint32_t>(allocations);
    drawCalls_[frames_ % kAllocWindow] = drawCalls;
    ++frames_;
}

double RunStats::Percentile(double q) const {
    const size_t n = static_cast<size_t>(std::min<int64_t>(frames_, kSimSamples));
    if (n == 0) return 0;
    // nth_element reorders its input, so it works on a copy and the ring stays intact.
    sorted_.assign(simMs_.begin(), simMs_.begin() + static_cast<std::ptrdiff_t>(n));
    // Nearest rank: with 300 samples, 0.99 gives 296.01 + 0.5, so index 296.
    const size_t k = std::min(n - 1, static_cast<size_t>(q * static_cast<double>(n - 1) + 0.5));
    std::nth_element(sorted_.begin(), sorted_.begin() + static_cast<std::ptrdiff_t>(k), sorted_.end());
    return sorted_[k];
}

double RunStats::AllocsPerFrame() const {
    const size_t n = static_cast<size_t>(std::min<int64_t>(frames_, kAllocWindow));
    if (n == 0) return 0;
    uint64_t sum = 0;
    for (size_t i = 0; i < n; ++i) sum += allocs_[i];
    return static_cast<double>(sum) / static_cast<double>(n);
}

double RunStats::PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

nlohmann::json RunStats::ToJson() const {
    const size_t n = static_cast<size_t>(std::min<int64_t>(frames_, kAllocWindow));
    double draws = 0;
    for (size_t i = 0; i < n; ++i) draws += drawCalls_[i];
    // The JSON library reads a braced list of string-keyed pairs as an object.
    return {
        {"frames", frames_},
        {"simMsMedian", SimMsMedian()},
        {"simMsP99", SimMsP99()},
        {"allocsPerFrame", AllocsPerFrame()},
        {"peakRssMb", PeakRssMb()},
        {"drawCallsPerFrame", n ? draws / static_cast<double>(n) : 0.0},
    };
}

bool RunStats::Write(const std::string& path, const nlohmann::json& stats, std::string& error) {
    // Readable by others like any file the user writes; the temporary file never outlives a failure.
    return AtomicFile::Write(path, stats.dump(2) + "\n", error, 0666);
}

}  // namespace fl

// Per-frame measurements of a run, written as JSON at exit (--stats): simulation time per frame,
// heap allocations per frame, peak memory, draw calls.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fl {

class RunStats {
public:
    RunStats();
    // One frame: simulation seconds (the frame without drawing), allocations made in it, draw calls.
    void AddFrame(double simSeconds, uint64_t allocations, int drawCalls);
    int64_t frames() const { return frames_; }
    double SimMsMedian() const { return Percentile(0.5); }
    double SimMsP99() const { return Percentile(0.99); }
    double AllocsPerFrame() const;  // mean over the last 300 frames
    static double PeakRssMb();
    nlohmann::json ToJson() const;
    // Writes the JSON atomically (a temporary file of this process, renamed over `path`); false and a
    // message on failure, with nothing left behind.
    static bool Write(const std::string& path, const nlohmann::json& stats, std::string& error);

private:
    double Percentile(double q) const;
    static constexpr size_t kSimSamples = 8192;
    static constexpr size_t kAllocWindow = 300;
    std::vector<float> simMs_;
    std::vector<uint32_t> allocs_;
    std::vector<int> drawCalls_;
    int64_t frames_ = 0;
    mutable std::vector<float> sorted_;
};

}  // namespace fl

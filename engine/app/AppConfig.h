// What the command line asks of a run: the settings the engine's modules read, and what the app
// itself does with the run (window, frames, files).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/EngineSettings.h"

namespace fl {

struct AppConfig : EngineSettings {
    int width = 540, height = 960;   // window size in screen points
    int virtualWidth = 480, virtualHeight = 800;  // headless screen (--size sets it too)
    bool fullscreen = false;
    double fixedFrameSeconds = 1.0 / 60;  // headless frame time
    int64_t frames = -1;             // exit after this many frames (-1: run until closed)
    std::optional<uint64_t> seed;
    std::string dataDir;             // empty: the platform's data folder
    std::string contentDir;          // empty: the default content folder
    std::string statsFile;
    std::string screenshotFile;      // written after `frames` frames
    std::string scriptFile;          // timed input to replay
};

}  // namespace fl

// What the renderer did in one frame.
#pragma once

#include <cstdint>

namespace fl {

struct RenderStats {
    int drawCalls = 0;            // cameras (sky and batches) and the stats overlay
    int screenPassDrawCalls = 0;  // the screen passes' (the UI's)
    int64_t triangles = 0;
    int objectsDrawn = 0;  // instances drawn, over every camera
    int cameras = 0;
    double cpuMs = 0;         // time spent in the renderer's frame on the CPU
    double frameMs = 0;       // time from the previous frame's render to this one's (smoothed)
    int64_t liveObjects = 0;  // objects in the world; counted only while the overlay shows
};

}  // namespace fl

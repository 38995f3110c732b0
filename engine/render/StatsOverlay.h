// StatsOverlay: the frame-statistics panel F3 toggles — frame time, draw calls, triangles, objects —
// in the top-left corner of the screen, drawn in the debug line font.
#pragma once

#include "engine/render/DrawList2D.h"
#include "engine/render/RenderStats.h"

namespace fl {

class StatsOverlay {
  public:
    // Adds the panel for `stats` to `list` on a screen of the given height.
    static void Build(const RenderStats& stats, int screenHeight, DrawList2D& list);
};

}  // namespace fl

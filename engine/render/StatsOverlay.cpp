// The frame-statistics panel.
#include "engine/render/StatsOverlay.h"

#include <algorithm>
#include <cstdio>

namespace fl {

// Formats four lines of figures, measures the widest and adds a translucent box fitted to it. The
// box goes into the list before the text so that the text lies over it.
void StatsOverlay::Build(const RenderStats& stats, int screenHeight, DrawList2D& list) {
    char lines[4][64];
    std::snprintf(lines[0], sizeof lines[0], "frame %.1f ms  (render cpu %.2f ms)", stats.frameMs,
                  stats.cpuMs);
    std::snprintf(lines[1], sizeof lines[1], "draw calls %d", stats.drawCalls);
    std::snprintf(lines[2], sizeof lines[2], "triangles %lld", static_cast<long long>(stats.triangles));
    std::snprintf(lines[3], sizeof lines[3], "objects %lld  drawn %d",
                  static_cast<long long>(stats.liveObjects), stats.objectsDrawn);
    const float scale = 2, lineHeight = 12 * scale, margin = 8;
    const float top = static_cast<float>(screenHeight) - margin;
    float width = 0;
    for (const char* line : lines) width = std::max(width, DrawList2D::DebugTextWidth(line, scale));
    // With y up and 24-pixel lines, a screen 720 high puts top at 712: the box spans y 610 to 716,
    // and the lines are placed at 712, 688, 664 and 640.
    list.AddRect({margin - 4, top - 4 * lineHeight - 6}, {margin + width + 4, top + 4}, {0, 0, 0, 160});
    for (int i = 0; i < 4; ++i)
        list.AddDebugText({margin, top - static_cast<float>(i) * lineHeight}, lines[i], {255, 255, 255, 255},
                          scale);
}

}  // namespace fl

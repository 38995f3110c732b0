// One world-space line segment of the --physics-debug outline drawing, with its colour.
#pragma once

#include "engine/core/Math.h"

namespace fl {

struct DebugLine {
    Vec3 from{0, 0, 0};
    Vec3 to{0, 0, 0};
    Color color;
};

}  // namespace fl

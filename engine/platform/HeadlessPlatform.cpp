// The platform without a window.
#include "engine/platform/HeadlessPlatform.h"

#include <algorithm>

#include "engine/platform/Screen.h"

namespace fl {

HeadlessPlatform::HeadlessPlatform(int width, int height, double frameSeconds)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), frameSeconds_(frameSeconds) {
    Screen::SetSize(width, height);
}

}  // namespace fl

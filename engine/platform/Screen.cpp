// Starts at the headless virtual screen so nothing divides by zero before the app sets a size.
#include "engine/platform/Screen.h"

#include <algorithm>

namespace fl {
namespace {

int screenWidth = 480;
int screenHeight = 800;

}  // namespace

int Screen::Width() {
    return screenWidth;
}
int Screen::Height() {
    return screenHeight;
}

void Screen::SetSize(int width, int height) {
    screenWidth = std::max(width, 1);
    screenHeight = std::max(height, 1);
}

}  // namespace fl

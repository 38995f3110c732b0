// Starts at the headless virtual screen so nothing divides by zero before the app sets a size.
#include "engine/platform/Screen.h"

#include <algorithm>

#include "engine/context/EngineContext.h"

namespace fl {
namespace {

struct ScreenSize {
    int width = 480;
    int height = 800;
};

ScreenSize& Size() {
    return EngineContext::Current().Get<ScreenSize>();
}

}  // namespace

int Screen::Width() {
    return Size().width;
}
int Screen::Height() {
    return Size().height;
}

void Screen::SetSize(int width, int height) {
    Size() = {std::max(width, 1), std::max(height, 1)};
}

}  // namespace fl

// The size of the screen (window or headless virtual screen) in pixels, as the app last set it.
#pragma once

namespace fl {

class Screen {
  public:
    static int Width();
    static int Height();
    // Called by the app at start and on every resize; sizes below 1 are taken as 1.
    static void SetSize(int width, int height);
};

}  // namespace fl

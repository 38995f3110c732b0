// HeadlessPlatform: the platform of --headless runs, tests and benchmarks — no window, no GPU and
// no events, a virtual screen of a fixed size and a fixed frame time, so runs repeat exactly and go
// faster than real time.
#pragma once

#include <string>

#include "engine/platform/Platform.h"

namespace fl {

class HeadlessPlatform final : public Platform {
  public:
    // Sets fl::Screen to width × height.
    HeadlessPlatform(int width, int height, double frameSeconds);

    const char* name() const override { return "headless"; }
    bool PumpEvents(InputSink&) override { return true; }
    void Swap() override {}
    int drawableWidth() const override { return width_; }
    int drawableHeight() const override { return height_; }
    GraphicsApi graphicsApi() const override { return GraphicsApi::None; }
    const std::string& contextDescription() const override { return description_; }
    void SetTitle(const std::string&) override {}
    double NextFrameSeconds() override { return frameSeconds_; }
    bool realTime() const override { return false; }
    void WaitForFrameEnd(int) override {}

  private:
    int width_, height_;
    double frameSeconds_;
    std::string description_;
};

}  // namespace fl

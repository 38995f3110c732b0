// The platform contract: what the engine needs of the machine it runs on — a screen to draw on (a
// window with its GL context made current, or a virtual one), the player's input delivered as
// events, and the frame clock. The app owns one platform for a run; engine/render draws into its
// context and engine/input keeps the state its events build. Two implementations side by side:
// SdlPlatform (an SDL2 window, OpenGL 3.3 core or OpenGL ES 3.0) and HeadlessPlatform (no window,
// no GPU, a fixed frame time).
#pragma once

#include <string>

#include "engine/platform/InputEvents.h"

namespace fl {

struct WindowSettings {
    std::string title = "Ferrolane";
    int width = 540, height = 960;  // screen points
    bool fullscreen = false;
    bool vsync = false;
};

// The GL flavour of the context a platform made current (the renderer writes its shaders for it).
enum class GraphicsApi { None, Gl33Core, Gles30 };

class Platform {
  public:
    virtual ~Platform() = default;
    virtual const char* name() const = 0;  // "sdl", "headless"

    // Handles every pending event, delivering input to `sink`; false once the window has been
    // closed. Once per frame, after Input::BeginFrame and before World::Tick.
    virtual bool PumpEvents(InputSink& sink) = 0;
    // Presents the frame drawn since the last call.
    virtual void Swap() = 0;

    // The drawable size in pixels (fl::Screen reads the same, kept up to date on resizes).
    virtual int drawableWidth() const = 0;
    virtual int drawableHeight() const = 0;
    virtual GraphicsApi graphicsApi() const = 0;
    // "OpenGL 4.5 (Core Profile) Mesa ... on llvmpipe ..." — for logs; empty without a context.
    virtual const std::string& contextDescription() const = 0;
    virtual void SetTitle(const std::string& title) = 0;

    // The frame clock. NextFrameSeconds: the time the coming frame stands for — the steady clock's
    // seconds since the previous call for a window (0 on the first), the fixed frame time headless;
    // realTime() says which. WaitForFrameEnd holds a window's frame to 1 / framesPerSecond from its
    // NextFrameSeconds (0: no cap); headless runs never wait.
    virtual double NextFrameSeconds() = 0;
    virtual bool realTime() const = 0;
    virtual void WaitForFrameEnd(int framesPerSecond) = 0;
};

}  // namespace fl

// SdlPlatform: the game's SDL window with its GL context — OpenGL 3.3 core, or OpenGL ES 3.0 where
// that is what the platform offers — high-DPI aware, vertical sync as the settings ask. It delivers
// mouse, touch and keyboard input to the sink given to PumpEvents and keeps fl::Screen at its
// drawable size in pixels. One window per process; the renderer draws into its current context.
//
// FL_GL_ES=1 in the environment asks for OpenGL ES first (to check the shaders on a desktop).
// With no display and no SDL_VIDEODRIVER set it draws offscreen (SDL's "offscreen" driver over EGL),
// so screenshots work on machines without X; it says so on stderr.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/Platform.h"
#include "engine/platform/SdlInput.h"

struct SDL_Window;

namespace fl {

class SdlPlatform final : public Platform {
  public:
    // Opens the window at settings.width × settings.height points (or full screen); null and
    // `error` set when no window or no suitable GL context can be made.
    static std::unique_ptr<SdlPlatform> Create(const WindowSettings& settings, std::string& error);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    const char* name() const override { return "sdl"; }
    bool PumpEvents(InputSink& sink) override;
    void Swap() override;
    int drawableWidth() const override { return drawableWidth_; }
    int drawableHeight() const override { return drawableHeight_; }
    GraphicsApi graphicsApi() const override { return gles_ ? GraphicsApi::Gles30 : GraphicsApi::Gl33Core; }
    const std::string& contextDescription() const override { return description_; }
    void SetTitle(const std::string& title) override;
    double NextFrameSeconds() override;
    bool realTime() const override { return true; }
    void WaitForFrameEnd(int framesPerSecond) override;

    bool isGles() const { return gles_; }
    const char* videoDriver() const;
    // Puts a key event into SDL's queue as the keyboard would (SDL key name: "Left", "Space", ...),
    // for tests of the whole path through PumpEvents.
    void PushKeyEvent(std::string_view sdlKeyName, bool down);

  private:
    SdlPlatform();
    bool Open(const WindowSettings& settings, std::string& error);
    bool TryContext(const WindowSettings& settings, bool gles);
    void UpdateSizes();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    bool closed_ = false;
    bool textInput_ = false;  // SDL's text input (an on-screen keyboard on phones) is on
    bool sdlStarted_ = false;
    int drawableWidth_ = 1, drawableHeight_ = 1;
    std::string description_;
    SdlInput input_;
    using Clock = std::chrono::steady_clock;
    Clock::time_point frameStart_{};
    bool clockStarted_ = false;
};

}  // namespace fl

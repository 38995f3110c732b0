// Window: the game's SDL window with its GL context — OpenGL 3.3 core, or OpenGL ES 3.0 where that
// is what the platform offers — high-DPI aware, vertical sync off unless Time asks for it. It feeds
// fl::Input and fl::Screen (in drawable pixels) from its events. One window per process.
//
// FL_GL_ES=1 in the environment asks for OpenGL ES first (to check the shaders on a desktop).
// With no display and no SDL_VIDEODRIVER set it draws offscreen (SDL's "offscreen" driver over EGL),
// so screenshots work on machines without X; it says so on stderr.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/app/AppConfig.h"
#include "engine/render/SdlInput.h"

struct SDL_Window;

namespace fl {

class Window {
  public:
    // Opens the window at config.width × config.height points (or full screen); null and `error`
    // set when no window or no suitable GL context can be made.
    static std::unique_ptr<Window> Create(const AppConfig& config, std::string& error,
                                          const std::string& title = "Ferrolane");
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every pending event; false once the window has been closed. Call once per frame after
    // Input::BeginFrame and before World::Tick.
    bool PumpEvents();
    // Presents the frame drawn by the world's RenderSystem.
    void Swap();

    void SetTitle(const std::string& title);
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    bool isGles() const { return gles_; }
    // "OpenGL 4.5 (Core Profile) Mesa ... on llvmpipe ..." — for logs.
    const std::string& contextDescription() const { return description_; }
    const char* videoDriver() const;

    // Puts a key event into SDL's queue as the keyboard would (SDL key name: "Left", "Space", ...),
    // for tests of the whole path through PumpEvents.
    void PushKeyEvent(std::string_view sdlKeyName, bool down);

  private:
    Window() = default;
    bool Open(const AppConfig& config, const std::string& title, std::string& error);
    bool TryContext(const AppConfig& config, const std::string& title, bool gles);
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
};

}  // namespace fl

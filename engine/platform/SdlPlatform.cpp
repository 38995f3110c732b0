// The SDL window and its GL context.
#include "engine/platform/SdlPlatform.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "engine/platform/Screen.h"

#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace fl {

namespace {

// Mesa's drivers, and the GL libraries SDL opens for the context (libEGL, libGL and what they pull
// in), are loaded under the context and unloaded when the window goes. Keep them resident for the
// life of the process instead: unloading and reloading them is not something they are made for,
// and what they keep allocated stays attributable to them for leak checkers.
void KeepGlDriversLoaded() {
#if defined(__linux__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium") ||
                         std::strstr(name, "/libEGL") || std::strstr(name, "/libGL")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

// What the context says of itself. The window asks through SDL's loader rather than a GL header:
// drawing is the renderer's business, the window only needs to know which GL it made.
struct ContextVersion {
    bool gles = false;
    int version = 0;  // major * 10 + minor
    std::string description;
};

ContextVersion ReadContextVersion() {
    constexpr unsigned kGlRenderer = 0x1F01, kGlVersion = 0x1F02;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    ContextVersion c;
    const char* version = getString ? reinterpret_cast<const char*>(getString(kGlVersion)) : nullptr;
    const char* renderer = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!version) return c;
    // "OpenGL ES 3.2 Mesa ..." on ES; "4.5 (Core Profile) Mesa ..." on desktop GL.
    c.gles = std::strncmp(version, "OpenGL ES", 9) == 0;
    const char* digits = version;
    while (*digits && !std::isdigit(static_cast<unsigned char>(*digits))) ++digits;
    int major = 0, minor = 0;
    if (std::sscanf(digits, "%d.%d", &major, &minor) == 2) c.version = major * 10 + minor;
    c.description = std::string(version) + " on " + (renderer ? renderer : "an unnamed renderer");
    return c;
}

}  // namespace

SdlPlatform::SdlPlatform() = default;

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const WindowSettings& settings, std::string& error) {
    std::unique_ptr<SdlPlatform> window(new SdlPlatform());
    if (!window->Open(settings, error)) return nullptr;
    return window;
}

bool SdlPlatform::Open(const WindowSettings& settings, std::string& error) {
#if !defined(__EMSCRIPTEN__)  // the page's canvas is the browser build's one display
    const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driverChosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        std::fprintf(stderr, "no display: drawing offscreen (set SDL_VIDEODRIVER to choose)\n");
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    // Gamepads are optional: without the subsystem the keyboard and touches still work.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "no gamepad support: %s\n", SDL_GetError());
    // Desktop GL 3.3 core first; GLES 3.0 where that is all there is (phones, some drivers).
    // FL_GL_ES=1 asks for GLES first, to check on a desktop that the shaders stay within GLES 3.0.
    const bool esFirst = std::getenv("FL_GL_ES") && std::string(std::getenv("FL_GL_ES")) == "1";
    if (!TryContext(settings, esFirst) && !TryContext(settings, !esFirst)) {
        error = std::string("no OpenGL 3.3 or OpenGL ES 3.0 context (video driver '") +
                (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") +
                "'): " + SDL_GetError();
        return false;
    }
    KeepGlDriversLoaded();
    SDL_StopTextInput();  // SDL starts it with the window; off until a text field asks for it
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    UpdateSizes();
    return true;
}

bool SdlPlatform::TryContext(const WindowSettings& settings, bool gles) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(settings.width, 1), std::max(settings.height, 1), flags);
    if (!window_) return false;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_ || SDL_GL_MakeCurrent(window_, context_) != 0) {
        if (context_) SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    const ContextVersion made = ReadContextVersion();
    gles_ = made.gles;
    const int version = made.version;
    if (version < (gles_ ? 30 : 33)) {  // asked for one version, given an older one
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        context_ = nullptr;
        window_ = nullptr;
        SDL_SetError("the driver offers only GL version %d.%d", version / 10, version % 10);
        return false;
    }
    description_ = made.description;
    return true;
}

SdlPlatform::~SdlPlatform() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

void SdlPlatform::UpdateSizes() {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    input_.SetSizes(w, h, drawableWidth_, drawableHeight_);
    Screen::SetSize(drawableWidth_, drawableHeight_);
}

bool SdlPlatform::PumpEvents(InputSink& sink) {
    input_.SetSink(sink);
    if (sink.TextInputWanted() != textInput_) {
        textInput_ = sink.TextInputWanted();
        if (textInput_)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            closed_ = true;
        } else if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closed_ = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateSizes();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_HIDDEN:
                    input_.ReleaseAll();
                    break;
                default:
                    break;
            }
        } else {
            input_.Handle(e);
        }
    }
    return !closed_;
}

void SdlPlatform::Swap() {
    SDL_GL_SwapWindow(window_);
}

void SdlPlatform::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

double SdlPlatform::NextFrameSeconds() {
    const Clock::time_point now = Clock::now();
    const double seconds = clockStarted_ ? std::chrono::duration<double>(now - frameStart_).count() : 0.0;
    frameStart_ = now;
    clockStarted_ = true;
    return seconds;
}

void SdlPlatform::WaitForFrameEnd(int framesPerSecond) {
    if (framesPerSecond > 0 && clockStarted_)
        std::this_thread::sleep_until(frameStart_ + std::chrono::duration<double>(1.0 / framesPerSecond));
}

const char* SdlPlatform::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "none";
}

void SdlPlatform::PushKeyEvent(std::string_view sdlKeyName, bool down) {
    SDL_Event e{};
    const std::string name(sdlKeyName);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window_);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = SDL_GetScancodeFromName(name.c_str());
    e.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
    SDL_PushEvent(&e);
}

}  // namespace fl

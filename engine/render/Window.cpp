// The SDL window and its GL context.
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/Screen.h"
#include "engine/time/Time.h"

#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace fl {

namespace {

// Mesa's drivers are loaded under the context and unloaded when the window goes. Keep them resident
// for the life of the process instead: unloading and reloading them is not something they are made
// for, and what they keep allocated stays attributable to them for leak checkers.
void KeepGlDriversLoaded() {
#if defined(__linux__)
    // The callback runs once for each object loaded in the process. RTLD_NOLOAD makes dlopen load
    // nothing new and only find a library that is already there, and RTLD_NODELETE then marks that
    // library as one never to unload.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero tells dl_iterate_phdr to go on to the next object; another value would end the
            // walk at the first library.
            return 0;
        },
        nullptr);
#endif
}

}  // namespace

// The constructor is private, so std::make_unique cannot be used here. When Open fails halfway,
// the unique_ptr destroys the window, and the destructor releases just the parts that were made.
std::unique_ptr<Window> Window::Create(const AppConfig& config, std::string& error,
                                       const std::string& title) {
    std::unique_ptr<Window> window(new Window());
    if (!window->Open(config, title, error)) return nullptr;
    return window;
}

// The order matters: the driver hint comes before SDL video starts, and the swap interval, the GL
// strings and the sizes need the window and the current context that TryContext leaves behind.
bool Window::Open(const AppConfig& config, const std::string& title, std::string& error) {
    const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driverChosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        std::fprintf(stderr, "no display: drawing offscreen (set SDL_VIDEODRIVER to choose)\n");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    // Set only after SDL video has started, so that the destructor's SDL_QuitSubSystem pairs with
    // exactly one successful start.
    sdlStarted_ = true;
    // Desktop GL 3.3 core first; GLES 3.0 where that is all there is (phones, some drivers).
    // FL_GL_ES=1 asks for GLES first, to check on a desktop that the shaders stay within GLES 3.0.
    const bool esFirst = std::getenv("FL_GL_ES") && std::string(std::getenv("FL_GL_ES")) == "1";
    // The second attempt runs only when the first fails, and it asks for the other kind of
    // context. If both fail, SDL_GetError describes the later attempt.
    if (!TryContext(config, title, esFirst) && !TryContext(config, title, !esFirst)) {
        error = std::string("no OpenGL 3.3 or OpenGL ES 3.0 context (video driver '") +
                (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") +
                "'): " + SDL_GetError();
        return false;
    }
    // This has to wait for a context, because the drivers it looks for are loaded while one is
    // created.
    KeepGlDriversLoaded();
    SDL_StopTextInput();  // SDL starts it with the window; off until a text field asks for it
    // The interval belongs to the current context. Any vSyncCount above zero becomes 1, so a count
    // of 2 still waits for a single refresh.
    SDL_GL_SetSwapInterval(Time::State().vSyncCount > 0 ? 1 : 0);
    description_ = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + " on " +
                   reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    UpdateSizes();
    return true;
}

// Makes a window and a context together, or neither: every failing path leaves window_ and
// context_ null, so Open can call it again. The window is made anew for each attempt because SDL
// reads the GL attributes when it creates the window.
bool Window::TryContext(const AppConfig& config, const std::string& title, bool gles) {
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
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A width or height of zero or less is raised to 1 before SDL sees it.
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(config.width, 1), std::max(config.height, 1), flags);
    if (!window_) return false;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_ || SDL_GL_MakeCurrent(window_, context_) != 0) {
        if (context_) SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    // epoxy answers for the current context, so this follows SDL_GL_MakeCurrent. gles_ records
    // what the driver delivered, which decides the version limit below, not what was asked for.
    gles_ = !epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    // epoxy gives the version as ten times the major number plus the minor. A desktop context of
    // 3.1 reads as 31, is below 33 and is refused, while a GLES context of 3.0 reads as 30 and
    // passes.
    if (version < (gles_ ? 30 : 33)) {  // asked for one version, given an older one
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        context_ = nullptr;
        window_ = nullptr;
        // Set after the cleanup calls, so this text is what Open finds when it reads SDL_GetError.
        SDL_SetError("the driver offers only GL version %d.%d", version / 10, version % 10);
        return false;
    }
    return true;
}

// Releases in the reverse order of creation: the context needs its window, and both need SDL
// video. Each step is skipped for a part that was never made.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The window size is in points and the drawable size in pixels, and they differ on high-DPI
// displays: a window of 800 by 600 at a scale of two has a drawable of 1600 by 1200. Input gets
// both sizes, Screen just the pixels.
void Window::UpdateSizes() {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    input_.SetSizes(w, h, drawableWidth_, drawableHeight_);
    Screen::SetSize(drawableWidth_, drawableHeight_);
}

// SDL text input is switched only when the wanted state differs from the one last applied. A close
// request does not end the loop, so the rest of the queue is still handled; closed_ is never
// reset, and later calls keep returning false.
bool Window::PumpEvents() {
    if (Input::textInputWanted() != textInput_) {
        textInput_ = Input::textInputWanted();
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
                // One resize may send both events. UpdateSizes reads the present sizes afresh, so
                // running it twice does no harm.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateSizes();
                    break;
                // Keys and buttons let go while another window has the focus are not reported to
                // this one, so held input is dropped at this point.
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

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

const char* Window::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "none";
}

void Window::PushKeyEvent(std::string_view sdlKeyName, bool down) {
    SDL_Event e{};
    // A string_view need not end in a null character, which SDL's name lookups require, hence the
    // copy. A name SDL does not know gives an unknown scancode and key, and the event is still
    // pushed.
    const std::string name(sdlKeyName);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window_);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = SDL_GetScancodeFromName(name.c_str());
    e.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
    SDL_PushEvent(&e);
}

}  // namespace fl

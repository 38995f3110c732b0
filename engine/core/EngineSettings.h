// What a run asks of the engine's modules when the app installs them. The app's command line fills
// it in (AppConfig adds what only the app reads); tests and tools set the fields they need.
#pragma once

namespace fl {

struct EngineSettings {
    bool headless = false;      // no window, no GPU, no sound device
    bool physicsDebug = false;  // collider outlines for the renderer
};

}  // namespace fl

// System: an engine service that takes part in the frame (input, physics, animation, rendering,
// sound). Systems are owned by the world and run in the order they were added.
#pragma once

#include <string_view>

namespace fl {

class World;

class System {
public:
    virtual ~System() = default;
    virtual void OnFrameStart() {}                        // before anything else: input
    virtual void OnPhysicsStep(float /*step*/) {}         // in each fixed step, after FixedUpdate
    virtual void OnAnimate(float /*dt*/, float /*unscaledDt*/) {}  // after LateUpdate
    virtual void OnRender() {}
    virtual void OnEndOfFrame() {}                        // after deferred destroys
    virtual void OnSceneUnloading() {}
    virtual void OnSceneLoaded(std::string_view /*name*/) {}
};

}  // namespace fl

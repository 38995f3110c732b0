// Height fog switched by the balloon ride.
#include "game/camera/ChangeHeightFog.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "game/camera/CameraControllerScript.h"

namespace game {

namespace {

// Enabling the component sets the renderer's current height fog values aside and writes its own
// over them; disabling it puts the old ones back. Both go through the settings of the current
// world's render system and do nothing without one. Changes made elsewhere to these five settings
// in between are lost on disable.
fl::RenderSettings* Settings() {
    auto* render = fl::World::Current().GetSystem<fl::RenderSystem>();
    return render ? &render->settings() : nullptr;
}

}  // namespace

ChangeHeightFog* ChangeHeightFog::Main() {
    CameraControllerScript* cam = CameraControllerScript::Main();
    return cam ? cam->gameObject().GetComponent<ChangeHeightFog>() : nullptr;
}

void ChangeHeightFog::Switch(bool on) {
    if (ChangeHeightFog* fog = Main()) fog->SetEnabled(on);
}

void ChangeHeightFog::OnEnable() {
    fl::RenderSettings* s = Settings();
    if (!s) return;
    // Set only once there are settings to copy, so a disable after an enable without a renderer
    // restores nothing.
    saved_ = true;
    oldOn_ = s->heightFog;
    oldTop_ = s->heightFogTop;
    oldBottom_ = s->heightFogBottom;
    oldDensity_ = s->heightFogDensity;
    oldDistance_ = s->heightFogDistance;
    s->heightFog = true;
    s->heightFogTop = heightTop;
    s->heightFogBottom = heightBottom;
    s->heightFogDensity = density;
    s->heightFogDistance = distance;
}

void ChangeHeightFog::OnDisable() {
    fl::RenderSettings* s = Settings();
    if (!s || !saved_) return;
    // Each copy is restored once.
    saved_ = false;
    s->heightFog = oldOn_;
    s->heightFogTop = oldTop_;
    s->heightFogBottom = oldBottom_;
    s->heightFogDensity = oldDensity_;
    s->heightFogDistance = oldDistance_;
}

}  // namespace game

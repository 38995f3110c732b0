// Signal light cycle: red → green → yellow → red, or red → green → red without a yellow material.
#include "game/track/ChangeLightFenceHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"

namespace game {

// Each change swaps the renderer's material and then books the next change, so the cycle keeps
// itself going with a fresh wait drawn from timeChange each time. Start must run first, as it
// finds the renderer and books the first change.
void ChangeLightFenceHandler::Start() {
    lightRedNow = true;
    myMesh_ = gameObject().GetComponent<fl::MeshRenderer>();
    ScheduleNext();
}

void ChangeLightFenceHandler::ScheduleNext() {
    Invoke(&ChangeLightFenceHandler::ChangeLight, fl::Random::Range(timeChange.x, timeChange.y));
}

void ChangeLightFenceHandler::Show(const fl::AssetRef<fl::Material>& material) {
    // Without a renderer or a material the look stays as it is, while the state in ChangeLight
    // still moves on.
    if (myMesh_ && material) myMesh_->material = *material;
}

void ChangeLightFenceHandler::ChangeLight() {
    if (lightRedNow) {
        lightRedNow = false;
        lightYellowNow = false;
        Show(lightGreen);
    } else if (lightYellow && !lightYellowNow) {
        lightYellowNow = true;
        Show(lightYellow);
    } else {
        lightRedNow = true;
        lightYellowNow = false;
        Show(lightRed);
    }
    ScheduleNext();
}

}  // namespace game

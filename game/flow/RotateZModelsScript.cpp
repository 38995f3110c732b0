// Turning board tiles.
#include "game/flow/RotateZModelsScript.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

namespace game {

// Turns the object a little on each fixed step while startStatus is set, until StopRotate puts it
// back at originAngle.
void RotateZModelsScript::FixedUpdate() {
    if (!startStatus) return;
    fl::Transform& t = transform();
    // At 100 degrees per second, a 0.02 s step turns it 2 degrees.
    const float step = glm::radians(speedRotate * fl::Time::fixedDeltaTime());
    t.SetLocalRotation(t.localRotation() * glm::angleAxis(step, fl::Vec3(0, 0, 1)));
}

void RotateZModelsScript::StopRotate() {
    startStatus = false;
    transform().SetLocalEulerAngles(originAngle);
}

}  // namespace game

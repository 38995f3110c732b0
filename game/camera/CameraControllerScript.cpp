// Follow camera: intro hand-over, spring-smoothed follow, roof height adaptation, fixed shots.
#include "game/camera/CameraControllerScript.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "game/camera/CameraHooks.h"
#include "game/camera/SmoothDamp.h"
#include "game/core/ModulesController.h"

namespace game {

using MC = ModulesController;

CameraControllerScript* CameraControllerScript::Main() {
    return fl::ComponentOf<CameraControllerScript>(MC::mainCamera);
}

void CameraControllerScript::Awake() {
    MC::mainCamera = &gameObject();
}

void CameraControllerScript::Start() {
    originTimeFollow = timeFollow;
    allowFollow = true;
}

void CameraControllerScript::OnEnable() {
    CancelInvoke();
    currentAngle_ = transform().localEulerAngles();
    Invoke(&CameraControllerScript::CheckDoneAnimation, 0.1f);
}

void CameraControllerScript::OnDisable() {
    CancelInvoke();
}

void CameraControllerScript::CallStart() {
    CancelInvoke();
    deltaPoint = fl::Vec3(0);
    deltaAngle = fl::Vec3(0);
    allowFollow = true;
    // Re-arm the hand-over: the intro animation owns the camera again until it reaches its end.
    mesStartFollow = false;
    ResetPointAngle();
    timeFollow = originTimeFollow;
    Invoke(&CameraControllerScript::CheckDoneAnimation, 0.1f);
}

void CameraControllerScript::ResetPointAngle() {
    transform().SetLocalPosition(originPoint);
    transform().SetLocalEulerAngles(originAngle);
    currentAngle_ = originAngle;
}

void CameraControllerScript::CheckDoneAnimation() {
    fl::Animator* animator = gameObject().GetComponent<fl::Animator>();
    // A camera without an intro animation follows at once.
    if (animator && !animator->IsInState(0, "CameraMenuRun")) {
        Invoke(&CameraControllerScript::CheckDoneAnimation, 0.1f);
        return;
    }
    objectFollow = MC::mainCharacter;
    if (animator) animator->SetEnabled(false);
    deltaPoint = originDeltaPoint = originPoint;
    deltaAngle = originAngle;
    currentAngle_ = transform().eulerAngles();
    velocityPoint = velocityRotate = fl::Vec3(0);
    mesStartFollow = true;
}

void CameraControllerScript::SetPointAngle(fl::Vec3 newPoint, fl::Vec3 newAngle, float timeStay,
                                           float newTimeFollow) {
    timeFollow = newTimeFollow;
    allowFollow = false;
    transform().SetPosition(newPoint);
    SetAngles(newAngle);
    Invoke(&CameraControllerScript::StartAllowFollow, timeStay);
}

void CameraControllerScript::LowerPitch(float degrees) {
    fl::Vec3 a = currentAngle_;
    a.x = std::max(0.0f, a.x - degrees);
    SetAngles(a);
}

void CameraControllerScript::SetAngles(const fl::Vec3& angles) {
    currentAngle_ = angles;
    transform().SetEulerAngles(angles);
}

bool CameraControllerScript::HeightAdaptationApplies(const fl::GameObject& followed) const {
    if (MC::useJumper || MC::useRocket || MC::useCable) return false;
    if (MC::statusGame == StatusGame::flyScene || MC::allowUseHoverbike) return false;
    return !(CameraHooks::followedHiddenForBonus && CameraHooks::followedHiddenForBonus(followed));
}

fl::Vec3 CameraControllerScript::AdaptedOffset(float h, bool adapt) const {
    fl::Vec3 offset = deltaPoint;
    if (!adapt) return offset;
    const float g = h < heightBasic ? heightUnder : heightBasic;
    if (h < g + heightMaxAllow) offset.y = deltaPoint.y - (h - g) / numConver;
    return offset;
}

void CameraControllerScript::LateUpdate() {
    fl::GameObject* followed = objectFollow.Get();
    if (!mesStartFollow || !followed || !allowFollow) return;
    const fl::Vec3 target = followed->transform().position();
    const fl::Vec3 offset = AdaptedOffset(target.y, HeightAdaptationApplies(*followed));
    const float dt = fl::Time::deltaTime();
    const fl::Vec3 position =
        SmoothDamp(transform().position(), target + offset, velocityPoint, timeFollow, dt);
    transform().SetPosition(position);
    const fl::Vec3 angleTarget = followed->transform().eulerAngles() + deltaAngle;
    fl::Vec3 angles;
    for (int i = 0; i < 3; ++i)
        angles[i] = SmoothDamp(currentAngle_[i], angleTarget[i], velocityRotate[i], timeFollow, dt);
    SetAngles(angles);
}

}  // namespace game

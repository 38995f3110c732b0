// Follow camera: intro hand-over, spring-smoothed follow, roof height adaptation, fixed shots.
#include "game/camera/CameraControllerScript.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/camera/CameraHooks.h"
#include "game/camera/SmoothDamp.h"
#include "game/core/ModulesController.h"

namespace game {

using MC = ModulesController;

namespace {
constexpr float kHitStopScale = 0.05f;   // the game's time during a hit-stop
constexpr float kBelowRoof = 1.2f;       // how far under a roof the camera stays
constexpr float kRoofLookAhead = 12.0f;  // how far ahead of the runner a roof brings it down
}  // namespace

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
    ApplyAspect(true);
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

void CameraControllerScript::FollowForAspect(float aspect, fl::Vec3& point, fl::Vec3& angle,
                                             float& fieldOfView, float& side) const {
    point = originPoint;
    angle = originAngle;
    fieldOfView = 0;
    side = 1;
    if (portraitFieldOfView <= 0 || landscapeFieldOfView <= 0) return;
    const float range = landscapeAspect - portraitAspect;
    const float t = range > 0 ? std::clamp((aspect - portraitAspect) / range, 0.0f, 1.0f) : 0.0f;
    point = portraitPoint + (landscapePoint - portraitPoint) * t;
    angle = portraitAngle + (landscapeAngle - portraitAngle) * t;
    fieldOfView = portraitFieldOfView + (landscapeFieldOfView - portraitFieldOfView) * t;
    side = portraitFollowSide + (landscapeFollowSide - portraitFollowSide) * t;
}

// The tuned follow replaces the configured offset at the hand-over, and again whenever the screen
// changes shape (a window resized or turned) while following.
void CameraControllerScript::ApplyAspect(bool handOver) {
    const int w = fl::Screen::Width(), h = fl::Screen::Height();
    if (w <= 0 || h <= 0) return;
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    if (!handOver && aspect == aspect_) return;
    const bool changed = aspect != aspect_;
    aspect_ = aspect;
    fl::Vec3 point, angle;
    float fov = 0;
    FollowForAspect(aspect, point, angle, fov, followSide);
    if (fov <= 0) return;
    if (auto* camera = gameObject().GetComponent<fl::Camera>()) camera->fieldOfView = fov;
    if (handOver || changed) {
        // A balloon ride's lift stays on top of the new offset.
        const fl::Vec3 extra = handOver ? fl::Vec3(0) : deltaPoint - originDeltaPoint;
        originDeltaPoint = point;
        deltaPoint = point + extra;
        deltaAngle = angle;
    }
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

void CameraControllerScript::Shake(float strength, float seconds, float hitStop) {
    if (strength > 0 && seconds > 0) {
        shakeStrength_ = strength;
        shakeTime_ = shakeLeft_ = seconds;
    }
    if (hitStop > 0) {
        hitStopLeft_ = hitStop;
        fl::Time::SetTimeScale(kHitStopScale);
    }
}

void CameraControllerScript::RunShake() {
    const float dt = fl::Time::unscaledDeltaTime();
    if (hitStopLeft_ > 0) {
        hitStopLeft_ -= dt;
        // Only the hit-stop's own slowdown is undone: a pause meanwhile keeps its stop.
        if (hitStopLeft_ <= 0 && fl::Time::timeScale() == kHitStopScale) fl::Time::SetTimeScale(1);
    }
    fl::Vec3 offset{0, 0, 0};
    if (shakeLeft_ > 0) {
        shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
        // Two unrelated wobbles, not random draws: a shake leaves the game's random sequence alone.
        const float t = static_cast<float>(fl::Time::unscaledTime()) * 60.0f;
        const float fade = shakeStrength_ * shakeLeft_ / shakeTime_;
        offset = {std::sin(t * 1.7f) * fade, std::sin(t * 2.3f + 1.0f) * fade * 0.7f, 0};
    }
    transform().SetPosition(transform().position() - shakeOffset_ + offset);
    shakeOffset_ = offset;
}

// Only a share of the runner's sideways moves: the other lanes stay in view.
fl::Vec3 CameraControllerScript::FollowPoint(const fl::GameObject& followed) const {
    fl::Vec3 target = followed.transform().position();
    target.x *= followSide;
    fl::Vec3 offset = AdaptedOffset(target.y, HeightAdaptationApplies(followed));
    // A roof (a tunnel's) over the stretch from the camera to a little ahead of the runner keeps
    // the camera below it: from above, the roof hid the runner, and it comes in before the runner
    // is under it. Flights leave tunnels out.
    if (!MC::useJumper && !MC::useRocket && !MC::useCable && MC::statusGame != StatusGame::flyScene) {
        const uint32_t terrain = fl::Layers::Mask({"KVR-Terrain"});
        for (float z = offset.z; terrain && z <= kRoofLookAhead; z += 4.0f) {
            fl::RaycastHit hit;
            const fl::Vec3 from{target.x, target.y + 1.0f, target.z + z};
            if (fl::Physics::Raycast(from, {0, 1, 0}, 30, terrain, hit, fl::QueryTriggers::Ignore))
                offset.y = std::min(offset.y, hit.point.y - kBelowRoof - target.y);
        }
    }
    return target + offset;
}

void CameraControllerScript::CutToFollowed() {
    const fl::GameObject* followed = objectFollow.Get();
    if (!mesStartFollow || !followed) return;
    transform().SetPosition(FollowPoint(*followed) + shakeOffset_);
    velocityPoint = fl::Vec3(0);
}

void CameraControllerScript::LateUpdate() {
    RunShake();
    fl::GameObject* followed = objectFollow.Get();
    if (!mesStartFollow || !followed || !allowFollow) return;
    ApplyAspect(false);
    const float dt = fl::Time::deltaTime();
    const fl::Vec3 position =
        SmoothDamp(transform().position() - shakeOffset_, FollowPoint(*followed), velocityPoint, timeFollow, dt);
    transform().SetPosition(position + shakeOffset_);
    const fl::Vec3 angleTarget = followed->transform().eulerAngles() + deltaAngle;
    fl::Vec3 angles;
    for (int i = 0; i < 3; ++i)
        angles[i] = SmoothDamp(currentAngle_[i], angleTarget[i], velocityRotate[i], timeFollow, dt);
    SetAngles(angles);
}

}  // namespace game

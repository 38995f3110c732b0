// The follow camera of the main scene: plays its own intro animation from the menu view, takes over
// once that animation reaches its running state, then keeps behind and above the runner with a
// spring-smoothed follow. Other components steer it through its smoothing time, its offset, the
// followed object and fixed shots. Under a roof it lowers itself as the runner climbs.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class CameraControllerScript : public fl::Component {
  public:
    float timeFollow = 0.25f;        // current smoothing time, seconds
    float originTimeFollow = 0.25f;  // the configured smoothing time (timeFollow at start)
    fl::Vec3 originPoint{0, 0, 0};   // menu camera position; also the configured follow offset
    fl::Vec3 originAngle{0, 0, 0};   // menu camera angles; also the configured angle offset
    fl::Vec3 originDeltaPoint{0, 0, 0};
    fl::Vec3 deltaPoint{0, 0, 0};  // current follow offset
    fl::Vec3 deltaAngle{0, 0, 0};  // current angle offset
    bool mesStartFollow = false;
    fl::Vec3 velocityPoint{0, 0, 0}, velocityRotate{0, 0, 0};
    fl::Ref<fl::GameObject> objectFollow;
    float heightBasic = -1;
    float heightUnder = -20.7f;
    float numConver = 2.5f;
    float heightMaxAllow = 15;
    bool allowFollow = true;

    // The follow tuned for the screen's shape (scene values): the offset, angles, vertical field of
    // view and the share of the runner's sideways moves the camera follows, at a tall portrait
    // screen and at a wide landscape one, blended by the screen's aspect in between. With no
    // portrait field of view set, the follow uses originPoint and originAngle as they are.
    float portraitAspect = 0.45f, landscapeAspect = 1.78f;
    fl::Vec3 portraitPoint{0, 0, 0}, portraitAngle{0, 0, 0};
    fl::Vec3 landscapePoint{0, 0, 0}, landscapeAngle{0, 0, 0};
    float portraitFieldOfView = 0, landscapeFieldOfView = 0;
    float portraitFollowSide = 1, landscapeFollowSide = 1;
    float followSide = 1;  // the share in use

    template <class V>
    void Visit(V& v) {
        v.Field("timeFollow", timeFollow);
        v.Field("originPoint", originPoint);
        v.Field("originAngle", originAngle);
        v.Field("heightBasic", heightBasic);
        v.Field("heightUnder", heightUnder);
        v.Field("numConver", numConver);
        v.Field("heightMaxAllow", heightMaxAllow);
        v.Field("objectFollow", objectFollow);
        v.Field("portraitAspect", portraitAspect);
        v.Field("landscapeAspect", landscapeAspect);
        v.Field("portraitPoint", portraitPoint);
        v.Field("portraitAngle", portraitAngle);
        v.Field("portraitFieldOfView", portraitFieldOfView);
        v.Field("portraitFollowSide", portraitFollowSide);
        v.Field("landscapePoint", landscapePoint);
        v.Field("landscapeAngle", landscapeAngle);
        v.Field("landscapeFieldOfView", landscapeFieldOfView);
        v.Field("landscapeFollowSide", landscapeFollowSide);
        v.Method("CallStart", &CameraControllerScript::CallStart);
        v.Method("StartAllowFollow", &CameraControllerScript::StartAllowFollow);
        v.Method("CheckDoneAnimation", &CameraControllerScript::CheckDoneAnimation);
        v.Method("ResetPointAngle", &CameraControllerScript::ResetPointAngle);
        v.Method("ResetTimeFollow", &CameraControllerScript::ResetTimeFollow);
        v.Method("ResetDeltaPoint", &CameraControllerScript::ResetDeltaPoint);
    }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void CallStart();
    void SetPointAngle(fl::Vec3 newPoint, fl::Vec3 newAngle, float timeStay, float newTimeFollow);
    void StartAllowFollow() { allowFollow = true; }
    void CheckDoneAnimation();
    void ResetPointAngle();
    void ResetTimeFollow() { timeFollow = originTimeFollow; }
    void ResetDeltaPoint() { deltaPoint = originDeltaPoint; }
    void UpdateDeltaPoint(fl::Vec3 addMore) { deltaPoint += addMore; }
    void SetObjectFollow(fl::GameObject* newObject) { objectFollow = newObject; }
    // The camera jumps to where it would settle behind the runner, with no smoothing: for a runner
    // put somewhere else while a screen effect covers the play.
    void CutToFollowed();
    // Lowers the pitch by `degrees`, not below 0 (flights and the balloon while they climb).
    void LowerPitch(float degrees);
    // A crash's jolt: the camera shakes by up to `strength` units, dying away over `seconds`, and
    // the game's time nearly stops for `hitStop` seconds of real time (both on real time).
    void Shake(float strength, float seconds, float hitStop);
    bool hitStopping() const { return hitStopLeft_ > 0; }

    // The main scene's follow camera (the registry's handle, set when it wakes); null when there is none.
    static CameraControllerScript* Main();

    // The follow offset for a followed object at height `h` (the roof adaptation applied when asked).
    fl::Vec3 AdaptedOffset(float h, bool adapt) const;
    // The camera's own angles as the follow smooths them (degrees, never read back from rotation).
    const fl::Vec3& currentAngles() const { return currentAngle_; }

    // The follow offset, angles and sideways share for a screen of `aspect` (width / height); the
    // field of view too (0 when the follow is not tuned by aspect).
    void FollowForAspect(float aspect, fl::Vec3& point, fl::Vec3& angle, float& fieldOfView,
                         float& side) const;

  private:
    // Where the camera settles behind `followed`: a share of its sideways moves, the offset, and
    // under any roof ahead.
    fl::Vec3 FollowPoint(const fl::GameObject& followed) const;
    void ApplyAspect(bool handOver);
    bool HeightAdaptationApplies(const fl::GameObject& followed) const;
    void SetAngles(const fl::Vec3& angles);

    void RunShake();

    fl::Vec3 currentAngle_{0, 0, 0};
    float aspect_ = 0;
    float shakeStrength_ = 0, shakeTime_ = 0, shakeLeft_ = 0, hitStopLeft_ = 0;
    fl::Vec3 shakeOffset_{0, 0, 0};  // the shake added to the follow's position last frame  // the screen
                                     // aspect the follow was last tuned for
};

}  // namespace game

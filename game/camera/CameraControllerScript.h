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
    // Lowers the pitch by `degrees`, not below 0 (flights and the balloon while they climb).
    void LowerPitch(float degrees);

    // The main scene's follow camera (the registry's handle, set when it wakes); null when there is none.
    static CameraControllerScript* Main();

    // The follow offset for a followed object at height `h` (the roof adaptation applied when asked).
    fl::Vec3 AdaptedOffset(float h, bool adapt) const;
    // The camera's own angles as the follow smooths them (degrees, never read back from rotation).
    const fl::Vec3& currentAngles() const { return currentAngle_; }

  private:
    bool HeightAdaptationApplies(const fl::GameObject& followed) const;
    void SetAngles(const fl::Vec3& angles);

    fl::Vec3 currentAngle_{0, 0, 0};
};

}  // namespace game

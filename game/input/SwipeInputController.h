// The full-screen touch area of the main scene: turns finger presses, holds and releases into at
// most one runner command per press (lane change, jump, roll) and a quick double tap into a
// hoverboard ride. Thresholds scale with the screen against the 480 x 800 reference screen and
// shift with the sensitivity setting. The runner decides whether a command is allowed.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

// What a press turns into: a lane change, a jump, a roll, or a hoverboard ride (a double tap).
enum class SwipeCommand { left, right, up, down, hoverboard };

class SwipeInputController : public fl::Component {
  public:
    fl::Vec2 startPos{0, 0};        // where the current press began
    fl::Vec2 oldTap{-1000, -1000};  // the previous press while it can still pair into a double tap
    float originSwipeDistX = 50, originSwipeDistY = 50;  // base thresholds, reference pixels
    float minSwipeDistX = 50, minSwipeDistY = 50;        // after the sensitivity shift
    bool firstSwipe = false;                             // the current press may still produce a swipe
    std::string oldSwipe;      // "", "left", "right", "up" or "down" since the last release
    bool readPointers = true;  // false: only the Input*() operations drive it (tests, bots)

    template <class V>
    void Visit(V& v) {
        v.Field("minSwipeDistX", minSwipeDistX);
        v.Field("minSwipeDistY", minSwipeDistY);
        v.Field("readPointers", readPointers);
        v.Method("InputButtonDown", &SwipeInputController::InputButtonDownAtPointer);
        v.Method("InputButtonStay", &SwipeInputController::InputButtonStayAtPointer);
        v.Method("InputButtonUp", &SwipeInputController::InputButtonUp);
        v.Method("ResetDoubleTap", &SwipeInputController::ResetDoubleTap);
        v.Method("UpdateValueSensitivity", &SwipeInputController::UpdateValueSensitivity);
    }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    // The touch area's press, move-or-hold and release notifications (screen pixels, y up).
    void InputButtonDown(fl::Vec2 position);
    void InputButtonStay(fl::Vec2 position);
    void InputButtonUp();
    // By-name forms for a touch area's events: the position is the pointer event being delivered.
    void InputButtonDownAtPointer();
    void InputButtonStayAtPointer();
    void ResetDoubleTap() { oldTap = kNoTap; }
    // Thresholds from the scene's base values and the registry's valueSensitivity.
    void UpdateValueSensitivity();
    // Ends the current press without a swipe (game time stopped: a held finger must not swipe later).
    void CancelPress();

    // The sensitivity shift in reference pixels for a setting of 0..100 (60 gives -2).
    static int SensitivityShift(int valueSensitivity);

    static constexpr fl::Vec2 kNoTap{-1000, -1000};

    // Where recognised commands go (`checkMoreMove`: no other swipe since the last release): the
    // main runner's moves, unless a listener is set here instead (not saved, not copied).
    std::function<void(SwipeCommand, bool checkMoreMove)> onCommand;

  private:
    void ReadPointers();
    void ReadKeyCommands();
    void Send(const char* direction, SwipeCommand command);
    void Dispatch(SwipeCommand command, bool checkMoreMove);

    // Fingers whose press this area has seen (so a press and release inside one frame still counts).
    static constexpr int kMaxFingers = 10;
    std::array<int, kMaxFingers> heldFingers_{};
    int heldCount_ = 0;
    bool IsHeld(int fingerId) const;
    void SetHeld(int fingerId, bool held);
};

}  // namespace game

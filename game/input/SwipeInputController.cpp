// Swipe and double-tap recognition on the main scene's touch area.
#include "game/input/SwipeInputController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/time/Time.h"
#include "engine/ui/PointerHandler.h"
#include "game/core/ModulesController.h"
#include "game/input/KeyBindings.h"
#include "game/runner/HeroControllerScript.h"

namespace game {

using MC = ModulesController;

// The base values are copied before the shift is applied; UpdateValueSensitivity always starts
// from these copies, so repeated calls do not add up.
void SwipeInputController::Awake() {
    // The scene's thresholds are the base the sensitivity shifts.
    originSwipeDistX = minSwipeDistX;
    originSwipeDistY = minSwipeDistY;
    UpdateValueSensitivity();
}

// A higher setting gives a smaller threshold: 0 gives 10, 50 gives 0, and 100 gives -10.
int SwipeInputController::SensitivityShift(int valueSensitivity) {
    // Rounded to the nearest integer, halves to even (the default rounding mode).
    return static_cast<int>(std::nearbyint((50.0 - valueSensitivity) / 10.0 * 2.0));
}

// Run again after the setting changes. With a base of 50 and a setting of 60 both thresholds
// become 48.
void SwipeInputController::UpdateValueSensitivity() {
    const int shift = SensitivityShift(MC::valueSensitivity);
    minSwipeDistX = originSwipeDistX + static_cast<float>(shift);
    minSwipeDistY = originSwipeDistY + static_cast<float>(shift);
}

void SwipeInputController::InputButtonDown(fl::Vec2 p) {
    // Ten reference pixels scaled by width: with a reference width of 480, a 960-pixel screen
    // gives a radius of 20.
    const float tapRadius = static_cast<float>(fl::Screen::Width()) / MC::KTCScenes.x * 10.0f;
    if (glm::distance(p, oldTap) <= tapRadius) {
        Dispatch(SwipeCommand::hoverboard, false);
        // Forgetting the tap makes a third quick press start a new pair instead of firing again.
        oldTap = kNoTap;
    } else {
        oldTap = p;
        // Earlier clears stay scheduled: each fires at its own time.
        Invoke(&SwipeInputController::ResetDoubleTap, 0.25f);
    }
    // Runs after both branches, so the second press of a double tap can still turn into a swipe.
    startPos = p;
    firstSwipe = true;
}

void SwipeInputController::InputButtonStay(fl::Vec2 q) {
    // Send clears firstSwipe, so a press gives at most one swipe however far the finger goes on
    // moving.
    if (!firstSwipe) return;
    const float dx = std::fabs(q.x - startPos.x), dy = std::fabs(q.y - startPos.y);
    // The larger movement picks the axis, and a tie counts as vertical. On a 480-wide
    // reference-size screen with threshold 50, a move of 60 across and 40 up is a horizontal
    // swipe; exactly 50 across is not yet enough.
    if (dx > dy) {
        if (dx <= minSwipeDistX * static_cast<float>(fl::Screen::Width()) / MC::KTCScenes.x) return;
        if (q.x > startPos.x) Send("right", SwipeCommand::right);
        if (q.x < startPos.x) Send("left", SwipeCommand::left);
    } else {
        if (dy <= minSwipeDistY * static_cast<float>(fl::Screen::Height()) / MC::KTCScenes.y) return;
        if (q.y > startPos.y) Send("up", SwipeCommand::up);
        if (q.y < startPos.y) Send("down", SwipeCommand::down);
    }
}

// oldSwipe must be read before it is overwritten. It is empty for the first swipe since a release;
// a second finger that swipes while the first is still down finds it filled and passes false.
void SwipeInputController::Send(const char* direction, SwipeCommand command) {
    const bool checkMoreMove = oldSwipe.empty();
    oldSwipe = direction;  // short words: no allocation
    firstSwipe = false;
    Dispatch(command, checkMoreMove);
}

void SwipeInputController::Dispatch(SwipeCommand command, bool checkMoreMove) {
    // A listener replaces the runner entirely: when one is set, the hero is not even looked up.
    if (onCommand) return onCommand(command, checkMoreMove);
    // Looked up for each command, so a changed main character is picked up; without one the
    // command is dropped.
    auto* hero = fl::ComponentOf<HeroControllerScript>(MC::mainCharacter);
    if (!hero) return;
    switch (command) {
        case SwipeCommand::left:
            return hero->MoveLeft(checkMoreMove);
        case SwipeCommand::right:
            return hero->MoveRight(checkMoreMove);
        case SwipeCommand::up:
            return hero->MoveUp(checkMoreMove);
        case SwipeCommand::down:
            return hero->MoveDown(checkMoreMove);
        case SwipeCommand::hoverboard:
            return hero->UseSkis();
    }
}

void SwipeInputController::InputButtonDownAtPointer() {
    // Outside the delivery of a pointer event there is no position, and the call does nothing.
    if (const fl::ui::PointerEvent* e = fl::ui::PointerEvent::Current()) InputButtonDown(e->position);
}

void SwipeInputController::InputButtonStayAtPointer() {
    if (const fl::ui::PointerEvent* e = fl::ui::PointerEvent::Current()) InputButtonStay(e->position);
}

// Clearing oldSwipe lets the next swipe report that no other came before it. Any finger's release
// does this, since the press state is shared by all fingers.
void SwipeInputController::InputButtonUp() {
    firstSwipe = false;
    oldSwipe.clear();
}

// The held fingers are kept, so a finger that stays down through a pause is not taken for a new
// press afterwards; with firstSwipe false its movement is ignored until it presses again.
void SwipeInputController::CancelPress() {
    firstSwipe = false;
    oldSwipe.clear();
}

void SwipeInputController::Update() {
    // Repeats on each frame while time stands still, and returns before the keys are read, so they
    // give no commands either.
    if (fl::Time::timeScale() == 0) {
        CancelPress();
        return;
    }
    // Turning readPointers off stops only the touches; the keys are still read.
    if (readPointers) ReadPointers();
    ReadKeyCommands();
}

// A finger still down when the component is enabled again is therefore treated as a new press.
void SwipeInputController::OnDisable() {
    heldCount_ = 0;
}

bool SwipeInputController::IsHeld(int fingerId) const {
    for (int i = 0; i < heldCount_; ++i)
        if (heldFingers_[i] == fingerId) return true;
    return false;
}

// Adding a finger already listed changes nothing, and a full list takes no more. Removal moves the
// last entry into the gap, so the order is not kept.
void SwipeInputController::SetHeld(int fingerId, bool held) {
    for (int i = 0; i < heldCount_; ++i) {
        if (heldFingers_[i] != fingerId) continue;
        if (!held) heldFingers_[i] = heldFingers_[--heldCount_];
        return;
    }
    if (held && heldCount_ < kMaxFingers) heldFingers_[heldCount_++] = fingerId;
}

void SwipeInputController::ReadPointers() {
    for (const fl::Touch& t : fl::Input::touches()) {
        const bool ended = t.phase == fl::TouchPhase::Ended || t.phase == fl::TouchPhase::Canceled;
        // The press is placed where the finger was before this frame's movement, so that movement
        // already counts towards a swipe.
        if (!IsHeld(t.fingerId)) {
            // A touch first seen as canceled is no press at all, while one first seen as ended is
            // a complete press and release.
            if (ended && t.phase == fl::TouchPhase::Canceled) continue;
            // A press (possibly released within the same frame).
            InputButtonDown(t.position - t.deltaPosition);
            SetHeld(t.fingerId, true);
        }
        // Must come before the release: a flick that starts and ends within one frame is
        // recognised here, and InputButtonUp would clear firstSwipe first.
        InputButtonStay(t.position);
        if (ended) {
            InputButtonUp();
            SetHeld(t.fingerId, false);
        }
    }
    // A finger the input state dropped without a release (a reset) is no longer held.
    for (int i = heldCount_ - 1; i >= 0; --i) {
        bool present = false;
        for (const fl::Touch& t : fl::Input::touches()) present = present || t.fingerId == heldFingers_[i];
        // Going backwards makes the swap work: the entry moved into this place comes from the end
        // and has already been checked.
        if (!present) heldFingers_[i] = heldFingers_[--heldCount_];
    }
}

void SwipeInputController::ReadKeyCommands() {
    // A key stands for a whole swipe (press, move, release), so nothing is pending before it.
    struct KeySwipe {
        InputCommand key;
        SwipeCommand command;
    };
    static constexpr KeySwipe kSwipes[] = {{InputCommand::SwipeLeft, SwipeCommand::left},
                                           {InputCommand::SwipeRight, SwipeCommand::right},
                                           {InputCommand::SwipeUp, SwipeCommand::up},
                                           {InputCommand::SwipeDown, SwipeCommand::down}};
    // Keys bypass Send, so they neither read nor change the state of a finger press. Several keys
    // in one frame each give a command, in table order.
    for (const KeySwipe& k : kSwipes)
        if (CommandDown(k.key)) Dispatch(k.command, true);
    if (CommandDown(InputCommand::DoubleTap)) Dispatch(SwipeCommand::hoverboard, false);
}

}  // namespace game

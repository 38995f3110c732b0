// A finger on the shipped game's screen: presses and releases where a UI object is drawn, so the
// press goes to whatever the player would hit there (the topmost raycast target), frame by frame.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/ShippedGame.h"

namespace game::test {

// Where `object` is drawn on screen (pixels, y up), as the last layout placed it.
inline fl::ui::UiRect ScreenRectOf(const fl::GameObject& object) {
    const auto* rect = object.GetComponent<fl::ui::RectTransform>();
    EXPECT_TRUE(rect && rect->laidOut()) << "'" << object.name() << "' is not on screen";
    return rect ? rect->ScreenRect() : fl::ui::UiRect{};
}

// One tap: down on this frame, up on the next.
inline void TapAt(ShippedGame& game, fl::Vec2 point, int finger = 0) {
    fl::Input::PointerDown(finger, point);
    game.Frame();
    fl::Input::PointerUp(finger, point);
    game.Frame();
}

// A tap on the middle of the object named by `path` ("Dialogs/Pause/Panel/Home"); fails the test
// when the object is not shown.
inline void Tap(ShippedGame& game, const char* path) {
    fl::GameObject* object = game.Find(path);
    ASSERT_TRUE(object && object->activeInHierarchy()) << "nothing to tap at " << path;
    TapAt(game, ScreenRectOf(*object).center());
}

}  // namespace game::test

// Touch area notifications.
#include "engine/ui/TouchArea.h"

#include "engine/core/GameObject.h"

namespace fl::ui {

void TouchArea::Start() {
    const std::string owner = "touch area '" + gameObject().name() + "'";
    CheckAll(onPointerDown, owner);
    CheckAll(onPointerStay, owner);
    CheckAll(onPointerUp, owner);
}

void TouchArea::OnPointerDown(const PointerEvent&) {
    InvokeAll(onPointerDown, {}, "touch area");
}
void TouchArea::OnPointerStay(const PointerEvent&) {
    InvokeAll(onPointerStay, {}, "touch area");
}
void TouchArea::OnPointerUp(const PointerEvent&) {
    InvokeAll(onPointerUp, {}, "touch area");
}

}  // namespace fl::ui

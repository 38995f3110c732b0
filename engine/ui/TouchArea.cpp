// Touch area notifications.
#include "engine/ui/TouchArea.h"

#include "engine/core/GameObject.h"

namespace fl::ui {

// Passes each press phase first to the bound calls and then to the code-side listeners, in the
// order they were added; a listener may leave phases empty. A cancelled press also arrives as
// OnPointerUp. CheckBindings returns the first problem found, or an empty string.
std::string TouchArea::CheckBindings() const {
    for (auto [calls, field] : {std::pair{&onPointerDown, "onPointerDown"}, std::pair{&onPointerStay, "onPointerStay"},
                                std::pair{&onPointerUp, "onPointerUp"}})
        if (std::string problem = CheckAll(*calls, field); !problem.empty()) return problem;
    return {};
}

void TouchArea::OnPointerDown(const PointerEvent&) {
    InvokeAll(onPointerDown, {}, "touch area");
    for (const auto& l : listeners_)
        if (l.down) l.down();
}
void TouchArea::OnPointerStay(const PointerEvent&) {
    InvokeAll(onPointerStay, {}, "touch area");
    for (const auto& l : listeners_)
        if (l.stay) l.stay();
}
void TouchArea::OnPointerUp(const PointerEvent&) {
    InvokeAll(onPointerUp, {}, "touch area");
    for (const auto& l : listeners_)
        if (l.up) l.up();
}

}  // namespace fl::ui

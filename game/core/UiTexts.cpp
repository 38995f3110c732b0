// Text and image helpers of the screens and the runner.
#include "game/core/UiTexts.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

// Writes texts, colours and on/off states to UI objects that may be absent: a null object, a dead
// handle or a missing component makes the call do nothing. The text helpers that take an object or
// a child name end in this function, which assigns only when the string differs.
void SetText(fl::GameObject* object, std::string_view text) {
    if (!object) return;
    if (auto* t = object->GetComponent<fl::ui::Text>(); t && t->text != text) t->text = std::string(text);
}

void SetText(const fl::Ref<fl::ui::Text>& text, std::string_view value) {
    if (fl::ui::Text* t = text.Get(); t && t->text != value) t->text = std::string(value);
}

void SetTextAndColor(fl::GameObject* object, std::string_view text, const fl::Color& color) {
    SetText(object, text);
    // The colour is set even when the text was already equal, since SetText does not report
    // whether it wrote.
    if (auto* t = object ? object->GetComponent<fl::ui::Text>() : nullptr) t->color = color;
}

void SetChildText(fl::GameObject& parent, std::string_view childName, std::string_view text) {
    SetText(parent.FindChild(childName), text);
}

void SetChildImageEnabled(const fl::Ref<fl::GameObject>& parent, std::string_view childName, bool enabled) {
    fl::GameObject* p = parent.Get();
    fl::GameObject* child = p ? p->FindChild(childName) : nullptr;
    // Only the Image component is switched; the child object itself stays active.
    if (auto* image = child ? child->GetComponent<fl::ui::Image>() : nullptr) image->SetEnabled(enabled);
}

void SetActive(const fl::Ref<fl::GameObject>& object, bool active) {
    if (fl::GameObject* o = object.Get()) o->SetActive(active);
}

}  // namespace game

// Small helpers the screens and the runner use to fill texts and switch images (engine UI only; the
// captions that take the current language's font are the flow's, flow/Captions.h).
#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace fl::ui {
class Text;
}

namespace game {

// Sets the text of the Text element on the descendant `childName` of `parent` (nothing when absent).
void SetChildText(fl::GameObject& parent, std::string_view childName, std::string_view text);
// Sets the text of the Text element on `object` itself.
void SetText(fl::GameObject* object, std::string_view text);
// Sets the text when the handle still names a text element.
void SetText(const fl::Ref<fl::ui::Text>& text, std::string_view value);
// Sets the text and its colour.
void SetTextAndColor(fl::GameObject* object, std::string_view text, const fl::Color& color);
// Switches the object on or off when the handle still names one.
void SetActive(const fl::Ref<fl::GameObject>& object, bool active);
// Switches the Image on the descendant `childName` of `parent` on or off.
void SetChildImageEnabled(const fl::Ref<fl::GameObject>& parent, std::string_view childName, bool enabled);

}  // namespace game

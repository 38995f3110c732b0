// Captions of the flow's pages and dialogs: a text in the current language's font.
#pragma once

#include <string_view>

#include "engine/core/Ref.h"
#include "game/core/UiTexts.h"

namespace fl::ui {
class Text;
}

namespace game {

// Sets a caption's text (unless `text` is empty) and the current language's font A (titles,
// buttons, values) or font B (running text), when the language tables hold one; a right-to-left
// language mirrors the text's horizontal alignment.
void SetCaption(const fl::Ref<fl::ui::Text>& caption, std::string_view text, bool runningText);

}  // namespace game

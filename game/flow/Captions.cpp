// Captions in the current language's font.
#include "game/flow/Captions.h"

#include "engine/ui/Text.h"
#include "game/core/ModulesController.h"
#include "game/language/AllLanguagesManager.h"

namespace game {

void SetCaption(const fl::Ref<fl::ui::Text>& caption, std::string_view text, bool runningText) {
    fl::ui::Text* t = caption.Get();
    if (!t) return;
    if (!text.empty()) t->text = std::string(text);
    const auto& fonts = runningText ? AllLanguagesManager::listFontLangB : AllLanguagesManager::listFontLangA;
    const int index = ModulesController::indexLanguage;
    if (index >= 0 && index < static_cast<int>(fonts.size()) && fonts[static_cast<size_t>(index)])
        t->font = fonts[static_cast<size_t>(index)];
    // Right-to-left languages align their texts to the other side; the layouts stay as they are.
    t->rightToLeft = AllLanguagesManager::IsRightToLeft(index);
}

}  // namespace game

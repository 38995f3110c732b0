// The language list: rows built on each opening, and the language change with its repaint.
#include "game/flow/MessageListLanguageHandler.h"

#include <vector>

#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "game/core/ModulesController.h"
#include "game/flow/Captions.h"
#include "game/flow/DeactiveMessageBox.h"
#include "game/flow/MessagePauseGameHandler.h"
#include "game/flow/MessageSettingHandler.h"
#include "game/flow/PageMainGameController.h"
#include "game/input/KeyBindings.h"
#include "game/language/AllLanguagesManager.h"
#include "game/persistence/ModulesControllerSave.h"

namespace game {

using MC = ModulesController;
using ALM = AllLanguagesManager;

// Rebuilds the rows on each opening. "Item" is both the template and the row of language 0, so it
// is kept while the other rows are destroyed and cloned anew.
void MessageListLanguageHandler::StartShowMessage() {
    shownFrame_ = fl::Time::frameCount();
    SetCaption(textTitle, ALM::Get("menuLanguage"), false);
    fl::GameObject* list = contentList.Get();
    if (!list) return;
    fl::GameObject* item = list->FindChild("Item");
    if (!item) return;
    // Gathered first, because destroying rows inside the loop could change the children being
    // walked.
    std::vector<fl::GameObject*> others;
    for (const auto& child : list->children())
        if (child.get() != item) others.push_back(child.get());
    for (fl::GameObject* other : others) fl::World::Current().Destroy(other);
    for (int i = 0; i < ALM::kLanguageCount; ++i) {
        // Skipped languages leave gaps, so a row's place in the list can differ from its language
        // index. If 2 were unsupported, the row after 1 would be "Item3" and carry indexLang 3.
        if (!ALM::IsSupported(i)) continue;
        // Index 0 comes first, so copies are made from a row already filled. A language with no
        // icon or font of its own keeps the ones copied from "Item".
        fl::GameObject* row = i == 0 ? item : fl::World::Current().Instantiate(*item, list);
        if (!row) continue;
        if (i != 0) row->SetName("Item" + std::to_string(i));
        if (fl::GameObject* avatar = row->FindChild("Avatar"))
            if (auto* image = avatar->GetComponent<fl::ui::Image>();
                image && static_cast<int>(ALM::listIconLang.size()) > i && ALM::listIconLang[size_t(i)])
                image->sprite = ALM::listIconLang[size_t(i)];
        if (fl::GameObject* name = row->FindChild("Name"))
            if (auto* text = name->GetComponent<fl::ui::Text>()) {
                // Each name is written with the font of its own language rather than the current
                // one, so that a player can find it whatever language is set now.
                text->text = ALM::LanguageName(i);
                if (static_cast<int>(ALM::listFontLangA.size()) > i && ALM::listFontLangA[size_t(i)])
                    text->font = ALM::listFontLangA[size_t(i)];
                text->rightToLeft = false;  // a name alone in its row reads the same either way
            }
        if (auto* button = row->GetComponent<ButtonLanguage>()) {
            button->indexLang = i;
            button->listLanguageBox = gameObject();
        }
    }
}

// The index must change before the save and the repaints, since the dialogs take their texts for
// the current language. An unsupported index changes nothing and leaves the list open.
void MessageListLanguageHandler::ChangeLanguage(int indexLang) {
    if (!ALM::IsSupported(indexLang)) return;
    MC::indexLanguage = indexLang;
    ModulesControllerSave::SaveSettingValue();
    if (auto* settings = fl::ComponentOf<MessageSettingHandler>(settingBox)) settings->StartShowMessage();
    if (auto* pause = fl::ComponentOf<MessagePauseGameHandler>(pauseBox)) pause->UpdateLanguages();
    if (auto* page = PageMainGameController::Main()) page->ChangeAllLanguage();
    CloseListLanguage();
}

void MessageListLanguageHandler::CloseListLanguage() {
    DeactiveMessageBox::CloseDialog(gameObject());
    MC::PlayAudioClipFree(MC::audioButton, false);
}

void MessageListLanguageHandler::Update() {
    // The opening frame is left out, so a back press in that same frame does not close the list at
    // once.
    if (CommandDown(InputCommand::Back) && fl::Time::frameCount() != shownFrame_) CloseListLanguage();
}

// Passes on the language index stored in the row by StartShowMessage; if the list or its handler
// is gone, the press does nothing.
void ButtonLanguage::ClickButton() {
    if (fl::GameObject* list = listLanguageBox.Get())
        if (auto* handler = list->GetComponent<MessageListLanguageHandler>())
            handler->ChangeLanguage(indexLang);
}

}  // namespace game

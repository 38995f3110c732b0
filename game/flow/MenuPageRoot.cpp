// A page root: its title, and home (or the back key) back to the menu.
#include "game/flow/MenuPageRoot.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "game/core/ModulesController.h"
#include "game/core/UiTexts.h"
#include "game/flow/Captions.h"
#include "game/flow/DeactiveMessageBox.h"
#include "game/input/KeyBindings.h"
#include "game/language/AllLanguagesManager.h"

namespace game {

using MC = ModulesController;

void MenuPageRoot::OnEnable() {
    UpdateLanguage();
    shownFrame_ = fl::Time::frameCount();
}

void MenuPageRoot::UpdateLanguage() {
    if (!titleKey.empty()) SetCaption(textTitle, AllLanguagesManager::Get(titleKey), false);
}

void MenuPageRoot::Update() {
    if (CommandDown(InputCommand::Back) && fl::Time::frameCount() != shownFrame_) ButtonHomeClick();
}

void MenuPageRoot::ButtonHomeClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    if (gameObject().GetComponent<DeactiveMessageBox>()) {
        DeactiveMessageBox::CloseDialog(gameObject());  // a dialog over the menu
        return;
    }
    gameObject().SetActive(false);  // a page in the menu's place
    SetActive(MC::containMainGame, true);
}

}  // namespace game

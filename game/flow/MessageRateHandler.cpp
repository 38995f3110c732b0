// Rate prompt: captions, the store page, close.
#include "game/flow/MessageRateHandler.h"

#include "engine/platform/AddressOpener.h"
#include "game/core/ModulesController.h"
#include "game/flow/Captions.h"
#include "game/flow/DeactiveMessageBox.h"
#include "game/input/KeyBindings.h"
#include "game/language/AllLanguagesManager.h"
#include "game/persistence/ModulesControllerSave.h"

namespace game {

using MC = ModulesController;

void MessageRateHandler::StartShowMessage() {
    SetCaption(textTitle, AllLanguagesManager::Get("menuRate"), false);
    SetCaption(textNote, AllLanguagesManager::Get("menuNoteRate"), true);
    SetCaption(textButton, AllLanguagesManager::Get("menuButtonRate"), false);
}

void MessageRateHandler::ButtonRateClick() {
    // The prompt stops for good even when the store page cannot be opened (no http(s) address).
    fl::AddressOpener::Open(MC::linkChange);
    MC::clickRate = 1;
    ModulesControllerSave::SaveRateGame();
    ButtonCloseClick();
}

void MessageRateHandler::Update() {
    if (CommandDown(InputCommand::Back)) ButtonCloseClick();
}

void MessageRateHandler::ButtonCloseClick() {
    DeactiveMessageBox::CloseDialog(gameObject());
    MC::PlayAudioClipFree(MC::audioButton, false);
}

}  // namespace game

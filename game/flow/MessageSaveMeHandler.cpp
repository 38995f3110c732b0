// Continue offer: filling, the countdown in fixed steps, the buy and the dismissal.
#include "game/flow/MessageSaveMeHandler.h"

#include <charconv>
#include <cmath>
#include <string>

#include "game/core/ModulesController.h"
#include "game/flow/Captions.h"
#include "game/flow/DeactiveMessageBox.h"
#include "game/flow/MessageBuyKeysHolder.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/language/AllLanguagesManager.h"

namespace game {

using MC = ModulesController;

std::string MessageSaveMeHandler::PriceText() {
    // Shortest form that reads back the same number: 1, 2, 4 ... 1048576 ... 1.2676506002282294e+30.
    char buffer[32];
    const double price = std::pow(2.0, MC::timeSaveMe);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, price);
    return std::string(buffer, result.ptr);
}

void MessageSaveMeHandler::StartShowMessage() {
    MC::SetStatusButShareVideo(butShareVideo.Get());
    SetCaption(textSaveMe, AllLanguagesManager::Get("playSaveMe"), false);
    SetCaption(textButUpVideo, AllLanguagesManager::Get("menuUpVideo"), false);
    SetCaption(totalTextKey, std::to_string(MC::totalKey), false);
    SetText(textKey, PriceText());
    if (fl::ui::Image* icon = iconCooldown.Get()) icon->fillAmount = 1;
    totalTime = MC::SecondsToTimePerFrame(timeCooldown);
    tunTime = 0;
    mesShow = true;
}

void MessageSaveMeHandler::FixedUpdate() {
    if (!mesShow) return;
    if (tunTime < totalTime) {
        ++tunTime;
        if (fl::ui::Image* icon = iconCooldown.Get())
            icon->fillAmount = 1.0f - static_cast<float>(tunTime) / static_cast<float>(totalTime);
        return;
    }
    mesShow = false;
    ModulesControllerRun::EndRunWithoutContinue();
    gameObject().SetActive(false);
}

void MessageSaveMeHandler::ButtonSaveMeClick() {
    // Also nothing once the offer was taken or refused: its closing animation still shows the button,
    // and a second tap must not buy a second continue.
    if (!mesShow || tunTime >= totalTime) return;
    MC::PlayAudioClipFree(MC::audioButton, false);
    if (!ModulesControllerRun::HandleReborn()) {
        if (auto* box = fl::ComponentOf<MessageBuyKeysHolder>(MC::mesNotEnoughKey)) {
            box->gameObject().SetActive(true);
            box->StartShowMessage();
        } else {
            ModulesControllerRun::EndRunWithoutContinue();  // nowhere to buy keys: the run ends as a refused offer would
        }
    }
    DeactiveMessageBox::CloseDialog(gameObject());
    tunTime = 0;
    mesShow = false;
}

void MessageSaveMeHandler::PanelOutsideClick() {
    // Only while the offer counts: once a continue was bought or refused the dialog is closing, and
    // a tap around it must not end the run the player has just paid for (or is buying keys for).
    if (!mesShow) return;
    ModulesControllerRun::EndRunWithoutContinue();
    gameObject().SetActive(false);
}

}  // namespace game

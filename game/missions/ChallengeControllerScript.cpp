// The challenge dialog: the word's fetch, its acceptance and cancel, and what the dialog shows.
#include "game/missions/ChallengeControllerScript.h"

#include "game/core/ModulesController.h"
#include "game/core/OfferRecords.h"
#include "game/missions/OfferDialogParts.h"
#include "game/persistence/ModulesControllerSave.h"

namespace game {

using MC = ModulesController;

namespace {

bool HasLetter(char c) { return MC::HasChallengeLetter(c); }

}  // namespace

// The record must parse first, with HasLetter judging its letters. The comparison with the last
// completed challenge uses the form StorableRecord gives, and is skipped while newChallenge is
// set.
bool ChallengeControllerScript::Acceptable(const std::string& body) {
    if (!ParseChallengeRecord(body, &HasLetter)) return false;
    return MC::newChallenge || StorableRecord(body) != MC::dataChallengeOld;
}

// Remembers which action the button shows, because ButtonApplyCancelClick decides by buttonCancel_
// and not by the caption.
void ChallengeControllerScript::ShowButton(bool cancel) {
    buttonCancel_ = cancel;
    ShowOfferButton(imageButApplyCancel, textApplyCancel, cancel, colorApply, colorCancel);
}

void ChallengeControllerScript::StartShowMessage(bool updateLanguages) {
    if (updateLanguages) UpdateLanguage();
    // The dialog starts from its empty state on both paths: a fetch leaves it so until the answer,
    // and a stored challenge undoes it below.
    HandleFailLoad();
    if (MC::dataChallengeUse.empty()) {
        GetValueChallenge();
        return;
    }
    // With a challenge already in use, an offer fetched later, such as after a cancel, must wait
    // for the player's press.
    MC::autoGetChallenge = false;
    ShowOfferText(textNoContent, false);
    if (auto* content = parentContent.Get()) content->SetActive(true);
    SetValueContent(MC::dataChallengeUse);
    ShowButton(true);
    MC::ResetChallenge();
}

void ChallengeControllerScript::UpdateLanguage() {
    SetOfferCaption(textTitle, "menuChallenge", false);
    SetOfferCaption(textInfo, "menuTitleChallenge", true);
    SetOfferCaption(textNote, "menuNoteChallenge", true);
    SetOfferCaption(textNoContent, NoOfferKey("menuNoChallenge"), false);
    ShowButton(!MC::dataChallengeUse.empty());
}

void ChallengeControllerScript::GetValueChallenge() {
    // A count and not a flag, since a second fetch can start before the first is answered; loading
    // stays true until both callbacks have run.
    ++fetching_;
    StartRoutine(FetchOffer(&MC::linkGetChallenge, "ChallengeTovex", maxTime,
                            [this](const std::string& body) {
                                --fetching_;
                                ApplyFetched(body);
                            }));
}

void ChallengeControllerScript::ApplyFetched(const std::string& answer) {
    if (!Acceptable(answer)) {
        HandleFailLoad();
        return;
    }
    // Reduced to the same form that Acceptable compares, so the text kept here can later be
    // matched against dataChallengeOld.
    const std::string body = StorableRecord(answer);
    MC::dataChallengeNew = body;
    ShowOfferText(textNoContent, false);
    if (auto* content = parentContent.Get()) content->SetActive(true);
    SetValueContent(body);
    ShowButton(false);
    if (MC::autoGetChallenge) GetNewChallenge();
}

void ChallengeControllerScript::HandleFailLoad() {
    SetOfferCaption(textNoContent, NoOfferKey("menuNoChallenge"), false);
    ShowButton(false);
    ShowOfferText(textNoContent, true);
    if (auto* content = parentContent.Get()) content->SetActive(false);
}

// A record that does not parse leaves the earlier word in place.
void ChallengeControllerScript::SetValueContent(const std::string& dataString) {
    const auto record = ParseChallengeRecord(dataString, &HasLetter);
    if (auto* text = textValueText.Get(); text && record) text->text = record->word;
}

// Copies the offer into use before saving, so the save finds the accepted word. Clearing
// autoGetChallenge ends the automatic acceptance after one offer.
void ChallengeControllerScript::GetNewChallenge() {
    ShowButton(true);
    MC::dataChallengeUse = MC::dataChallengeNew;
    ModulesControllerSave::SaveDataChallenge();
    MC::ResetChallenge();
    MC::autoGetChallenge = false;
}

void ChallengeControllerScript::ButtonApplyCancelClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    // A cancel empties the stored challenge, saves that, and asks the server for another offer.
    if (buttonCancel_) {
        ShowButton(false);
        MC::dataChallengeUse.clear();
        ModulesControllerSave::SaveDataChallenge();
        GetValueChallenge();
    } else if (const auto* empty = textNoContent.Get(); empty && empty->gameObject().activeSelf()) {
        // With the empty note showing there is nothing to accept, so the button closes the dialog.
        ButtonCloseClick();
    } else if (!MC::dataChallengeNew.empty()) {
        GetNewChallenge();
    }
}

void ChallengeControllerScript::ButtonCloseClick() {
    ModulesControllerSave::SaveDataChallenge();
    MC::PlayAudioClipFree(MC::audioButton, false);
    CloseOfferDialog(messageBox);
}

}  // namespace game

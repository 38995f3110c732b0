// The missions dialog: the offer's fetch, its acceptance and cancel, and what the dialog shows.
#include "game/missions/MissionsController.h"

#include "game/core/ModulesController.h"
#include "game/core/OfferRecords.h"
#include "game/missions/OfferDialogParts.h"
#include "game/persistence/ModulesControllerSave.h"

namespace game {

using MC = ModulesController;

namespace {

// Takes a reference to anything that has SetActive; an unassigned one is skipped.
template <class Ref>
void SetShown(const Ref& ref, bool shown) {
    if (auto* object = ref.Get()) object->SetActive(shown);
}

}  // namespace

// The number of known tokens goes to the parser along with the body. While newMissions is set,
// even the mission completed last is accepted again; otherwise an equal stored form is refused.
bool MissionsController::Acceptable(const std::string& body) {
    if (!ParseMissionRecord(body, MC::listMissions.size())) return false;
    return MC::newMissions || StorableRecord(body) != MC::dataMissionsOld;
}

void MissionsController::ShowButton(bool cancel) {
    buttonCancel_ = cancel;
    ShowOfferButton(imageButApplyCancel, textApplyCancel, cancel, colorApply, colorCancel);
}

void MissionsController::StartShowMessage(bool updateLanguages) {
    if (updateLanguages) UpdateLanguage();
    // Also serves as the opening state, not just as the answer to a failure: the note shows and
    // the content is hidden until a mission is there to display.
    HandleFailLoad();
    if (MC::dataMissionsUse.empty()) {
        GetValueMissions();
        return;
    }
    // Turned off because a mission is already held; the next offer is then shown with the apply
    // button and not taken at once.
    MC::autoGetMissions = false;
    ShowOfferText(textNoContent, false);
    SetShown(parentContent, true);
    SetValueContent(MC::dataMissionsUse);
    ShowButton(true);
    MC::ResetMissions();
}

void MissionsController::UpdateLanguage() {
    SetOfferCaption(textTitle, "menuMissions", false);
    SetOfferCaption(textInfo, "menuTitleMissions", true);
    SetOfferCaption(textNote, "menuNoteMissions", true);
    SetOfferCaption(textNoContent, NoOfferKey("menuNoMissions"), false);
    // A change of language rewrites the button too, and its side follows from whether a mission is
    // in use.
    ShowButton(!MC::dataMissionsUse.empty());
}

void MissionsController::GetValueMissions() {
    // Raised here and lowered in the callback before the answer is applied, so fetches that
    // overlap are counted separately.
    ++fetching_;
    StartRoutine(FetchOffer(&MC::linkGetMissions, "MissionsTovex", maxTime,
                            [this](const std::string& body) {
                                --fetching_;
                                ApplyFetched(body);
                            }));
}

// A refused answer returns the dialog to its empty state and leaves dataMissionsNew as it was. An
// accepted one is stored and shown before any automatic acceptance, because GetNewMissions copies
// from dataMissionsNew.
void MissionsController::ApplyFetched(const std::string& answer) {
    if (!Acceptable(answer)) {
        HandleFailLoad();
        return;
    }
    const std::string body = StorableRecord(answer);
    MC::dataMissionsNew = body;
    ShowOfferText(textNoContent, false);
    SetShown(parentContent, true);
    SetValueContent(body);
    ShowButton(false);
    if (MC::autoGetMissions) GetNewMissions();
}

void MissionsController::HandleFailLoad() {
    SetOfferCaption(textNoContent, NoOfferKey("menuNoMissions"), false);
    ShowButton(false);
    ShowOfferText(textNoContent, true);
    SetShown(parentContent, false);
}

void MissionsController::SetValueContent(const std::string& dataString) {
    const auto record = ParseMissionRecord(dataString, MC::listMissions.size());
    // Without a valid record the icons and numbers stay as they were.
    if (!record) return;
    // The token is used as an index with no further test here; it relies on the list size given to
    // ParseMissionRecord above.
    if (auto* icon = iconRequire.Get()) icon->sprite = MC::listMissions[static_cast<std::size_t>(record->token)].icon;
    if (auto* text = numRequire.Get()) text->text = "x" + std::to_string(record->count);
    // The parser is not told the length of the bonus list, so the index is tested here. With three
    // icons, bonus 3 keeps the previous sprite, while an amount of 5 still reads x5.
    if (auto* icon = iconResult.Get(); icon && static_cast<std::size_t>(record->bonus) < MC::listIconBonus.size())
        icon->sprite = MC::listIconBonus[static_cast<std::size_t>(record->bonus)];
    if (auto* text = numResult.Get()) text->text = "x" + std::to_string(record->amount);
}

void MissionsController::GetNewMissions() {
    ShowButton(true);
    // Must precede the save, which takes no argument and so works from the registry.
    MC::dataMissionsUse = MC::dataMissionsNew;
    ModulesControllerSave::SaveDataMissions();
    MC::ResetMissions();
    MC::autoGetMissions = false;
}

// One button serves three states: cancel a mission in use, close when nothing is offered, or
// accept the offer on show.
void MissionsController::ButtonApplyCancelClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    if (buttonCancel_) {
        ShowButton(false);
        MC::dataMissionsUse.clear();
        ModulesControllerSave::SaveDataMissions();
        GetValueMissions();
    } else if (const auto* empty = textNoContent.Get(); empty && empty->gameObject().activeSelf()) {
        ButtonCloseClick();
    } else if (!MC::dataMissionsNew.empty()) {
        // Reached with an offer on show; the test above keeps an empty record from being taken
        // into use.
        GetNewMissions();
    }
}

void MissionsController::ButtonCloseClick() {
    ModulesControllerSave::SaveDataMissions();
    MC::PlayAudioClipFree(MC::audioButton, false);
    CloseOfferDialog(messageBox);
}

}  // namespace game

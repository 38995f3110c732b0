// Main controller: the menu's buttons and dialogs, the counters with their "+N" effect, the back
// key's actions, the captions and the record and share buttons.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "game/missions/ChallengeControllerScript.h"
#include "game/missions/MissionsController.h"
#include "game/core/ModulesController.h"
#include "game/flow/Captions.h"
#include "game/flow/MessagePauseGameHandler.h"
#include "game/flow/MessageRateHandler.h"
#include "game/flow/MessageSettingHandler.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/flow/PageMainGameController.h"
#include "game/language/AllLanguagesManager.h"
#include "game/runner/HeroControllerScript.h"
#include "game/track/TerrainController.h"

namespace game {

using MC = ModulesController;

namespace {

// Answers the menu's buttons and keeps its counters and captions in step with the registry. Most
// click methods play the button sound, then either hand a page to ModulesControllerRun::OpenPage
// or raise a box through OpenDialog. A raised box stays known only by its active flag, which
// CheckNoMessageShow reads before the back key or the rate offer may act. The counters work from
// differences: EffectAddSkisKeys, repeated by a timer from Start, compares the registry totals
// with the last values shown and schedules the text updates.
bool IsActive(const fl::Ref<fl::GameObject>& object) {
    fl::GameObject* o = object.Get();
    return o && o->activeSelf();
}

}  // namespace

// Activates the box before firing its trigger, so the animator is already live when told to open.
// An unset reference does nothing, and a box without an animator simply appears.
void PageMainGameController::OpenDialog(const Obj& root) {
    fl::GameObject* box = root.Get();
    if (!box) return;
    box->SetActive(true);
    if (auto* animator = box->GetComponent<fl::Animator>()) animator->SetTrigger("TriOpen");
}

// Looks at each box's own active flag; an unset reference counts as closed. A new dialog has to
// join this list, or the back key would open the pause or settings box on top of it.
bool PageMainGameController::CheckNoMessageShow() const {
    for (const Obj* box :
         {&mesSaveMeBox, &mesNotEnoughKey, &mesPauseGame, &mesCountTime, &mesSetting, &getSkisBox,
          &getKeysBox, &missionsBox, &challengeBox, &listLanguageBox, &rateBox, &shareFBBox, &inviteFBBox,
          &networkBox, &roomBox, &bonusFirstBox, &findOpponentsBox, &resultOnlineBox})
        if (IsActive(*box)) return false;
    return true;
}

// Part of ResetGame: writes the totals at once, without the "+N" effect, and puts the in-run coin
// text back to 0 for the next run.
void PageMainGameController::UpdateMenuTotals() {
    SetText(textTotalSkis, std::to_string(MC::totalSkis));
    SetText(textTotalKeys, std::to_string(MC::totalKey));
    SetText(textCoinPlay, "0");
}

void PageMainGameController::ResetTrack() {
    // The track controller sits on this object too.
    if (auto* track = gameObject().GetComponent<TerrainController>()) track->ResetTerrain();
}

// Starts the guide at its first instruction. The text is looked up at the moment of showing, so it
// follows the language then in use.
void PageMainGameController::ShowGuideStart() {
    fl::GameObject* guide = MC::panelGameGuide.Get();
    if (!guide) return;
    guide->SetActive(true);
    SetChildText(*guide, "TextGuide", AllLanguagesManager::Get("playSwipeLeft"));
}

// Outside the menu it returns before comparing, so gains made in a run add up and appear as one
// difference on the first tick back in the menu. With 100 shown and 250 owned, the effect gets
// 150; spending 50 afterwards passes -50.
void PageMainGameController::EffectAddSkisKeys() {
    if (MC::statusGame != StatusGame::menu) return;
    if (MC::totalSkis != oldValueSkis) {
        if (fl::GameObject* parent = parentSkis.Get())
            MC::ShowPanelEffectAddPoint(MC::totalSkis - oldValueSkis, {0, 0, 0}, parent, 0.3f);
        // The delay matches the 0.3 given to the effect. The call is made even when the effect has
        // no parent, so the counter still catches up, and it reads the total when it fires, not
        // the one compared here.
        Invoke(&PageMainGameController::UpdateNewTotalSkis, 0.3f);
        oldValueSkis = MC::totalSkis;
    }
    if (MC::totalKey != oldValueKeys) {
        if (fl::GameObject* parent = parentKey.Get())
            MC::ShowPanelEffectAddPoint(MC::totalKey - oldValueKeys, {0, 0, 0}, parent, 0.3f);
        Invoke(&PageMainGameController::UpdateNewTotalKey, 0.3f);
        oldValueKeys = MC::totalKey;
    }
}

void PageMainGameController::UpdateNewTotalSkis() {
    SetText(textSkis, std::to_string(MC::totalSkis));
}

void PageMainGameController::UpdateNewTotalKey() {
    SetText(textKey, std::to_string(MC::totalKey));
}

// Reached from the pause button and from the back key. A refused pause returns before the sound,
// so the click stays silent.
void PageMainGameController::ButtonPauseGameClick() {
    if (MC::startViewOnline) return;
    // Only a live run pauses: over a crashed runner the continue offer is on its way, and a pause
    // there stopped its clock with the runner lying on the track.
    if (MC::statusGame != StatusGame::play && MC::statusGame != StatusGame::flyScene &&
        MC::statusGame != StatusGame::bonusEffect)
        return;
    MC::PlayAudioClipFree(MC::audioButton, false);
    OpenDialog(mesPauseGame);
    if (auto* box = fl::ComponentOf<MessagePauseGameHandler>(mesPauseGame)) box->ShowMessageBox();
}

// The box is made active before StartShowMessage runs on its handler; the opening animation is
// triggered last.
void PageMainGameController::ButtonSettingClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    if (auto* box = fl::ComponentOf<MessageSettingHandler>(mesSetting)) {
        box->gameObject().SetActive(true);
        box->StartShowMessage();
    }
    OpenDialog(mesSetting);
}

// The page comes from the registry, which Awake filled from this component's own fields. ResetGame
// hides these pages again on the way back to the menu.
void PageMainGameController::ButtonRankingClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    ModulesControllerRun::OpenPage(MC::containAchievement.Get());
}

void PageMainGameController::ButtonHeroClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    ModulesControllerRun::OpenPage(MC::containHeroConstruct.Get());
}

void PageMainGameController::ButtonShopClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    ModulesControllerRun::OpenPage(MC::containShopItem.Get());
}

// The message goes by name, so this code needs no knowledge of the script's type. It follows
// OpenDialog because the box should be active when the search starts.
void PageMainGameController::ButtonOnlineClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    OpenDialog(findOpponentsBox);
    if (fl::GameObject* box = findOpponentsBox.Get()) box->TrySendMessage("CallStart");  // the search begins
}

void PageMainGameController::ButtonSkisMenuClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    OpenDialog(getSkisBox);
    if (fl::GameObject* box = getSkisBox.Get()) box->TrySendMessage("ShowMessageBox");
}

void PageMainGameController::ButtonKeyMenuClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    OpenDialog(getKeysBox);
    if (fl::GameObject* box = getKeysBox.Get()) box->TrySendMessage("ShowMessageBox");
}

// The texts are refreshed before the box opens, so it appears in the current language even if that
// changed since the last time.
void PageMainGameController::ButtonMissionsClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    if (auto* missions = DialogController<MissionsController>(missionsBox)) missions->UpdateLanguage();
    OpenDialog(missionsBox);
}

void PageMainGameController::ButtonChallengeClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    if (auto* challenge = DialogController<ChallengeControllerScript>(challengeBox)) challenge->UpdateLanguage();
    OpenDialog(challengeBox);
}

// CheckTapNow schedules this one second ahead, and by then the player may have started a run,
// opened a page or raised a dialog. If so the offer is dropped, and the next ResetGame may
// schedule another.
void PageMainGameController::ShowRateBox() {
    // The containUIMenu test covers the play transition: a tap hides that object at once, while
    // the status stays at menu until StartMainGame runs.
    if (MC::statusGame != StatusGame::menu || !IsActive(containMainGame) || !IsActive(containUIMenu)) return;
    if (!CheckNoMessageShow()) return;
    ButtonRateClick();
}

void PageMainGameController::ButtonRateClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    if (auto* box = fl::ComponentOf<MessageRateHandler>(rateBox)) {
        box->gameObject().SetActive(true);
        box->StartShowMessage();
    }
    OpenDialog(rateBox);
}

void PageMainGameController::UpdateNeedKeys(int total) {
    SetText(textNeedKeys, std::string(AllLanguagesManager::Get("playKeyNeed")) + " " + std::to_string(total));
}

void PageMainGameController::UpdateKeys() {
    SetText(textTotalKeySave, std::to_string(MC::totalKey));
}

// Called from Awake after HandOverToRegistry, an order the guide lookup below relies on because it
// goes through the registry. A new fixed caption needs just a row in the table.
void PageMainGameController::ChangeAllLanguage() {
    struct Caption {
        const TextRef* text;
        const char* key;
        bool runningText;  // font B; titles, buttons and values take font A
    };
    const Caption captions[] = {{&textTapToPlay, "menuTapToPlay", false},
                                {&textMissions, "menuMissions", false},
                                {&textChallenge, "menuChallenge", false},
                                {&textUpVideo, "menuUpVideo", false},
                                {&textTopRun, "menuTopRun", false},
                                {&textHero, "menuHero", false},
                                {&textShop, "menuShop", false},
                                {&textOnline, "menuOnline", false},
                                {&textApply, "menuApply", false},
                                {&textCancel, "menuCancel", false},
                                {&textFindOpponents, "menuFindOpponents", false},
                                {&textBonusTitle, "playBonusTitle", false},
                                {&textBonusContent, "playBonusContent", true},
                                {&textBonusButton, "playBonusButton", false},
                                {&textGetFree, "menuGetFree", true}};
    for (const Caption& c : captions) SetCaption(*c.text, AllLanguagesManager::Get(c.key), c.runningText);
    // The need-keys text and the guide's text are filled when shown; their font follows the language.
    SetCaption(textNeedKeys, {}, false);
    if (fl::GameObject* guide = MC::panelGameGuide.Get())
        if (fl::GameObject* line = guide->FindChild("TextGuide"))
            SetCaption(line->GetComponent<fl::ui::Text>(), {}, false);
}

void PageMainGameController::ButtonRecord() {
    // The screen recorder of this build never reports itself available, so recording never starts.
}

// ResetGame calls this on each return to the menu, so the record status starts every run at 0.
void PageMainGameController::ButtonStopRecord() {
    statusRecord = 0;
}

void PageMainGameController::ShareGameLink() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    shareText = MC::linkChange;
}

}  // namespace game

// What the runner does with a pick-up it touches: coins, keys, stock items, power-up starts, mission
// tokens and challenge letters, and the lane snap a flight item gives.
#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/camera/CameraControllerScript.h"
#include "game/core/GameTypes.h"
#include "game/core/ModulesController.h"
#include "game/core/UiTexts.h"
#include "game/items/HighItemsControllerManager.h"
#include "game/items/ItemInformationHolder.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/runner/HeroControllerScript.h"
#include "game/runner/PanelShowUseItemController.h"
#include "game/runner/RunnerHooks.h"

namespace game {

using MC = ModulesController;

namespace {

const fl::AssetRef<fl::ui::Sprite>& Icon(size_t index) {
    // The function returns a reference, so the empty icon for an index past the end of the list
    // has to be static to outlive the call.
    static const fl::AssetRef<fl::ui::Sprite> kNone;
    return index < MC::listIconItem.size() ? MC::listIconItem[index] : kNone;
}

}  // namespace

// Sorts touched items by kind. Most go through PickUp to RunFunctionItem, while coins, the
// balloon, the gate and the tunnel marks are handled apart. Colliders without an
// ItemInformationHolder are ignored, as is everything outside normal play, including the balloon
// scene and the bonus effect.
void HeroControllerScript::OnTriggerEnter(fl::Collider& other) {
    if (MC::statusGame != StatusGame::play || onlyShowMenu > 0) return;
    fl::GameObject& item = other.gameObject();
    auto* holder = item.GetComponent<ItemInformationHolder>();
    if (!holder) return;
    switch (holder->typeItem) {
        case TypeItems::coin: {
            const auto& children = item.children();
            // A coin flagged as pulled by the magnet, or whose first child is already hidden, is
            // not counted here. A coin without children passes the test.
            if (holder->pulledByMagnet || (!children.empty() && !children.front()->activeSelf())) return;
            if (auto* effects = HighItemsControllerManager::Main())
                effects->PlayEffectEatCoins(item.transform().position());
            holder->ResetItem();
            item.SetActive(false);
            RunFunctionItem(TypeItems::coin, item.transform().position().x, false);
            return;
        }
        case TypeItems::trampoline:
        case TypeItems::roadBonus:
            // The runner is put on the item first, so that JumpHero later starts from the item's
            // height. SetLaneFollowItem then corrects x to the exact lane.
            transform().SetPosition(item.transform().position());
            return PickUp(item, holder->typeItem, true);
        case TypeItems::balloon:
            if (auto* effects = HighItemsControllerManager::Main())
                effects->PlayEffectEatItems(item.transform().position());
            return TakeBalloon(item);
        case TypeItems::challenge:
            // Both values must be stored before PickUp, because ChallengeLetterTaken reads them
            // during that call.
            valueChallenge = holder->valueText;
            indexChallenge = holder->indexText;
            return PickUp(item, holder->typeItem, false);
        case TypeItems::nextGate:
            if (fl::GameObject* follow = holder->pointFllow.Get()) {
                item.transform().SetParent(nullptr);  // the gate stops travelling with the track
                itemCamera = &item;
                if (auto* cam = Camera()) {
                    cam->objectFollow = follow;
                    // The camera follows the gate's point with a lag of 0.5, and
                    // SetBackObjectFollow is due two seconds later. A gate without such a point
                    // changes nothing.
                    cam->timeFollow = 0.5f;
                }
                Invoke(&HeroControllerScript::SetBackObjectFollow, 2.0f);
            }
            return;
        case TypeItems::startTunner:
            // The hoverbike is disallowed from this mark until the endTunner mark allows it again.
            MC::SetAllowHoverbike(false);
            return;
        case TypeItems::endTunner:
            MC::SetAllowHoverbike(true);
            return;
        default:
            return PickUp(item, holder->typeItem, false);
    }
}

// Common path for items that vanish when taken; the trampoline and the bonus road pass keepVisible
// and stay in the scene. The item's x is passed on because flight items choose the runner's lane
// from it.
void HeroControllerScript::PickUp(fl::GameObject& item, TypeItems kind, bool keepVisible) {
    if (auto* effects = HighItemsControllerManager::Main())
        effects->PlayEffectEatItems(item.transform().position());
    if (auto* holder = item.GetComponent<ItemInformationHolder>()) holder->ResetItem();
    const float x = item.transform().position().x;
    if (!keepVisible) item.SetActive(false);
    RunFunctionItem(kind, x, false);
}

// Stock found on the track is written to the store at once, so closing the game mid-run keeps it.
void HeroControllerScript::RunFunctionItem(TypeItems codeItem, float pointXItems, bool useBuy) {
    // Applies the effect of an item, whether touched or bought. pointXItems matters only to kinds
    // that snap the runner to a lane, and useBuy only to the score booster.
    switch (codeItem) {
        case TypeItems::coin:
            MC::AddToTotal(MC::coinPlayer, 1);
            MC::SetText(MC::textCoinPlay, std::to_string(MC::coinPlayer));
            break;
        case TypeItems::key:
            MC::AddToTotal(MC::totalKey, 1);
            ModulesControllerSave::SaveKey();
            break;
        case TypeItems::sneaker:
            // A second pair taken while the first still works adds no more models, but the timer
            // panel is set again. Magnet, jetpack and hoverbike follow the same pattern, so the
            // model test must come before the flag is set.
            if (!MC::usePower) {
                AttachModel(MC::itemShoeLeft, "ShoeLeft");
                AttachModel(MC::itemShoeRight, "ShoeRight");
            }
            MC::usePower = true;
            PanelShowUseItemController::SetPanelShowItem(TypeItems::sneaker, Icon(1));
            break;
        case TypeItems::magnet:
            if (!MC::useMagnet) AttachModel(MC::itemMagnet, "Magnet");
            MC::useMagnet = true;
            PanelShowUseItemController::SetPanelShowItem(TypeItems::magnet, Icon(2));
            SetAniAddMagnet();
            break;
        case TypeItems::jetpack:
            if (!MC::useRocket) AttachModel(MC::itemRocket, "Rocket");
            SetLaneFollowItem(pointXItems);
            MC::distanceEnemy = 2;
            // JumpHero picks height and speed from this flag, so it has to be set before that
            // call. The lane snap comes earlier too, so the jump begins from the final lane.
            MC::useRocket = true;
            PanelShowUseItemController::SetPanelShowItem(TypeItems::jetpack, Icon(3));
            CreateEffectItemFly(1);
            SetAniAddRocket();
            JumpHero();
            break;
        case TypeItems::trampoline:
            // No timer panel is opened for the trampoline; SetFallJumpHero ends its flight by
            // counting time at the top.
            SetLaneFollowItem(pointXItems);
            MC::distanceEnemy = 2;
            MC::useJumper = true;
            CreateEffectItemFly(0.75f);
            SetAniAddJumper();
            JumpHero();
            break;
        case TypeItems::xpoint:
            // Doubles the multiplier once: 3 becomes 6, and numberXpoint keeps the 3 that was
            // added. Another one taken while this is active only sets the panel again, so the
            // value cannot reach 12.
            if (!MC::useXPoint) {
                const int n = MC::xPointPlayer;
                MC::xPointPlayer = 2 * n;
                MC::numberXpoint = n;
                MC::ShowPanelEffectAddPoint(n, {0, 0, 0}, MC::containEffectAddPoint.Get(), 0.3f);
                Invoke(&HeroControllerScript::UpdateXPoint, 0.3f);
            }
            MC::useXPoint = true;
            PanelShowUseItemController::SetPanelShowItem(TypeItems::xpoint, Icon(4));
            break;
        case TypeItems::hoverboard:
            MC::AddToTotal(MC::totalSkis, 1, MC::maxHoverboard);
            ModulesControllerSave::SaveSkis();
            break;
        case TypeItems::scoreBooster:
            // A bought booster raises the multiplier by one at once, while one found on the track
            // goes into stock for later.
            if (useBuy) {
                MC::PlayAudioClipFree(audioScoreBooster, false);
                MC::xPointPlayer += 1;
                MC::ShowPanelEffectAddPoint(1, {0, 0, 0}, MC::containEffectAddPoint.Get(), 0.3f);
                Invoke(&HeroControllerScript::UpdateXPoint, 0.3f);
            } else {
                MC::AddToTotal(MC::totalScoreBooster, 1, MC::maxScorebooster);
                ModulesControllerSave::SaveScoreBooster();
            }
            break;
        case TypeItems::headStart:
            MC::AddToTotal(MC::totalHeadStart, 1, MC::maxHeadstart);
            ModulesControllerSave::SaveHeadStart();
            break;
        case TypeItems::mysteryBox:
            MC::AddToTotal(MC::totalMysteryBox, 1);
            break;
        case TypeItems::hoverbike:
            if (!MC::useCable) AttachModel(MC::itemCable, "Cable");
            SetLaneFollowItem(pointXItems);
            MC::distanceEnemy = 2;
            MC::useCable = true;
            PanelShowUseItemController::SetPanelShowItem(TypeItems::hoverbike, Icon(5));
            CreateEffectItemFly(1);
            SetAniAddCable();
            JumpHero();
            break;
        case TypeItems::balloon:
            SetLaneFollowItem(pointXItems);
            RemoveEffectItemFly();
            // Any lane change, jump or return in progress is dropped and marked as done. Without
            // the done flags the runner would still count as busy, and later swipes would only be
            // buffered.
            mesStartMove = mesStartJump = mesStartBack = false;
            doneMoveLeftRight = doneJumpHero = doneBackHero = true;
            MC::distanceEnemy = 2;
            // The new status makes RunJumpHero and RunMoveHero clear their start flags, and the
            // swipe handlers ignore input. JumpHero is not called for the balloon.
            MC::statusGame = StatusGame::flyScene;
            SetAniAddBalloon();
            if (auto* cam = Camera()) cam->UpdateDeltaPoint({0, 3, 0});
            if (auto* sky = HighItemsControllerManager::Main()) sky->ResetAllItems();
            break;
        case TypeItems::roadBonus:
            SetLaneFollowItem(pointXItems);
            MC::distanceEnemy = 2;
            MC::useBonus = true;
            MC::SetAllowHoverbike(false);
            // Has to be set before JumpHero, whose bonus branch tests it together with
            // overBonusRoad. It also blocks swipes and further pick-ups, since both need the play
            // status.
            MC::statusGame = StatusGame::bonusEffect;
            MC::runAffterDownBonus = false;
            SetAniAddBonus();
            JumpHero();
            break;
        case TypeItems::boxBonus:
            RewardBox();
            break;
        case TypeItems::missions:
            MissionTokenTaken();
            break;
        case TypeItems::challenge:
            ChallengeLetterTaken();
            break;
        default:
            break;  // gates and tunnel marks do nothing here
    }
}

void HeroControllerScript::MissionTokenTaken() {
    MC::runItemMissions += 1;
    // The test is for equality, so the reward is given once. With a total of 3 the third token
    // completes the mission; a fourth makes the count 4, finds dataMissionsUse empty and does
    // nothing more.
    if (MC::runItemMissions == MC::totalItemMissions) {
        MC::newMissions = false;
        // The finished mission is copied and saved as the old one before the current data is
        // cleared, otherwise the copy would be empty.
        MC::dataMissionsOld = MC::dataMissionsUse;
        ModulesControllerSave::SaveDataMissionsOld();
        MC::dataMissionsUse.clear();
        ModulesControllerSave::SaveDataMissions();
        if (fl::GameObject* panel = MC::panelMissions.Get()) panel->SetActive(false);
        if (RunnerHooks::bonusEarned)
            RunnerHooks::bonusEarned(MC::indexBonusMissions, "", MC::totalBonusMissions);
    } else if (!MC::dataMissionsUse.empty()) {
        MC::UpdateValueMissions();
        if (fl::GameObject* panel = MC::panelMissions.Get()) panel->SetActive(true);
    }
}

void HeroControllerScript::ChallengeLetterTaken() {
    // Letters count only in the order of the word.
    if (indexChallenge != static_cast<int>(MC::listTextColect.size())) return;
    MC::listTextColect.push_back(valueChallenge);
    // The word counts as complete by length alone, which is enough because the index test above
    // lets letters in one at a time and in order.
    if (MC::listTextColect.size() == MC::listTextRequire.size()) {
        MC::newChallenge = false;
        MC::dataChallengeOld = MC::dataChallengeUse;
        ModulesControllerSave::SaveDataChallengeOld();
        MC::dataChallengeUse.clear();
        ModulesControllerSave::SaveDataChallenge();
        if (fl::GameObject* panel = MC::panelChallenge.Get()) panel->SetActive(false);
        if (RunnerHooks::bonusEarned)
            RunnerHooks::bonusEarned(MC::indexBonusChallenge, "", MC::totalBonusChallenge);
    } else if (!MC::dataChallengeUse.empty()) {
        MC::UpdateValueChallenge();
        if (fl::GameObject* panel = MC::panelChallenge.Get()) panel->SetActive(true);
        // The progress panel shows for two seconds after each letter that does not complete the
        // word.
        Invoke(&HeroControllerScript::AudoHideChallenge, 2.0f);
    }
}

// Puts the runner straight into the lane nearest the item, without a sliding move. Height is kept
// and z is set to 0.
void HeroControllerScript::SetLaneFollowItem(float pointItems) {
    const int r = RoundHalfEven(pointItems);
    // Only a rounded value beyond 1 or -1 selects an outer lane. An x of 1.4 rounds to 1 and gives
    // the middle lane, while 1.6 rounds to 2 and gives lane 1; -1.6 gives lane -1.
    const int lane = r < -1 ? -1 : (r > 1 ? 1 : 0);
    // Both lane numbers are set together, so a lane change still running finds itself at its
    // target on the next RunMoveHero and finishes in this lane.
    numberLaneOld = numberLaneNew = lane;
    const fl::Vec3 p{moveLeftRight * static_cast<float>(lane), transform().position().y, 0};
    transform().SetPosition(p);
    oldPointBefore = p;
}

// Runs 0.3 seconds after the multiplier changes and reads the value at that moment, so two quick
// changes both end up showing the latest total.
void HeroControllerScript::UpdateXPoint() {
    MC::SetText(MC::textXPointPlay, "x" + std::to_string(MC::xPointPlayer));
}

void HeroControllerScript::AudoHideChallenge() {
    if (fl::GameObject* panel = MC::panelChallenge.Get()) panel->SetActive(false);
}

}  // namespace game

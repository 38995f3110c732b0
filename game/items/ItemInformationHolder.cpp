// Item roll, spin, reveal and removal.
#include "game/items/ItemInformationHolder.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "game/items/HighItemsControllerManager.h"
#include "game/items/ItemHooks.h"

namespace game {

using MC = ModulesController;

// Decides by chance whether a lane item appears and looks after it until it is left behind.
// CallStart tests the game's state, rolls once, and then either lets ShowAfterRoll prepare the
// item or passes the place to the alternative object and hides. FixedUpdate works only while
// startNow is set: it spins the visual, hides the item once it is far enough back, and lets
// UpdateShowItems reveal the coins and height items that ShowAfterRoll left hidden.
bool MayShowOutsidePlay(float ahead) {
    switch (MC::statusGame) {
        case StatusGame::play:
            return true;
        case StatusGame::menu:
        case StatusGame::start:
        case StatusGame::flyScene:
            return ahead > MC::rangeTakeOff;
        case StatusGame::bonusEffect:
            return MC::useBonus || ahead > MC::rangeTakeOff;
        default:
            return false;
    }
}

// The object is switched on before its roll because CallStart never does that itself; a lost roll
// switches it off again through Hide.
void RollAlternative(fl::GameObject& other) {
    other.SetActive(true);
    if (ItemHooks::rollObstacle && ItemHooks::rollObstacle(other)) return;
    if (auto* item = other.GetComponent<ItemInformationHolder>()) {
        item->CallStart();
    } else {
        for (auto& child : other.children()) {
            child->SetActive(true);
            if (auto* childItem = child->GetComponent<ItemInformationHolder>()) childItem->CallStart();
        }
    }
}

void ItemInformationHolder::Hide() {
    startNow = false;
    gameObject().SetActive(false);
}

void ItemInformationHolder::SetVisualActive(bool active) {
    for (auto& child : gameObject().children()) child->SetActive(active);
}

// Expects an object that is already active. Each early exit goes through Hide, which also clears
// startNow, so a refused item neither spins nor reveals.
void ItemInformationHolder::CallStart() {
    if (MC::gameGuide == "YES" || !MayShowOutsidePlay(transform().position().z)) return Hide();
    if ((MC::useRocket || MC::useCable) && !heightItem) return Hide();
    if (typeItem == TypeItems::missions && MC::dataMissionsUse.empty()) return Hide();
    if (typeItem == TypeItems::challenge && MC::dataChallengeUse.empty()) return Hide();
    // A keyed roll gives 0 to 99, so percentShow 30 passes on 0 to 29, 100 passes on every roll
    // and 0 on none.
    if (draws.Roll(0, 100) < percentShow) {
        if (!ShowAfterRoll()) return Hide();
        startNow = true;
        return;
    }
    // Only a lost roll gets here; a won roll that cannot show its model hides without trying the
    // alternative.
    if (objectOther) RollAlternative(*objectOther);
    Hide();
}

// What a shown item does with its visual; false when the item cannot show after all.
bool ItemInformationHolder::ShowAfterRoll() {
    if (typeItem == TypeItems::coin || heightItem) {
        // Only the children go dark; the item stays active and checkShowItems tells
        // UpdateShowItems that a reveal is still due.
        SetVisualActive(false);
        checkShowItems = true;
        return true;
    }
    if (typeItem == TypeItems::missions) {
        const int kind = MC::indexItemMissions;
        if (kind < 0 || static_cast<size_t>(kind) >= MC::listMissions.size()) return false;
        return ShowModel(MC::listMissions[static_cast<size_t>(kind)].model.get());
    }
    if (typeItem == TypeItems::challenge) {
        // The count of collected letters is also the index of the next one needed: with 2 of 5
        // collected the item becomes entry 2, the third. With all 5 collected nothing is left to
        // show.
        const size_t at = MC::listTextColect.size();
        if (at >= MC::listTextRequire.size()) return false;
        indexText = static_cast<int>(at);
        valueText = MC::listTextRequire[at];
        for (const auto& entry : MC::listChallenge)
            if (entry.value == valueText) return ShowModel(entry.model.get());
        return false;  // a letter without a model
    }
    return true;
}

// The token's visual is made from its kind's model at each roll, in place of the last one.
bool ItemInformationHolder::ShowModel(const fl::GameObject* model) {
    if (!model) return false;
    fl::World& world = fl::World::Current();
    if (fl::GameObject* old = meshShow.Get()) world.DestroyImmediate(old);
    fl::GameObject* visual = world.Instantiate(*model, &gameObject());
    visual->transform().SetLocalPosition({0, 0, 0});
    visual->SetActive(true);
    meshShow = visual;
    meshAngle_ = 0;
    return true;
}

void ItemInformationHolder::ResetItem() {
    startNow = false;
    meshAngle_ = 0;
    if (meshShow) meshShow->transform().SetLocalRotation(fl::Quat(1, 0, 0, 0));
}

void ItemInformationHolder::FixedUpdate() {
    if (!startNow) return;
    if (meshShow && meshShow->activeInHierarchy()) {
        // The angle is kept here and wrapped at 360, so 359.5 plus a step of 1 becomes 0.5 and
        // never grows without limit.
        meshAngle_ = std::fmod(meshAngle_ + speedRotate * fl::Time::fixedDeltaTime(), 360.0f);
        meshShow->transform().SetLocalEulerAngles({0, meshAngle_, 0});
    }
    if (MC::statusGame == StatusGame::play && transform().position().z <= -MC::rangeHireBack) return Hide();
    if (typeItem == TypeItems::coin || heightItem) UpdateShowItems();
}

// Reveals once per roll. Height items wait for a jumper, rocket or cable, while plain coins stay
// hidden during rocket or cable.
void ItemInformationHolder::UpdateShowItems() {
    if (!checkShowItems || pulledByMagnet) return;
    const bool flying = MC::useJumper || MC::useRocket || MC::useCable;
    if (!heightItem && (MC::useRocket || MC::useCable)) return;
    if (heightItem && !flying) return;
    const float z = transform().position().z;
    const fl::GameObject* hero = MC::mainCharacter.Get();
    const float heroZ = hero ? hero->transform().position().z : 0.0f;
    // With the hero at 0 and a range of 40, an item at 40 is revealed and one at 0 is not.
    if (z > MC::rangeShowCoin || z <= heroZ) return;
    if (MC::reducedEffect <= 1 && MC::statusGame == StatusGame::play)
        if (auto* effects = HighItemsControllerManager::Main()) effects->PlayEffectCoin(gameObject());
    SetVisualActive(true);
    checkShowItems = false;
}

}  // namespace game

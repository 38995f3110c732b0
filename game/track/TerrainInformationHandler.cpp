// Piece contents: collection, instant reset and the reset spread over frames.
#include "game/track/TerrainInformationHandler.h"

#include "engine/core/GameObject.h"
#include "game/core/ModulesController.h"
#include "game/items/ItemInformationHolder.h"
#include "game/track/BarrierControllerScript.h"
#include "game/track/BonusRoadDownController.h"

namespace game {

namespace {

// Puts a piece's contents back to their recorded places and rolls them again. GetStart has to run
// first, since it fills the object lists and the origins that both kinds of reset read. Restart
// then either does the whole job at once or just rewinds the counters, leaving Update to carry it
// out in steps over later frames. KeyContents decides beforehand which source those rolls draw
// from.
bool IsContent(const fl::GameObject& g) {
    return g.GetComponent<BarrierControllerScript>() || g.GetComponent<ItemInformationHolder>();
}

void AppendChildren(const fl::Ref<fl::GameObject>& parent, std::vector<fl::Ref<fl::GameObject>>& out) {
    if (!parent) return;
    for (auto& child : parent->children()) out.emplace_back(child.get());
}

void AppendGrandChildren(const fl::Ref<fl::GameObject>& parent, std::vector<fl::Ref<fl::GameObject>>& out) {
    if (!parent) return;
    for (auto& row : parent->children())
        for (auto& coin : row->children()) out.emplace_back(coin.get());
}

template <class T>
void CollectDrawing(const fl::GameObject& root, std::vector<fl::Ref<T>>& out) {
    std::vector<T*> found;
    root.GetComponentsInChildren(found, true);
    out.assign(found.begin(), found.end());
}

}  // namespace

void RollContent(fl::GameObject& object) {
    if (auto* barrier = object.GetComponent<BarrierControllerScript>())
        barrier->CallStart();
    else if (auto* item = object.GetComponent<ItemInformationHolder>())
        item->CallStart();
}

// Meant for a single run: the object lists are appended to and not cleared, so a second run would
// enter objects twice.
void TerrainInformationHandler::GetStart() {
    AppendChildren(containDisplays, listDisplays);
    AppendChildren(containInsteads, listInsteads);
    AppendGrandChildren(coinDisplays, listDisplays);
    AppendGrandChildren(coinInsteads, listInsteads);
    for (auto& child : listObjectChilds) {
        if (!child) continue;
        // An obstacle or pick-up is listed itself; anything else is taken as a holder and its
        // children are listed.
        if (IsContent(*child))
            listDisplays.push_back(child);
        else
            AppendChildren(child, listDisplays);
    }
    listOriginPointDisplays.clear();
    listOriginPointInsteads.clear();
    // Origins share their index with the object lists, so they are recorded after the lists are
    // complete.
    for (auto& d : listDisplays) listOriginPointDisplays.push_back(d->transform().localPosition());
    for (auto& i : listInsteads) listOriginPointInsteads.push_back(i->transform().localPosition());
    CollectDrawing(gameObject(), drawingBarriers_);
    CollectDrawing(gameObject(), drawingItems_);
    CollectDrawing(gameObject(), drawingPlatforms_);
}

void TerrainInformationHandler::KeyContents(std::optional<std::uint64_t> key) {
    if (!key && !contentsKeyed_) return;  // outside races nothing was ever keyed
    contentsKeyed_ = key.has_value();
    std::uint64_t slot = 0;  // slot 0 is the piece's own (its substitute); the contents count from 1
    auto apply = [&](auto& list) {
        for (auto& ref : list) {
            // Counted before the null check, so a missing object doesn't shift the numbers after
            // it. With 3 obstacles and 2 pick-ups, the obstacles get 1 to 3, the pick-ups 4 and 5,
            // and platforms start at 6.
            ++slot;
            if (!ref) continue;
            if (key)
                ref->draws.Key(KeyedDraw::Mix(*key, slot));
            else
                ref->draws.Unkey();
        }
    };
    apply(drawingBarriers_);
    apply(drawingItems_);
    apply(drawingPlatforms_);
}

void TerrainInformationHandler::ResetInstead(fl::GameObject& object, const fl::Vec3& origin) {
    object.transform().SetLocalPosition(origin);
    object.SetActive(false);
}

void TerrainInformationHandler::ResetDisplay(fl::GameObject& object, const fl::Vec3& origin) {
    object.transform().SetLocalPosition(origin);
    object.SetActive(true);
    // Rolled last, so that what CallStart changes isn't overwritten by the reset.
    RollContent(object);
}

void TerrainInformationHandler::Restart(bool handleSafe) {
    if (objectTwoSide) objectTwoSide->SetActive(ModulesController::reducedEffect != 2);
    if (handleSafe) {
        runReset = 0;
        typeReset = 0;
        startReset = true;
        return;
    }
    // Cancels a spread reset still under way; otherwise Update would go on and roll the contents
    // again.
    startReset = false;
    for (size_t i = 0; i < listInsteads.size(); ++i)
        if (listInsteads[i]) ResetInstead(*listInsteads[i], listOriginPointInsteads[i]);
    for (size_t i = 0; i < listDisplays.size(); ++i)
        if (listDisplays[i]) ResetDisplay(*listDisplays[i], listOriginPointDisplays[i]);
}

bool TerrainInformationHandler::ResetStep() {
    if (typeReset == 0) {
        if (runReset < static_cast<int>(listInsteads.size())) {
            if (auto& g = listInsteads[runReset]) ResetInstead(*g, listOriginPointInsteads[runReset]);
            ++runReset;
        } else {
            typeReset = 1;
            runReset = 0;
        }
        return true;
    }
    if (runReset < static_cast<int>(listDisplays.size())) {
        if (auto& g = listDisplays[runReset]) ResetDisplay(*g, listOriginPointDisplays[runReset]);
        ++runReset;
        return true;
    }
    startReset = false;
    runReset = 0;
    typeReset = 0;
    return false;
}

void TerrainInformationHandler::Update() {
    if (!startReset) return;
    // A spread reset of 3 substitutes and 12 contents takes 17 steps: 3, one to change lists, 12,
    // and a last one that finds nothing left. At 10 steps per frame it ends in the second frame.
    for (int step = 0; step < handelPerTime; ++step)
        if (!ResetStep()) break;
}

}  // namespace game

// The registry's object utilities: child search, item models on character bones, renderer and layer
// switches, the head-start lock of the buy buttons and the floating "+N" text.
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/ItemAddHeroManager.h"
#include "game/core/ModulesController.h"
#include "game/core/UiTexts.h"

namespace game {

using MC = ModulesController;
using SpriteRef = fl::AssetRef<fl::ui::Sprite>;

// Holds shared icons and lists, and works on object trees by name. GetChildGameObject is the
// search beneath the item methods: SetModelUseItem hangs a named copy on a character's bone, and
// RemoveModelUseItem and HideModelUseItem find it again by that name. The same recursive walk
// carries the renderer and layer switches. Where a name, component or template is missing, these
// helpers leave the objects alone.
std::vector<SpriteRef> MC::listIconItem, MC::listIconBonus;
std::vector<ListMissionsClass> MC::listMissions;
std::vector<ListChallengeClass> MC::listChallenge;
SpriteRef MC::iconHeadStart, MC::iconScoreBooster, MC::iconAvatarNull, MC::fbMyAvatar, MC::fbEnemyAvatar;

// These members are static and outlive a scene, so their references must be dropped by hand.
// Afterwards the mission and challenge resets run without list checks until the lists are filled
// again.
void MC::ResetSceneAssets() {
    listIconItem.clear();
    listIconBonus.clear();
    listMissions.clear();
    listChallenge.clear();
    for (SpriteRef* icon : {&iconHeadStart, &iconScoreBooster, &iconAvatarNull, &fbMyAvatar, &fbEnemyAvatar})
        icon->reset();
}
bool MC::screenRecordAvailable = false, MC::screenRecordStarted = false;

void MC::SetAllowHoverbike(bool valueSet) {
    if (valueSet == allowUseHoverbike) return;
    // Stored before the panel lookup, so the flag changes even while no buy panel is assigned.
    allowUseHoverbike = valueSet;
    fl::GameObject* buttons = containButtonBuy.Get();
    if (!buttons) return;
    for (const auto& button : buttons->children()) {
        if (button->name() != "headStart") continue;
        fl::GameObject* lock = button->FindChild("IconLock");
        if (!lock) continue;
        // Only the lock's image and its children are switched; the lock object stays active.
        // Allowing the hoverbike (true) therefore hides the lock.
        if (auto* image = lock->GetComponent<fl::ui::Image>()) image->SetEnabled(!valueSet);
        for (const auto& child : lock->children()) child->SetActive(!valueSet);
    }
}

// Works on a copy of the template, which the world destroys after timeDestroy. The position is
// relative to the given parent, and 25 points show as "+25".
void MC::ShowPanelEffectAddPoint(int pointAdd, const glm::vec3& position, fl::GameObject* parent,
                                 float timeDestroy) {
    fl::GameObject* tmpl = panelEffectAddPoint.Get();
    if (!tmpl) return;
    fl::World& world = fl::World::Current();
    fl::GameObject* copy = world.Instantiate(*tmpl, parent);
    // Activates the copy alone, so the template itself may stay inactive.
    copy->SetActive(true);
    copy->transform().SetLocalPosition(position);
    copy->transform().SetLocalRotation(fl::Quat(1, 0, 0, 0));
    SetChildText(*copy, "TextXPoint", "+" + std::to_string(pointAdd));
    world.Destroy(copy, timeDestroy);
}

void MC::SetStatusButShareVideo(fl::GameObject* button) {
    auto* b = button ? button->GetComponent<fl::ui::Button>() : nullptr;
    // The button responds only when recording is both available and started; otherwise it is set
    // to not interactable.
    if (b) b->interactable = screenRecordAvailable && screenRecordStarted;
}

// UI objects are placed by anchoredPosition, which has no depth, so z is dropped for them. A point
// (3, 4, 5) set on one comes back from PlaceInParent as (3, 4, 0), while other objects keep all
// three values.
void MC::SetPlaceInParent(fl::GameObject& object, const glm::vec3& point) {
    if (auto* rect = object.GetComponent<fl::ui::RectTransform>())
        rect->anchoredPosition = {point.x, point.y};
    else
        object.transform().SetLocalPosition(point);
}

glm::vec3 MC::PlaceInParent(const fl::GameObject& object) {
    if (const auto* rect = object.GetComponent<fl::ui::RectTransform>())
        return {rect->anchoredPosition.x, rect->anchoredPosition.y, 0};
    return object.transform().localPosition();
}

// Searches depth first and returns the first match; the starting object itself is not tested. If
// child A contains an X and a direct child X follows A, the X inside A wins. Active state is
// ignored, so hidden objects are found too.
fl::GameObject* MC::GetChildGameObject(fl::GameObject& object, std::string_view name) {
    for (auto& child : object.children()) {
        if (child->name() == name) return child.get();
        if (!child->children().empty())
            if (fl::GameObject* found = GetChildGameObject(*child, name)) return found;
    }
    return nullptr;
}

// The item's manager lists one setup per body code, giving the bone's name and the offsets; the
// first matching entry is used. Every lookup comes before the copy is made, so a null result means
// nothing was added to the character.
fl::GameObject* MC::SetModelUseItem(fl::Transform& character, const std::string& codeBody,
                                    const fl::GameObject* itemTemplate, const std::string& nameItem, bool autoScale) {
    if (!itemTemplate) return nullptr;
    const auto* manager = itemTemplate->GetComponent<ItemAddHeroManager>();
    if (!manager) return nullptr;
    const SetupItemBody* entry = nullptr;
    for (const auto& e : manager->setupItem)
        if (e.codeBody == codeBody) {
            entry = &e;
            break;
        }
    if (!entry) return nullptr;
    fl::GameObject* bone = GetChildGameObject(character.gameObject(), entry->nameBoneAdd);
    if (!bone) return nullptr;
    fl::GameObject* copy = fl::World::Current().Instantiate(*itemTemplate, bone->transform().position(),
                                                             fl::Quat(1, 0, 0, 0), bone);
    // This name is the key for later removal or hiding, so callers must pass the same one there.
    copy->SetName(nameItem);
    // Replaces the world position given at creation with the offset from the bone.
    copy->transform().SetLocalPosition(entry->localPoint);
    copy->transform().SetLocalEulerAngles(entry->localAngle);
    // Multiplies the copy's own scale instead of replacing it: a scale of 2 with an entry of 0.5
    // ends at 1.
    if (autoScale) copy->transform().SetLocalScale(copy->transform().localScale() * entry->localScale);
    return copy;
}

// Takes away at most one object per call, the first that the search meets.
void MC::RemoveModelUseItem(fl::Transform& character, std::string_view nameItem) {
    if (fl::GameObject* item = GetChildGameObject(character.gameObject(), nameItem)) fl::World::Current().Destroy(item);
}

fl::GameObject* MC::HideModelUseItem(fl::Transform& character, std::string_view nameItem) {
    fl::GameObject* item = GetChildGameObject(character.gameObject(), nameItem);
    // The item stays in the tree, so a later search by the same name still finds it.
    if (item) item->SetActive(false);
    return item;
}

// A name in nameStop shields that child and everything below it. The root is switched without
// being compared with the list.
void MC::SetAllRenderer(fl::Transform& root, const std::vector<std::string>& nameStop, bool status) {
    if (auto* renderer = root.gameObject().GetComponent<fl::MeshRenderer>()) renderer->SetEnabled(status);
    for (auto& child : root.gameObject().children()) {
        if (std::find(nameStop.begin(), nameStop.end(), child->name()) != nameStop.end()) continue;
        SetAllRenderer(child->transform(), nameStop, status);
    }
}

void MC::SetLayer(fl::GameObject& object, std::string_view layerName, bool includeChildren) {
    const int layer = fl::Layers::NameToLayer(layerName);
    // An unknown layer name gives a negative index and stops here. As each level resolves the same
    // name, an unknown one leaves the whole tree unchanged.
    if (layer < 0) return;
    object.SetLayer(layer);
    if (!includeChildren) return;
    for (auto& child : object.children()) SetLayer(*child, layerName, true);
}

}  // namespace game

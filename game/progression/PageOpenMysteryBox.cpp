// Opening mystery boxes one by one, and the way back.
#include "game/progression/PageOpenMysteryBox.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/core/GameTypes.h"
#include "game/core/ModulesController.h"
#include "game/flow/Captions.h"
#include "game/input/KeyBindings.h"
#include "game/language/AllLanguagesManager.h"
#include "game/progression/ItemBonusInformation.h"
#include "game/progression/MysteryBoxRewards.h"

namespace game {

using MC = ModulesController;
using L = AllLanguagesManager;

namespace {

// Runs one box at a time through two flags: allowTap says whether a tap counts, openDone whether
// the reward is out. CallStart lays out a closed box, the first tap bursts it and schedules
// CreateItemBonus and AllowClickTap, and CreateItemBonus draws, credits and shows the reward. The
// next tap either calls CallStart again or leaves the page. The number of boxes left lives in the
// shared ModulesController total, which CreateItemBonus lowers.
std::string Counter(int value) {
    return std::to_string(RoundHalfEven(static_cast<float>(value)));
}

// A fresh, shown copy of `original` under `parent`, in place of `current` (destroyed).
fl::GameObject* Replace(fl::Ref<fl::GameObject>& current, const fl::Ref<fl::GameObject>& original,
                        const fl::Ref<fl::GameObject>& parent) {
    if (fl::GameObject* old = current.Get()) fl::World::Current().Destroy(old);
    current = {};
    const fl::GameObject* source = original.Get();
    // The old copy is already gone here, so a missing template leaves the slot empty instead of
    // showing the previous box.
    if (!source) return nullptr;
    fl::GameObject* copy = fl::World::Current().Instantiate(*source, parent.Get());
    copy->SetActive(true);
    current = copy;
    return copy;
}

// Accepts null, so callers can pass the result of Get() directly. The trigger is reset first so
// that one left over from before does not linger beside the new one.
void Trigger(fl::GameObject* object, const char* trigger) {
    if (!object) return;
    if (auto* animator = object->GetComponent<fl::Animator>()) {
        animator->ResetTrigger(trigger);
        animator->SetTrigger(trigger);
    }
}

}  // namespace

void PageOpenMysteryBox::ShowCounters() {
    MC::SetText(textKey, Counter(MC::totalKey));
    MC::SetText(textCoin, Counter(MC::totalCoin));
    MC::SetText(textBox, Counter(MC::totalMysteryBox));
}

void PageOpenMysteryBox::CallStart() {
    openDone = false;
    allowTap = true;
    // Drops calls still waiting from an earlier box; a late CreateItemBonus would credit a second
    // reward and use up another box.
    CancelInvoke();
    ShowCounters();
    Replace(effectAuraUse, effectAura, containBox);  // first: the glow is drawn behind the box
    Replace(mysteryBoxUse, mysteryBox, containBox);
    if (fl::GameObject* old = itemBonus.Get()) fl::World::Current().Destroy(old);
    itemBonus = {};
    for (const TextRef* text : {&textTitleItem, &textNoteItem})
        if (fl::ui::Text* t = text->Get()) t->gameObject().SetActive(false);
    SetCaption(textStatus, L::Get("otherTapOpen"), false);
}

void PageOpenMysteryBox::Update() {
    if (CommandDown(InputCommand::Back)) TapScene();
}

void PageOpenMysteryBox::TapScene() {
    if (!allowTap) return;
    if (!openDone) {
        // Blocks taps during the burst, since openDone stays false until the reward is out and a
        // second tap would open the same box again.
        allowTap = false;
        MC::PlayAudioClipFree(MC::audioOpenBox, false);
        if (fl::GameObject* box = mysteryBoxUse.Get()) {
            Trigger(box, "TriOpen");
            // The delay leaves the opening animation 0.4 seconds to play before the box
            // disappears.
            fl::World::Current().Destroy(box, 0.4f);
        }
        if (const fl::GameObject* burst = effectExplosion.Get()) {
            fl::GameObject* copy = fl::World::Current().Instantiate(*burst, containBox.Get());
            copy->SetActive(true);
            fl::World::Current().Destroy(copy, 1.0f);
        }
        Invoke(&PageOpenMysteryBox::CreateItemBonus, timeCreateItem);
        // Taps return after one second, with the reward out at 0.5 by default. timeCreateItem has
        // to stay below 1, because a tap accepted while openDone is false starts another opening.
        Invoke(&PageOpenMysteryBox::AllowClickTap, 1.0f);
        return;
    }
    MC::PlayAudioClipFree(MC::audioButton, false);
    // The opened box is already subtracted: with two boxes, the first reward leaves 1 and this tap
    // brings the next box, the second leaves 0 and the tap leaves the page.
    if (MC::totalMysteryBox >= 1) {
        CallStart();
        return;
    }
    Leave();
}

void PageOpenMysteryBox::Leave() {
    // The chest box of the shop names the shop as the way back for its own box only: a run's boxes
    // later go back to the results page again.
    const bool toShop = MC::nextPageOpenBox == "ShopItems";
    MC::nextPageOpenBox = "ShowAchievement";
    fl::GameObject* next = toShop ? MC::containShopItem.Get() : MC::containAchievement.Get();
    if (next) {
        next->SetActive(true);
        // Sent after the page is made active, so that its script starts on a page already shown.
        if (fl::GameObject* camera = next->FindChild("MainCamera")) camera->TrySendMessage("CallStart");
    } else {
        SetActive(MC::containMainGame, true);  // neither page in this scene: back to the menu
    }
    SetActive(MC::containOpenBox, false);
}

void PageOpenMysteryBox::CreateItemBonus() {
    Trigger(effectAuraUse.Get(), "TriOpen");
    const BoxReward kind = MysteryBoxRewards::KindOf(fl::Random::Range(0, 100));
    const size_t index = static_cast<size_t>(kind);
    // A short list or an empty slot gives no template. The draw still goes on, with the range 0 to
    // 0 and the kind's own number as the text index.
    const fl::GameObject* source = index < listItemBonus.size() ? listItemBonus[index].Get() : nullptr;
    if (fl::GameObject* old = itemBonus.Get()) fl::World::Current().Destroy(old);
    itemBonus = {};
    const ItemBonusInformation* info = source ? source->GetComponent<ItemBonusInformation>() : nullptr;
    if (source) {
        fl::GameObject* copy = fl::World::Current().Instantiate(*source, containItemBonus.Get());
        copy->SetActive(true);
        MC::SetPlaceInParent(*copy, {0, 0, 0});
        copy->transform().SetLocalEulerAngles({0, 0, 0});
        itemBonus = copy;
        Trigger(containItemBonus.Get(), "TriOpen");
    }
    const fl::Vec2 range = info ? info->valueItem : fl::Vec2{0, 0};
    int amount = RoundHalfEven(fl::Random::Range(range.x, range.y));
    // Rounded before Credit and before the title is built, so the amount shown is the amount
    // credited: a draw of 130 gives 100 for both.
    if (kind == BoxReward::coins) amount = MysteryBoxRewards::CoinAmount(amount);
    MysteryBoxRewards::Credit(kind, amount);
    ShowCounters();
    const int indexInfo = info ? info->indexInfo : static_cast<int>(index);
    // Coins and keys show a bare number, the other kinds a multiplier: "300 " or "2x " before the
    // name.
    const bool counted = kind != BoxReward::coins && kind != BoxReward::keys;
    const std::string title =
        std::to_string(amount) + (counted ? "x" : "") + " " + L::GetNested("otherNameItemBonus", indexInfo);
    for (const TextRef* text : {&textTitleItem, &textNoteItem})
        if (fl::ui::Text* t = text->Get()) t->gameObject().SetActive(true);
    SetCaption(textTitleItem, title, false);
    SetCaption(textNoteItem, L::GetNested("otherInfoItemBonus", indexInfo), true);
    MC::totalMysteryBox = std::max(MC::totalMysteryBox - 1, 0);
    // ShowCounters ran before the box was subtracted, so the box counter is written once more.
    MC::SetText(textBox, Counter(MC::totalMysteryBox));
    SetCaption(textStatus, L::Get("otherTapContinue"), false);
    // Set last: from here a tap means "go on" instead of "open".
    openDone = true;
}

void PageOpenMysteryBox::AllowClickTap() {
    allowTap = true;
}

}  // namespace game

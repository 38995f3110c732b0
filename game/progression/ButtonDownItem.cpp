// A shop card opening and closing in fixed steps.
#include "game/progression/ButtonDownItem.h"

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ModulesController.h"

namespace game {

using MC = ModulesController;

// Animates the card's preferred height between its two limits. ButtonDown and StartClosing only
// set the direction and raise mesRun; FixedUpdate then moves the height, settles the final state
// and lowers mesRun, which until then blocks further taps. Opening also zeroes the scroll view's
// elasticity and deceleration, so Awake must have kept the originals for the last step to restore.
void ButtonDownItem::Awake() {
    if (fl::ui::ScrollRect* scroll = myScrollrect.Get()) {
        originElas = scroll->elasticity;
        originDeceler = scroll->decelerationRate;
    }
    // With the defaults this is (160 - 80) / 10 = 8 units a step. A timeRun of 0 gives no step,
    // and FixedUpdate goes straight to the end height.
    stepRun = timeRun > 0 ? (maxHeightItem - minHeightItem) / static_cast<float>(timeRun) : 0;
    fl::Transform* parent = gameObject().transform().parent();
    fl::Transform* card = parent ? parent->parent() : nullptr;
    if (card) layoutEdit = card->gameObject().GetComponent<fl::ui::LayoutElement>();
}

void ButtonDownItem::ButtonClick() {
    if (!statusOpen)
        ButtonDown();
    else if (!mesRun)
        StartClosing();
}

void ButtonDownItem::ButtonUp() {
    if (!mesRun) StartClosing();
}

// Does not test mesRun itself: each caller does so first, otherwise a card could be reversed in
// the middle of its animation.
void ButtonDownItem::StartClosing() {
    runTime = 0;
    typeRun = -1;
    mesRun = true;
}

void ButtonDownItem::ButtonDown() {
    if (mesRun) return;
    MC::PlayAudioClipFree(MC::audioButton, false);
    runTime = 0;
    typeRun = 1;
    mesRun = true;
    TurnOffEffectScroll();
    const int screenHeight = fl::Screen::Height();
    // Scales the pointer to a screen 800 units high, the scale of pointWorld: y = 300 on a
    // 1200-pixel screen becomes 200. With the default pointWorld of -1, a pointer at 0 or higher
    // never triggers the pull.
    const float pointer =
        screenHeight > 0 ? fl::Input::pointerPosition().y * 800.0f / static_cast<float>(screenHeight) : 0;
    pullUp = pointer < pointWorld;
    CloseItemOther();
}

void ButtonDownItem::CloseItemOther() {
    fl::GameObject* list = listItems.Get();
    if (!list) return;
    // Follows each card's AllElements and ButDown children to its toggle; a card lacking either
    // one is skipped.
    for (const auto& card : list->children()) {
        fl::GameObject* elements = card->FindChild("AllElements");
        fl::GameObject* toggle = elements ? elements->FindChild("ButDown") : nullptr;
        auto* other = toggle ? toggle->GetComponent<ButtonDownItem>() : nullptr;
        if (other && other != this && other->statusOpen && !other->mesRun) other->StartClosing();
    }
}

void ButtonDownItem::TurnOffEffectScroll() {
    if (fl::ui::ScrollRect* scroll = myScrollrect.Get()) {
        scroll->elasticity = 0;
        scroll->decelerationRate = 0;
    }
}

void ButtonDownItem::TurnOnEffectScroll() {
    if (fl::ui::ScrollRect* scroll = myScrollrect.Get()) {
        scroll->elasticity = originElas;
        scroll->decelerationRate = originDeceler;
    }
}

void ButtonDownItem::FixedUpdate() {
    if (!mesRun) return;
    fl::ui::LayoutElement* card = layoutEdit.Get();
    if (runTime < timeRun) {
        runTime += 1;
        if (card) card->preferredHeight += stepRun * static_cast<float>(typeRun);
        // The content rises by the same step as the card grows, and only while opening; closing
        // does not move it back.
        if (typeRun == 1 && pullUp)
            if (fl::GameObject* content = objParent.Get())
                if (auto* rect = content->GetComponent<fl::ui::RectTransform>())
                    rect->anchoredPosition = {
                        0, rect->anchoredPosition.y + stepRun * static_cast<float>(typeRun)};
    }
    // Tested again after the increment, so the last step and the final state fall in the same
    // tick.
    if (runTime < timeRun) return;
    if (typeRun == 1) {
        // Sets the exact limit, so rounding in the added steps cannot build up over repeated
        // openings.
        if (card) card->preferredHeight = maxHeightItem;
        statusOpen = true;
        // Only opening switches the scroll effects off, so only opening restores them; another
        // card that finishes closing meanwhile leaves them alone.
        TurnOnEffectScroll();
    } else {
        if (card) card->preferredHeight = minHeightItem;
        statusOpen = false;
    }
    mesRun = false;
    pullUp = false;
}

}  // namespace game

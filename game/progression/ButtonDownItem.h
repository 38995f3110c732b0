// The toggle of one shop card: a tap opens the card to its full height over a few fixed steps (and
// starts closing every other open card), or closes it again. While a card opens the scroll view holds
// still; taps during the animation are ignored.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ScrollRect.h"

namespace game {

class ButtonDownItem : public fl::Component {
  public:
    fl::Ref<fl::GameObject> listItems;  // the container of all cards
    float minHeightItem = 80, maxHeightItem = 160;
    int timeRun = 10;  // fixed steps of the animation
    bool statusOpen = false;
    fl::Ref<fl::GameObject> objParent;         // optional content moved up while opening near the bottom
    fl::Ref<fl::ui::ScrollRect> myScrollrect;  // optional
    float pointWorld = -1;  // reference-screen height under which an opening card pulls its content up

    // ---- State ----
    float originElas = 0, originDeceler = 0;
    fl::Ref<fl::ui::LayoutElement> layoutEdit;  // the card two levels above the button
    float stepRun = 0;
    bool mesRun = false;
    int runTime = 0;
    int typeRun = 1;  // 1 opening, -1 closing
    bool pullUp = false;

    template <class V>
    void Visit(V& v) {
        v.Field("listItems", listItems);
        v.Field("minHeightItem", minHeightItem);
        v.Field("maxHeightItem", maxHeightItem);
        v.Field("timeRun", timeRun);
        v.Field("statusOpen", statusOpen);
        v.Field("objParent", objParent);
        v.Field("myScrollrect", myScrollrect);
        v.Field("pointWorld", pointWorld);
        v.Method("ButtonClick", &ButtonDownItem::ButtonClick);
        v.Method("ButtonDown", &ButtonDownItem::ButtonDown);
        v.Method("ButtonUp", &ButtonDownItem::ButtonUp);
        v.Method("CloseItemOther", &ButtonDownItem::CloseItemOther);
        v.Method("TurnOffEffectScroll", &ButtonDownItem::TurnOffEffectScroll);
        v.Method("TurnOnEffectScroll", &ButtonDownItem::TurnOnEffectScroll);
    }

    void Awake() override;
    void FixedUpdate() override;

    void ButtonClick();
    void ButtonDown();
    void ButtonUp();
    void CloseItemOther();
    void TurnOffEffectScroll();
    void TurnOnEffectScroll();

  private:
    void StartClosing();
};

}  // namespace game

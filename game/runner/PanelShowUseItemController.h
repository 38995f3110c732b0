// A power-up's timer panel in the in-run screen: counts the runner's power-up down in fixed steps,
// shows the time left as a fill bar, then closes and ends the power-up on the runner.
#pragma once

#include "engine/content/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "game/core/ModulesController.h"

namespace fl::ui {
struct Sprite;
}

namespace game {

class PanelShowUseItemController : public fl::Component {
  public:
    int numberSlot = 0;
    TypeItems codeItemNow = TypeItems::hoverboard;
    fl::Vec2 timeUseItem{0, 0};
    int totalTime = 0;
    int runTimeCool = 0;
    fl::Ref<fl::ui::Image> imgProgressBar;
    bool handleContent = true;

    // Opens the power-up timer panel of `item` in the registry's containMesItems, or restarts the one
    // already open.
    static void SetPanelShowItem(TypeItems item, const fl::AssetRef<fl::ui::Sprite>& icon);

    void Start() override;
    void FixedUpdate() override;
    // A fresh duration drawn from the pair (whole seconds, halves to even) counted in fixed steps; a
    // close under way is called off.
    void ResetTime(fl::Vec2 newTime);
    // Makes the panel expire at the next fixed step.
    void RemovePanel(bool handleContentInput);
    void DestroyPanel();

    template <class V>
    void Visit(V& v) {
        v.Field("numberSlot", numberSlot);
        v.Field("codeItemNow", codeItemNow);
        v.Field("timeUseItem", timeUseItem);
        v.Field("handleContent", handleContent);
        v.Method("DestroyPanel", &PanelShowUseItemController::DestroyPanel);
        v.Method("RemovePanel", &PanelShowUseItemController::RemovePanel);
    }

  private:
    bool closing_ = false;
    bool expireEarly_ = false;
};

}  // namespace game

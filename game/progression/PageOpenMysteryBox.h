// The mystery-box page: the player taps the box, it bursts open and one random reward shows with its
// amount, name and description, credited at once; the next tap brings the next box, or goes back to
// the results page after a run or to the shop after a chest box bought there.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/core/PageScript.h"

namespace game {

class PageOpenMysteryBox : public PageScript {
  public:
    using TextRef = fl::Ref<fl::ui::Text>;
    std::vector<fl::Ref<fl::GameObject>> listItemBonus;               // the reward templates, by kind 0..4
    fl::Ref<fl::GameObject> containItemBonus;                         // where the reward shows
    fl::Ref<fl::GameObject> containBox;                               // where the box and its glow show
    fl::Ref<fl::GameObject> mysteryBox, effectExplosion, effectAura;  // templates (the burst optional)
    TextRef textKey, textCoin, textBox, textStatus, textTitleItem, textNoteItem;
    float timeCreateItem = 0.5f;  // seconds from the opening tap to the reward

    // ---- State ----
    bool openDone = false;
    bool allowTap = true;
    fl::Ref<fl::GameObject> mysteryBoxUse, effectAuraUse, itemBonus;

    template <class V>
    void Visit(V& v) {
        v.Field("listItemBonus", listItemBonus);
        v.Field("containItemBonus", containItemBonus);
        v.Field("containBox", containBox);
        v.Field("mysteryBox", mysteryBox);
        v.Field("effectExplosion", effectExplosion);
        v.Field("effectAura", effectAura);
        v.Field("textKey", textKey);
        v.Field("textCoin", textCoin);
        v.Field("textBox", textBox);
        v.Field("textStatus", textStatus);
        v.Field("textTitleItem", textTitleItem);
        v.Field("textNoteItem", textNoteItem);
        v.Field("timeCreateItem", timeCreateItem);
        v.Method("CallStart", &PageOpenMysteryBox::CallStart);
        v.Method("TapScene", &PageOpenMysteryBox::TapScene);
        v.Method("CreateItemBonus", &PageOpenMysteryBox::CreateItemBonus);
        v.Method("AllowClickTap", &PageOpenMysteryBox::AllowClickTap);
    }

    void Update() override;

    void CallStart() override;
    void TapScene();
    void CreateItemBonus();
    void AllowClickTap();

  private:
    void ShowCounters();
    void Leave();
};

}  // namespace game

// The free-keys (CooldownKey) and free-hoverboard (CooldownSkis) dialogs of the menu: a bar shows how
// far the cooldown has run; once full, a rewarded advert pays two keys or two hoverboards. The
// cooldown's start is stored, so it runs on while the game is closed. One template, two kinds.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

// What one kind of dialog pays and where it keeps its clock.
struct CooldownKind {
    const char* clock;     // the stored start's name: "GetKey", "GetSkis"
    const char* reward;    // itemBonusViewAds while its advert runs: "Key", "Skis"
    const char* titleKey;  // "menuGetKeys", "menuGetHoverboard"
    const char* noteKey;   // "menuNoteKeys", "menuNoteHoverboard"
    int* (*total)();       // the total it pays into
};

class RewardKeysSkis {
  public:
    // Pays the reward itemBonusViewAds names: "Skis" two hoverboards (held at maxHoverboard), "Key"
    // two keys; stored at once. Anything else pays nothing.
    static void Pay();
    // Seconds the cooldown named `clock` has run (negative when its stored start lies ahead).
    static std::int64_t Elapsed(const std::string& clock);
};

class CooldownTimer {
  public:
    int secondsCooldown = 15;
    fl::Ref<fl::ui::Image> runProgress;
    fl::Ref<fl::ui::Text> textNumMenu;
    fl::Ref<fl::GameObject> messageBox;
    bool allowClick = false;
    fl::Ref<fl::ui::Text> textTitle, textInfo, textStatus;

    template <class V>
    void VisitFields(V& v) {
        v.Field("secondsCooldown", secondsCooldown);
        v.Field("runProgress", runProgress);
        v.Field("textNumMenu", textNumMenu);
        v.Field("messageBox", messageBox);
        v.Field("textTitle", textTitle);
        v.Field("textInfo", textInfo);
        v.Field("textStatus", textStatus);
    }

    // The cooldown check with the dialog's texts and bar; `owner` closes the dialog when it must.
    void ShowTexts(const CooldownKind& kind);
    void UpdateTime(const CooldownKind& kind);
    // True when the request was taken (the cooldown restarted, the advert asked for).
    bool ViewAds(const CooldownKind& kind);
};

template <const CooldownKind& Kind>
class CooldownDialog : public fl::Component {
  public:
    CooldownTimer timer;

    template <class V>
    void Visit(V& v) {
        timer.VisitFields(v);
        v.Method("ShowMessageBox", &CooldownDialog::ShowMessageBox);
        v.Method("UpdateTime", &CooldownDialog::UpdateTime);
        v.Method("ButtonViewAdsClick", &CooldownDialog::ButtonViewAdsClick);
        v.Method("GiveReward", &CooldownDialog::GiveReward);
        v.Method("CallReward", &CooldownDialog::CallReward);
        v.Method("ButtonCloseClick", &CooldownDialog::ButtonCloseClick);
    }

    void Update() override;
    void ShowMessageBox();
    void UpdateTime() { timer.UpdateTime(Kind); }
    void ButtonViewAdsClick();
    void GiveReward() { CallReward(true); }
    void CallReward(bool obj);
    void ButtonCloseClick();

  private:
    int shownFrame_ = -1;
};

extern const CooldownKind kCooldownKey;
extern const CooldownKind kCooldownSkis;
using CooldownKey = CooldownDialog<kCooldownKey>;
using CooldownSkis = CooldownDialog<kCooldownSkis>;

}  // namespace game

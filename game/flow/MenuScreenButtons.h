// On the menu screen's root: the menu's buttons call their operations here (a screen file cannot
// name the main camera it is put under), and each goes on to the main scene's controller.
#pragma once

#include "engine/core/Component.h"

namespace game {

class MenuScreenButtons : public fl::Component {
  public:
    template <class V>
    void Visit(V& v) {
        v.Method("ClickPlayGameTap", &MenuScreenButtons::ClickPlayGameTap);
        v.Method("ButtonRankingClick", &MenuScreenButtons::ButtonRankingClick);
        v.Method("ButtonHeroClick", &MenuScreenButtons::ButtonHeroClick);
        v.Method("ButtonShopClick", &MenuScreenButtons::ButtonShopClick);
        v.Method("ButtonOnlineClick", &MenuScreenButtons::ButtonOnlineClick);
        v.Method("ButtonSkisMenuClick", &MenuScreenButtons::ButtonSkisMenuClick);
        v.Method("ButtonKeyMenuClick", &MenuScreenButtons::ButtonKeyMenuClick);
        v.Method("ButtonMissionsClick", &MenuScreenButtons::ButtonMissionsClick);
        v.Method("ButtonChallengeClick", &MenuScreenButtons::ButtonChallengeClick);
        v.Method("ButtonSettingClick", &MenuScreenButtons::ButtonSettingClick);
        v.Method("ButtonRateClick", &MenuScreenButtons::ButtonRateClick);
    }
    void ClickPlayGameTap();
    void ButtonRankingClick();
    void ButtonHeroClick();
    void ButtonShopClick();
    void ButtonOnlineClick();
    void ButtonSkisMenuClick();
    void ButtonKeyMenuClick();
    void ButtonMissionsClick();
    void ButtonChallengeClick();
    void ButtonSettingClick();
    void ButtonRateClick();
};

}  // namespace game

// The results page after a run (or the best score when opened from the menu): the score counting
// up, the run's coins, the keys and coins owned, the chosen character, and the ways on: a new
// run, home, or the shop.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/PageScript.h"

namespace game {

class PageAchievement : public PageScript {
  public:
    using TextRef = fl::Ref<fl::ui::Text>;
    TextRef textKey, textCoin;  // owned
    TextRef textHighScore;      // the score shown; counts up
    TextRef textHighCoin;       // the coins shown: the run's after a run, the owned ones otherwise
    TextRef textPlay, textScore, textShop;  // captions
    fl::Ref<fl::ui::Button> buttonPlay, buttonHome, buttonShop;
    // The double-coins offer after a run, paid through the advert-reward service; hidden where no
    // provider can pay.
    fl::Ref<fl::ui::Button> doubleCoin;
    TextRef textDoubleCoin;
    fl::Color colorBlinkCoinA{1, 1, 1, 1}, colorBlinkCoinB{0, 1, 0, 1};
    fl::Color colorBlinkTextA{0, 0, 0, 1}, colorBlinkTextB{1, 1, 1, 1};
    fl::Vec3 pointShowHero{0, -2, 5};  // from the camera
    fl::Vec3 scaleShowHero{1, 1, 1};
    fl::Ref<fl::GameObject> mainCharacter;  // the current display copy

    template <class V>
    void Visit(V& v) {
        v.Field("textKey", textKey);
        v.Field("textCoin", textCoin);
        v.Field("textHighScore", textHighScore);
        v.Field("textHighCoin", textHighCoin);
        v.Field("textPlay", textPlay);
        v.Field("textScore", textScore);
        v.Field("textShop", textShop);
        v.Field("buttonPlay", buttonPlay);
        v.Field("buttonHome", buttonHome);
        v.Field("buttonShop", buttonShop);
        v.Field("doubleCoin", doubleCoin);
        v.Field("textDoubleCoin", textDoubleCoin);
        v.Field("colorBlinkCoinA", colorBlinkCoinA);
        v.Field("colorBlinkCoinB", colorBlinkCoinB);
        v.Field("colorBlinkTextA", colorBlinkTextA);
        v.Field("colorBlinkTextB", colorBlinkTextB);
        v.Field("pointShowHero", pointShowHero);
        v.Field("scaleShowHero", scaleShowHero);
        v.Method("CallStart", &PageAchievement::CallStart);
        v.Method("ChangeAllLanguage", &PageAchievement::ChangeAllLanguage);
        v.Method("ButtonPlayClick", &PageAchievement::ButtonPlayClick);
        v.Method("ButtonGoHomeClick", &PageAchievement::ButtonGoHomeClick);
        v.Method("ButtonShopClick", &PageAchievement::ButtonShopClick);
        v.Method("DoubleCoins", &PageAchievement::DoubleCoins);
        v.Method("CallReward", &PageAchievement::CallReward);
        v.Method("BlinkDoubleCoin", &PageAchievement::BlinkDoubleCoin);
    }

    void Awake() override;
    void Update() override;

    void CallStart() override;
    void ChangeAllLanguage();
    void ButtonPlayClick();
    void ButtonGoHomeClick();
    void ButtonShopClick();
    void DoubleCoins();
    void CallReward(bool obj);
    void BlinkDoubleCoin();

  private:
    void SetDoubleCoinLook(bool colourA, bool usable);
    void ShowCharacter();
    void LeaveForMenu();
};

}  // namespace game

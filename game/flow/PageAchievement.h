// The results page after a run (or the best score when opened from the menu, the character page
// and the shop): the score counting up, the run's coins, the keys and coins owned, the chosen
// character, the boards (the best score posted, then the country, world and online-race lists
// with the player's own row and name field), and the ways on: a new run, home, or the shop.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/core/PageScript.h"
#include "game/online/RankingBoard.h"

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

    // The boards. The friend list and the social log-in have no service on this platform: their tab
    // and button stay hidden. The world list is the third tab.
    TextRef fbScore;           // the best score on the player's own row
    fl::Ref<fl::ui::InputField> inputNamePlay;  // the player's name on that row
    TextRef textNoName;        // the name field's hint
    RankingBoard boardCountry, boardWorld, boardMultiplayer;
    fl::Ref<fl::GameObject> parentListFriend, panelLoadingA;
    fl::Ref<fl::ui::Button> buttonTopFacebook, buttonTopCountry, buttonTopWorld, buttonTopMultiplayer,
        buttonLoginFacebook;
    TextRef textTopFriend, textTopCountry, textTopWorld, textTopMultiplayer, textLoginFB;
    TextRef textLoadingA, textLoadingB, textLoadingC, textLoadingD;
    bool statusPost = false;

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
        v.Field("fbScore", fbScore);
        v.Field("inputNamePlay", inputNamePlay);
        v.Field("textNoName", textNoName);
        v.Field("listTempCountry", boardCountry.listTemp);
        v.Field("listTempWorld", boardWorld.listTemp);
        v.Field("listTempMultiplayer", boardMultiplayer.listTemp);
        v.Field("parentListFriend", parentListFriend);
        v.Field("parentListCountry", boardCountry.parentList);
        v.Field("parentListWorld", boardWorld.parentList);
        v.Field("parentListMultiplayer", boardMultiplayer.parentList);
        v.Field("pointListCountry", boardCountry.pointList);
        v.Field("pointListWorld", boardWorld.pointList);
        v.Field("pointListMultiplayer", boardMultiplayer.pointList);
        v.Field("panelTopCountry", boardCountry.panelTop);
        v.Field("panelTopWorld", boardWorld.panelTop);
        v.Field("panelTopMultiplayer", boardMultiplayer.panelTop);
        v.Field("panelLoadingA", panelLoadingA);
        v.Field("panelLoadingB", boardWorld.panelLoading);
        v.Field("panelLoadingC", boardCountry.panelLoading);
        v.Field("panelLoadingD", boardMultiplayer.panelLoading);
        v.Field("buttonTopFacebook", buttonTopFacebook);
        v.Field("buttonTopCountry", buttonTopCountry);
        v.Field("buttonTopWorld", buttonTopWorld);
        v.Field("buttonTopMultiplayer", buttonTopMultiplayer);
        v.Field("buttonLoginFacebook", buttonLoginFacebook);
        v.Field("textTopFriend", textTopFriend);
        v.Field("textTopCountry", textTopCountry);
        v.Field("textTopWorld", textTopWorld);
        v.Field("textTopMultiplayer", textTopMultiplayer);
        v.Field("textLoginFB", textLoginFB);
        v.Field("textLoadingA", textLoadingA);
        v.Field("textLoadingB", textLoadingB);
        v.Field("textLoadingC", textLoadingC);
        v.Field("textLoadingD", textLoadingD);
        v.Method("CallStart", &PageAchievement::CallStart);
        v.Method("ChangeAllLanguage", &PageAchievement::ChangeAllLanguage);
        v.Method("ButtonPlayClick", &PageAchievement::ButtonPlayClick);
        v.Method("ButtonGoHomeClick", &PageAchievement::ButtonGoHomeClick);
        v.Method("ButtonShopClick", &PageAchievement::ButtonShopClick);
        v.Method("DoubleCoins", &PageAchievement::DoubleCoins);
        v.Method("CallReward", &PageAchievement::CallReward);
        v.Method("BlinkDoubleCoin", &PageAchievement::BlinkDoubleCoin);
        v.Method("PostScoreWorld", &PageAchievement::PostScoreWorld);
        v.Method("AnimateLoading", &PageAchievement::AnimateLoading);
        v.Method("ButtonTopFacebookClick", &PageAchievement::ButtonTopFacebookClick);
        v.Method("ButtonTopCountryClick", &PageAchievement::ButtonTopCountryClick);
        v.Method("ButtonTopWorldClick", &PageAchievement::ButtonTopWorldClick);
        v.Method("ButtonTopMultiplayerClick", &PageAchievement::ButtonTopMultiplayerClick);
        v.Method("ButtonLoginFacebook", &PageAchievement::ButtonLoginFacebook);
        v.Method("ChangeNamePlay", &PageAchievement::ChangeNamePlay);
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

    // The post and the lists (the lists only once the server confirmed the post).
    void PostScore();
    void PostScoreWorld();
    void GetScoreCountry();
    void GetScore();  // the world list
    void GetDataMultiplayer();
    void AnimateLoading();  // the loading texts' dots, while a loading panel shows
    void ButtonTopFacebookClick();
    void ButtonTopCountryClick();
    void ButtonTopWorldClick();
    void ButtonTopMultiplayerClick();
    void ButtonLoginFacebook();
    // The name field's end of edit: the typed name is cleaned, stored and posted, and the lists are
    // fetched again so they show it.
    void ChangeNamePlay(const std::string& typed);
    void OnDisable() override;

  private:
    void StartBoards();
    bool PageVisible() const;
    void ShowList(const fl::Ref<fl::GameObject>& list, bool shown);
    void MarkTab(const fl::Ref<fl::ui::Button>& chosen);
    int loadingStep_ = 0;
    void SetDoubleCoinLook(bool colourA, bool usable);
    void ShowCharacter();
    void LeaveForMenu();
};

}  // namespace game

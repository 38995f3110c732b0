// The main scene's controller, on the main camera object: hands the scene's shared objects to the
// registry, shows the menu with the runner idling, starts a run on a tap (play transition, intro
// walk), handles the back key, and routes the end of a run. Sources: PageMainGameController.cpp
// (creation, per-frame step, reset), PageMainGameCharacters.cpp (runner, chaser, police car, intro
// walk, buy buttons) and PageMainGameMenu.cpp (menu buttons, dialogs, counters, captions).
#pragma once

#include <string>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchArea.h"

namespace game {

class HeroControllerScript;

class PageMainGameController : public fl::Component {
  public:
    using Obj = fl::Ref<fl::GameObject>;

    // ---- Scene content of the run flow ----
    Obj containUIMenu, containUIPlay;
    Obj parentSkis, parentKey;               // where the "+N" effects of the menu counters appear
    Obj panelShowBuyItems;                   // template of an in-run buy button
    fl::AssetRef<fl::GameObject> enemyLeft;  // chaser template
    fl::Vec3 pointStartEnemyLeft{0, 0, -6};  // its menu place, above the terrain height
    fl::AssetRef<fl::GameObject> policeCar;
    fl::Vec3 pointPoliceCar{0, 0, -12};
    Obj parentCam;                   // carries the camera rig; placed at the terrain height
    Obj createEnemyLeft, carPolice;  // the current chaser and police car
    std::vector<fl::AssetRef<fl::GameObject>> listHeroUse;  // character templates for the registry
    Obj mesSaveMeBox, mesNotEnoughKey, mesPauseGame, mesCountTime, mesSetting, getSkisBox, getKeysBox,
        missionsBox, challengeBox, listLanguageBox, rateBox, shareFBBox, inviteFBBox, networkBox, roomBox,
        bonusFirstBox, findOpponentsBox, resultOnlineBox;
    Obj buttonPause, butShareVideo;
    // The menu's tap-to-play area and the run's touch area; the controller binds them when created.
    fl::Ref<fl::ui::Button> buttonTapToPlay;
    fl::Ref<fl::ui::TouchArea> touchArea;
    // Text elements: the menu counters, the not-enough-keys dialog, the in-run counters.
    using TextRef = fl::Ref<fl::ui::Text>;
    TextRef textTotalSkis, textTotalKeys, textSkis, textKey, textNeedKeys, textTotalKeySave;
    TextRef textCoinPlay, textScorePlay, textXPointPlay, textHighScore;
    // Captions refreshed by ChangeAllLanguage.
    TextRef textTapToPlay, textMissions, textChallenge, textUpVideo, textTopRun, textHero, textShop,
        textOnline, textApply, textCancel, textFindOpponents, textBonusTitle, textBonusContent,
        textBonusButton, textGetFree;

    // ---- Handed to the registry when the scene starts ----
    Obj containMainGame, containHeroConstruct, containAchievement, containShopItem, containHighScore,
        containOpenBox;
    Obj containMesItems, containButtonBuy, containEffectAddPoint;
    Obj panelShowEatItemsLeft, panelShowEatItemsRight, panelEffectAddPoint;
    Obj panelHighScoreNow, panelViewEnemy, panelGameGuide, panelMissions, panelChallenge, panelBonus,
        panelCrackGlass, panelBGEffectBonus, panelTextEffectBonus, panelTextEffectWinLose, panelFakeCity;
    Obj parSpeedFly, parReborn, parSkisCollider, parentResultOnline;
    Obj itemShoeLeft, itemShoeRight, itemMagnet, itemRocket, itemCable;

    // ---- State ----
    int oldValueSkis = 0, oldValueKeys = 0;
    int maxTime = 5, Runtime = 0;  // rival lookup retries
    bool mesAniStart = false;      // the intro walk runs
    float timeAniStart = 1, runTimeAniStart = 0;
    fl::Vec3 pointHeroTarget{0, 0, 0}, pointEnemyLeftTarget{0, 0, 0};
    int statusRecord = 0;
    std::string shareText;

    template <class V>
    void Visit(V& v);

    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- Run flow ----
    void ResetGame();
    // Back to the menu when the run's end has no page to show (nothing if a new run began meanwhile).
    void BackToMenuAfterRun();
    void CreateCharacters();
    void CheckTapNow();
    void ClickPlayGame(bool playAudio);
    void ClickPlayGameTap() { ClickPlayGame(true); }  // the menu's tap-to-play area
    void StartMainGame();
    void SetupCharacterStart();
    void HideCarPolice();
    void SetupCharacterPlay();
    void CreateButtonItemBuys();
    void ReCreateButtonItemBuys();
    void CallButtonItemBuy(float pointX, float pointY, const fl::AssetRef<fl::ui::Sprite>& iconButton,
                           int totalTime, const std::string& codeItem);
    void CheckAvatarEnemy();
    void UpdateAvatarEnemy();
    void ShowMissionsChallenge();
    void AudoHideChallenge();

    // ---- Menu ----
    void EffectAddSkisKeys();
    void UpdateNewTotalSkis();
    void UpdateNewTotalKey();
    void ButtonPauseGameClick();
    void ButtonSettingClick();
    void ButtonRankingClick();
    void ButtonHeroClick();
    void ButtonShopClick();
    void ButtonOnlineClick();
    void ButtonSkisMenuClick();
    void ButtonKeyMenuClick();
    void ButtonMissionsClick();
    void ButtonChallengeClick();
    void ButtonRateClick();
    void ShowRateBox();
    bool CheckNoMessageShow() const;
    void UpdateNeedKeys(int total);
    void UpdateKeys();
    void ChangeAllLanguage();
    void ButtonRecord();
    void ButtonStopRecord();
    void ShareGameLink();

    // The main scene's controller (the registry's handle, set when it wakes); null when there is none.
    static PageMainGameController* Main();

  private:
    bool menuSetUp_ = false;  // the first ResetGame has set up the menu: a tap can start a run

    void HandOverToRegistry();
    void BindControls();
    void HandleBackKey();
    void RunIntroWalk();
    void FinishIntroWalk();
    void OpenDialog(const Obj& root);
    void UpdateMenuTotals();
    void ResetTrack();
    void ShowGuideStart();
    void FireTrigger(const char* trigger);
    HeroControllerScript* Runner() const;
};

}  // namespace game

#include "game/flow/PageMainGameControllerVisit.h"

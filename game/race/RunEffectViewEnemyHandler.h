// The rival's panel during an online race: the rival's picture, name, live picture and score, then
// the verdict once per race ("YOU WIN" with the win-streak bonus, or "YOU LOSE"), and the online
// result box with the runner's win or lose pose behind it.
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

// The bonus paid when the count of online wins rises to `newTotalWin` with `bonusWin` tiers paid so
// far: a higher tier pays the tiers it skipped too. Nothing when no new tier is reached.
struct WinStreakBonus {
    int coins = 0;
    int tier = 0;   // the tier reached (bonusWin becomes this when coins > 0)
    int times = 0;  // the wins the title names (3, 10, 30)
};
WinStreakBonus WinStreakBonusFor(int newTotalWin, int bonusWin);

class RunEffectViewEnemyHandler : public fl::Component {
  public:
    fl::Ref<fl::ui::Text> textMessage;
    fl::Color colorWin{0, 1, 0, 1};
    fl::Color colorLose{1, 0, 0, 1};
    fl::AssetRef<fl::AudioClip> audioEffect;
    fl::Ref<fl::ui::Image> avatarEnemy, imageCheck;
    fl::Ref<fl::GameObject> imageLoading;
    fl::Ref<fl::Animator> myAni;
    fl::Ref<fl::ui::Text> textNameEnemy, textScoreEnemy;  // the rival's name and score as it runs
    bool statusRun = false;
    fl::Ref<fl::GameObject> modelResultOnline;
    bool mesWin = true;
    std::string stringTitle;
    int bonusCoins = 0;
    float timeShowVerdict = 1.5f;  // seconds the verdict shows before the result box

    template <class V>
    void Visit(V& v) {
        v.Field("textMessage", textMessage);
        v.Field("colorWin", colorWin);
        v.Field("colorLose", colorLose);
        v.Field("audioEffect", audioEffect);
        v.Field("avatarEnemy", avatarEnemy);
        v.Field("imageCheck", imageCheck);
        v.Field("imageLoading", imageLoading);
        v.Field("myAni", myAni);
        v.Field("textNameEnemy", textNameEnemy);
        v.Field("textScoreEnemy", textScoreEnemy);
        v.Field("timeShowVerdict", timeShowVerdict);
        v.Method("ResetView", &RunEffectViewEnemyHandler::ResetView);
        v.Method("HideEffect", &RunEffectViewEnemyHandler::HideEffect);
    }

    void OnEnable() override;  // the main page shows the panel at run start: the view resets
    void ResetView();
    // The verdict, once per race (a second call in the same race is ignored).
    void StartView(bool gameWin);
    void HideEffect();
    // What the rival reported last (name from the race's start, score ten times a second).
    void ShowRival(const std::string& name, long long score);

    static RunEffectViewEnemyHandler* Main();

  private:
    bool reset_ = false;  // ResetView ran for the race on screen
};

}  // namespace game

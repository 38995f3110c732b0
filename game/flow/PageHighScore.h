// The new-best-score page: the chosen character runs in towards the camera while the new best
// score counts up; a tap or the back key moves on to the mystery boxes or the results.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/content/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/PageScript.h"
#include "game/flow/HeroDisplay.h"

namespace game {

class PageHighScore : public PageScript {
  public:
    fl::AssetRef<fl::AudioClip> audioFanfare;  // played as the page opens
    fl::Ref<fl::ui::Text> textHighScore, textTitleHighScore, textTapToContinue;
    fl::Ref<fl::ui::Button> buttonTapToContinue;                     // the page's tap area
    fl::Vec3 pointBeginHero{0, -2, 15}, pointShowHero{0, -2, 5.5f};  // from the camera
    fl::Vec3 angleBeginHero{0, 180, 0};
    float speedMove = 3;
    fl::Ref<fl::GameObject> myHero;
    HeroStage stage;     // the camera's view, taken as the page opens and each frame after
    fl::Vec3 heroInView;  // where the character is in that view

    template <class V>
    void Visit(V& v) {
        v.Field("audioFanfare", audioFanfare);
        v.Field("textHighScore", textHighScore);
        v.Field("textTitleHighScore", textTitleHighScore);
        v.Field("textTapToContinue", textTapToContinue);
        v.Field("buttonTapToContinue", buttonTapToContinue);
        v.Field("pointBeginHero", pointBeginHero);
        v.Field("pointShowHero", pointShowHero);
        v.Field("angleBeginHero", angleBeginHero);
        v.Field("speedMove", speedMove);
        v.Method("CallStart", &PageHighScore::CallStart);
        v.Method("TapToContinue", &PageHighScore::TapToContinue);
        v.Method("ChangeAllLanguage", &PageHighScore::ChangeAllLanguage);
    }

    void Awake() override;
    void Update() override;

    void CallStart() override;
    void TapToContinue();
    void MovePageOver();
    void ChangeAllLanguage();
};

}  // namespace game

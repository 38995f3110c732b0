// The hero page: two tabs (characters, hoverboards), each a horizontal list of tiles with turning
// models, a large preview with the profile text, and one button that shows the price or the state
// and buys or chooses. Tiles are built one per fixed step. The models are drawn by the page's own
// camera (on this object), placed each frame where their tiles are on screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/PageScript.h"

namespace fl {
class Camera;
}

namespace game {

class PageConstructHero : public PageScript {
  public:
    using TextRef = fl::Ref<fl::ui::Text>;
    using ObjectRef = fl::Ref<fl::GameObject>;

    TextRef textKey, textCoin, textHighScore;
    ObjectRef panelBuyHero, panelBuySkis;
    TextRef textValueHero, textValueSkis;  // the state buttons' labels
    TextRef textNoteHero, textNoteSkis;    // profiles
    ObjectRef contentHero, contentSkis;    // tile containers
    ObjectRef itemTempHero, itemTempSkis;  // tile templates (inactive in the scene)
    // Preview and tile-model placement, in the page camera's space (x right, y up, z away).
    fl::Vec3 pointShowHero{0, -2, 10}, pointShowSkis{0, -2, 10};
    fl::Vec3 scaleShowHero{1, 1, 1}, scaleShowSkis{1, 1, 1};
    fl::Vec3 pointShowThumHero{0, -0.5f, 0}, pointShowThumSkis{0, 0, 0};  // from the tile's centre
    fl::Vec3 scaleShowThumHero{0.5f, 0.5f, 0.5f}, scaleShowThumSkis{0.5f, 0.5f, 0.5f};
    float depthShowThum = 10;  // how far in front of the page camera the tile models stand
    fl::Color colorError{1, 0, 0, 1};
    // The list's horizontal scroll position (0 left end … 1 right end) that shows tile i.
    std::vector<float> valueScrollHero, valueScrollSkis;
    std::vector<fl::AssetRef<fl::AudioClip>> audioHero;  // voices, catalogue order
    fl::Ref<fl::AudioSource> audioSource;                // the page's own source
    fl::Ref<fl::ui::Image> iconHeroSale, iconSkisSale;
    TextRef textCharactersA, textCharactersB, textHoverboardA, textHoverboardB, textPlay;

    fl::Color colorOriginButBuyHero{1, 1, 1, 1}, colorOriginButBuySkis{1, 1, 1, 1};
    std::string valueOriginButBuyHero, valueOriginButBuySkis;
    ObjectRef heroChooseShow;  // the preview model
    std::string codeHeroChoose = "001", codeSkisChoose = "001";
    int indexChooseHero = 0, indexChooseSkis = 0;
    bool mesLoadListHero = false, mesLoadListSkis = false;
    int runLoadListHero = 0, runLoadListSkis = 0;
    bool showErrorHero = false, showErrorSkis = false;

    template <class V>
    void Visit(V& v) {
        v.Field("textKey", textKey);
        v.Field("textCoin", textCoin);
        v.Field("textHighScore", textHighScore);
        v.Field("panelBuyHero", panelBuyHero);
        v.Field("panelBuySkis", panelBuySkis);
        v.Field("textValueHero", textValueHero);
        v.Field("textValueSkis", textValueSkis);
        v.Field("textNoteHero", textNoteHero);
        v.Field("textNoteSkis", textNoteSkis);
        v.Field("contentHero", contentHero);
        v.Field("contentSkis", contentSkis);
        v.Field("itemTempHero", itemTempHero);
        v.Field("itemTempSkis", itemTempSkis);
        v.Field("pointShowHero", pointShowHero);
        v.Field("pointShowSkis", pointShowSkis);
        v.Field("scaleShowHero", scaleShowHero);
        v.Field("scaleShowSkis", scaleShowSkis);
        v.Field("pointShowThumHero", pointShowThumHero);
        v.Field("pointShowThumSkis", pointShowThumSkis);
        v.Field("scaleShowThumHero", scaleShowThumHero);
        v.Field("scaleShowThumSkis", scaleShowThumSkis);
        v.Field("depthShowThum", depthShowThum);
        v.Field("colorError", colorError);
        v.Field("valueScrollHero", valueScrollHero);
        v.Field("valueScrollSkis", valueScrollSkis);
        v.Field("audioHero", audioHero);
        v.Field("audioSource", audioSource);
        v.Field("iconHeroSale", iconHeroSale);
        v.Field("iconSkisSale", iconSkisSale);
        v.Field("textCharactersA", textCharactersA);
        v.Field("textCharactersB", textCharactersB);
        v.Field("textHoverboardA", textHoverboardA);
        v.Field("textHoverboardB", textHoverboardB);
        v.Field("textPlay", textPlay);
        v.Method("CallStart", &PageConstructHero::CallStart);
        v.Method("ChangeAllLanguage", &PageConstructHero::ChangeAllLanguage);
        v.Method("ButtonBuyHeroClick", &PageConstructHero::ButtonBuyHeroClick);
        v.Method("ButtonBuySkisClick", &PageConstructHero::ButtonBuySkisClick);
        v.Method("ButtonHeroClick", &PageConstructHero::ButtonHeroClick);
        v.Method("ButtonSkisClick", &PageConstructHero::ButtonSkisClick);
        v.Method("ButtonCoinHeroClick", &PageConstructHero::ButtonCoinHeroClick);
        v.Method("ButtonCoinSkisClick", &PageConstructHero::ButtonCoinSkisClick);
        v.Method("ResetValueOriginHero", &PageConstructHero::ResetValueOriginHero);
        v.Method("ResetValueOriginSkis", &PageConstructHero::ResetValueOriginSkis);
        v.Method("ButtonPlayClick", &PageConstructHero::ButtonPlayClick);
        v.Method("ButtonGoHomeClick", &PageConstructHero::ButtonGoHomeClick);
        v.Method("ButtonRankClick", &PageConstructHero::ButtonRankClick);
    }

    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    void CallStart() override;
    void ChangeAllLanguage();
    void ButtonBuyHeroClick(bool playAudio);
    void ButtonBuySkisClick(bool playAudio);
    void ButtonHeroClick(const std::string& codeHero);
    void ButtonSkisClick(const std::string& codeSkis);
    void ButtonCoinHeroClick();
    void ButtonCoinSkisClick();
    void ShowMessageErrorHero(const std::string& textError);
    void ShowMessageErrorSkis(const std::string& textError);
    void ResetValueOriginHero();
    void ResetValueOriginSkis();
    void PlayAudioHero(const fl::AssetRef<fl::AudioClip>& audioPlay);
    void ButtonPlayClick();
    void ButtonGoHomeClick();
    void ButtonRankClick();

    void LoadListHero();
    void LoadListSkis();
    void LoadHeroChoose();
    void LoadSkisChoose();
    void ResetButtonListHero();
    void ResetButtonListSkis();

    // A point of the page camera's space in the world.
    fl::Vec3 StagePoint(const fl::Vec3& point) const;

  private:
    fl::Camera* StageCamera() const;
    void BuildHeroTile(int i);
    void BuildSkisTile(int i);
    void PlaceTileModels(fl::GameObject* content, const fl::Vec3& offset);
    void LeavePage();
    int64_t shownFrame_ = -1;
    struct PendingScroll {
        float position = 0;
        int64_t frame = -1;  // the frame it was asked in; -1: none
    };
    PendingScroll scrollHero_, scrollSkis_;
};

}  // namespace game

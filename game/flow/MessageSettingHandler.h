// The settings dialog: language (opens the language list), music and sound switches, effect level,
// swipe sensitivity, competitor source, the player's country (opens the country list), curved world,
// privacy policy and quit. Every change takes
// effect at once and is stored at once; the dialog is reached from the menu's settings button, the
// back key in the menu and the pause dialog's settings button.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

class MessageSettingHandler : public fl::Component {
  public:
    using TextRef = fl::Ref<fl::ui::Text>;
    TextRef valueLanguage, valueVolumeBG, valueVolumeAT, valueReducedEffect, valueSkyEffect,
        valueCountryEnemy, valueCurvedWorld;
    fl::Ref<fl::ui::Image> iconFlag;
    fl::Ref<fl::ui::Slider> sliderSensitivity;
    fl::Ref<fl::GameObject> listLanguages;  // the language-list dialog
    fl::Ref<fl::GameObject> curvedWorld;    // the curved-world controller object
    fl::Ref<fl::GameObject> buttonPrivacyPolicy;
    // The player's country row: its label, the chosen country's name and flag, and the country list.
    TextRef textCodeCountry, valueCodeCountry;
    fl::Ref<fl::ui::Image> iconCountry;
    fl::Ref<fl::GameObject> listCountries;
    TextRef textTitle, textLanguage, textBGMusic, textAGMusic, textLevelEffect, textSkyEffect,
        textSensitivity, textCompetitor, textCurvedWorld, textButtonPrivacyPolicy, textButtonQuitGame;

    template <class V>
    void Visit(V& v) {
        v.Field("valueLanguage", valueLanguage);
        v.Field("valueVolumeBG", valueVolumeBG);
        v.Field("valueVolumeAT", valueVolumeAT);
        v.Field("valueReducedEffect", valueReducedEffect);
        v.Field("valueSkyEffect", valueSkyEffect);
        v.Field("valueCountryEnemy", valueCountryEnemy);
        v.Field("valueCurvedWorld", valueCurvedWorld);
        v.Field("iconFlag", iconFlag);
        v.Field("sliderSensitivity", sliderSensitivity);
        v.Field("listLanguages", listLanguages);
        v.Field("curvedWorld", curvedWorld);
        v.Field("buttonPrivacyPolicy", buttonPrivacyPolicy);
        v.Field("textTitle", textTitle);
        v.Field("textLanguage", textLanguage);
        v.Field("textBGMusic", textBGMusic);
        v.Field("textAGMusic", textAGMusic);
        v.Field("textLevelEffect", textLevelEffect);
        v.Field("textSkyEffect", textSkyEffect);
        v.Field("textSensitivity", textSensitivity);
        v.Field("textCompetitor", textCompetitor);
        v.Field("textCurvedWorld", textCurvedWorld);
        v.Field("textButtonPrivacyPolicy", textButtonPrivacyPolicy);
        v.Field("textButtonQuitGame", textButtonQuitGame);
        v.Field("textCodeCountry", textCodeCountry);
        v.Field("valueCodeCountry", valueCodeCountry);
        v.Field("iconCountry", iconCountry);
        v.Field("listCountries", listCountries);
        v.Method("ButtonCodeCountry", &MessageSettingHandler::ButtonCodeCountry);
        v.Method("StartShowMessage", &MessageSettingHandler::StartShowMessage);
        v.Method("ButtonLanguageClick", &MessageSettingHandler::ButtonLanguageClick);
        v.Method("ButtonVolumeBGClick", &MessageSettingHandler::ButtonVolumeBGClick);
        v.Method("ButtonVolumeATClick", &MessageSettingHandler::ButtonVolumeATClick);
        v.Method("ButtonReducedEffects", &MessageSettingHandler::ButtonReducedEffects);
        v.Method("SliderSensitivity", &MessageSettingHandler::SliderSensitivity);
        v.Method("ButtonCountryEnemy", &MessageSettingHandler::ButtonCountryEnemy);
        v.Method("ButtonCurvedWorld", &MessageSettingHandler::ButtonCurvedWorld);
        v.Method("ButtonCloseMessage", &MessageSettingHandler::ButtonCloseMessage);
        v.Method("ButtonPrivacyPolicy", &MessageSettingHandler::ButtonPrivacyPolicy);
        v.Method("ButtonQuitGame", &MessageSettingHandler::ButtonQuitGame);
    }

    // Fills the whole dialog for the current language and the current values.
    void StartShowMessage();
    void ButtonLanguageClick();
    void ButtonVolumeBGClick();
    void ButtonVolumeATClick();
    void ButtonReducedEffects();
    void SliderSensitivity(float value);
    void ButtonCountryEnemy();
    void ButtonCurvedWorld();
    // Opens the country list.
    void ButtonCodeCountry();
    // Shows the chosen country (name in the current language and flag), or "not set".
    void ShowCountry();
    void ButtonCloseMessage();
    void ButtonPrivacyPolicy();
    void ButtonQuitGame();
    void Update() override;

    // The stored sensitivity of a slider position: × 100, halves to the even neighbour.
    static int SensitivityOf(float sliderValue);
    // The shown form of an effect level: 2 low, 1 medium, anything else high.
    static const char* EffectKey(int reducedEffect);

  private:
    void ShowValues();
    int shownFrame_ = -1;  // the back key that opened the dialog must not also close it
};

}  // namespace game

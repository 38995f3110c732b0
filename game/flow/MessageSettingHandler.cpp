// The settings dialog's controls: each change applied and stored at once.
#include "game/flow/MessageSettingHandler.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/AddressOpener.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "game/core/ModulesController.h"
#include "game/flow/Captions.h"
#include "game/flow/DeactiveMessageBox.h"
#include "game/flow/MessageListCountryHandler.h"
#include "game/flow/MessageListLanguageHandler.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/flow/PageMainGameController.h"
#include "game/input/KeyBindings.h"
#include "game/language/AllLanguagesManager.h"
#include "game/language/CountryList.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/track/CreatePoolTerrainsController.h"
#include "game/track/TerrainInformationHandler.h"

namespace game {

using MC = ModulesController;
using ALM = AllLanguagesManager;

namespace {

// Only 1 counts as on. Any other stored value reads as off, which agrees with the toggles below
// that turn everything but 1 into 1.
const std::string& OnOff(int value) {
    return ALM::Get(value == 1 ? "menuOn" : "menuOff");
}

// An unset reference counts as closed. The test covers the whole hierarchy, so a list that is
// itself switched on under a hidden parent does not count as open either.
bool IsActive(const fl::Ref<fl::GameObject>& object) {
    const fl::GameObject* o = object.Get();
    return o && o->activeInHierarchy();
}

}  // namespace

// The product is taken in double and rounded in the current rounding mode, by default to the
// nearest with ties to even: 0.125 gives 12.5 and is stored as 12, 0.375 gives 37.5 and is stored
// as 38. StartShowMessage does the reverse by dividing by 100.
int MessageSettingHandler::SensitivityOf(float sliderValue) {
    return static_cast<int>(std::nearbyint(static_cast<double>(sliderValue) * 100.0));
}

// Gives the key of a caption, not the caption: callers pass it through ALM::Get, so the shown word
// follows the current language.
const char* MessageSettingHandler::EffectKey(int reducedEffect) {
    return reducedEffect == 2 ? "menuLow" : reducedEffect == 1 ? "menuMedium" : "menuHigh";
}

void MessageSettingHandler::StartShowMessage() {
    shownFrame_ = fl::Time::frameCount();
    const int language = MC::indexLanguage;
    // The language index is checked against the icon list, and the entry itself may be empty. In
    // either case the flag keeps the sprite it already had.
    if (fl::ui::Image* flag = iconFlag.Get())
        if (language >= 0 && language < static_cast<int>(ALM::listIconLang.size()) &&
            ALM::listIconLang[size_t(language)])
            flag->sprite = ALM::listIconLang[size_t(language)];
    // The table holds addresses of this object's own text references, so it is good only during
    // this call. A new fixed caption needs just one more row here.
    struct Label {
        const TextRef* text;
        const char* key;
    };
    const Label labels[] = {
        {&textTitle, "menuSetting"},           {&textLanguage, "menuLanguage"},
        {&textBGMusic, "menuBGMusic"},         {&textAGMusic, "menuActionSound"},
        {&textLevelEffect, "menuLevelEffect"}, {&textSkyEffect, "menuSkyEffect"},
        {&textSensitivity, "menuSensitivity"}, {&textCompetitor, "menuCompititor"},
        {&textCurvedWorld, "menuCurvedWorld"}, {&textButtonPrivacyPolicy, "menuPrivacyPolicy"},
        {&textButtonQuitGame, "menuQuitGame"}};
    for (const Label& l : labels) SetCaption(*l.text, ALM::Get(l.key), false);
    SetCaption(textCodeCountry, ALM::Get("menuYourCountry"), false);
    ShowValues();
    // The handle is placed from the stored value, 75 becoming 0.75, without notifying. A normal
    // set would report a change and could send a mere opening of the dialog through the path that
    // stores settings.
    if (fl::ui::Slider* slider = sliderSensitivity.Get())
        slider->SetValueWithoutNotify(static_cast<float>(MC::valueSensitivity) / 100.0f);
    // The privacy policy is offered only when this build names a page for it.
    if (fl::GameObject* privacy = buttonPrivacyPolicy.Get())
        privacy->SetActive(!MC::linkPrivacyPolicy.empty());
}

// Shows what ModulesController holds, not what the controls last displayed. The click handlers
// refresh only their own line afterwards, so a changed caption rule must be changed both here and
// in the matching handler.
void MessageSettingHandler::ShowValues() {
    SetCaption(valueLanguage, ALM::LanguageShort(MC::indexLanguage), false);
    SetCaption(valueVolumeBG, OnOff(MC::volumeBackground), false);
    SetCaption(valueVolumeAT, OnOff(MC::volumeAction), false);
    SetCaption(valueReducedEffect, ALM::Get(EffectKey(MC::reducedEffect)), false);
    SetCaption(valueSkyEffect, OnOff(MC::skyEffect), false);
    SetCaption(valueCountryEnemy, ALM::Get(MC::countryEnemy == 1 ? "menuCountry" : "menuFriend"), false);
    SetCaption(valueCurvedWorld, OnOff(MC::curvedWorld), false);
    ShowCountry();
}

// An empty country code means that none was chosen: the line then shows the "none" caption and the
// empty sprite hides the flag.
void MessageSettingHandler::ShowCountry() {
    const bool chosen = !MC::codeCountry.empty();
    SetCaption(valueCodeCountry,
               chosen ? CountryList::Name(MC::codeCountry, MC::indexLanguage) : ALM::Get("menuCountryNone"),
               false);
    if (fl::ui::Image* flag = iconCountry.Get()) {
        const auto sprite = chosen ? CountryList::Flag(MC::codeCountry) : fl::AssetRef<fl::ui::Sprite>();
        if (sprite) flag->sprite = sprite;
        // The flag object follows the sprite. A chosen country without a flag image hides it too,
        // otherwise the flag of the previous choice would stand beside the new name.
        flag->gameObject().SetActive(static_cast<bool>(sprite));
    }
}

// The click sounds before the list is looked up, so the button is heard even in a scene without
// one. The list is then switched on, animated and filled, in that order; a missing animator or
// handler just skips its step.
void MessageSettingHandler::ButtonCodeCountry() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    fl::GameObject* list = listCountries.Get();
    if (!list) return;
    list->SetActive(true);
    if (auto* animator = list->GetComponent<fl::Animator>()) animator->SetTrigger("TriOpen");
    if (auto* handler = list->GetComponent<MessageListCountryHandler>()) handler->StartShowMessage();
}

// Opens its list by the same steps as ButtonCodeCountry. While the list is active, Update leaves
// the back key alone.
void MessageSettingHandler::ButtonLanguageClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    fl::GameObject* list = listLanguages.Get();
    if (!list) return;
    list->SetActive(true);
    if (auto* animator = list->GetComponent<fl::Animator>()) animator->SetTrigger("TriOpen");
    if (auto* handler = list->GetComponent<MessageListLanguageHandler>()) handler->StartShowMessage();
}

void MessageSettingHandler::ButtonVolumeBGClick() {
    // A value that is neither 0 nor 1 was shown as off, so the first click turns it on.
    MC::volumeBackground = MC::volumeBackground == 1 ? 0 : 1;
    SetCaption(valueVolumeBG, OnOff(MC::volumeBackground), false);
    // The music starts again from its beginning at the new volume.
    if (auto* page = PageMainGameController::Main())
        MC::PlayAudioClipLoop(MC::audioBackgrond, page->gameObject());
    ModulesControllerSave::SaveSettingValue();
    MC::PlayAudioClipFree(MC::audioButton, false);
}

void MessageSettingHandler::ButtonVolumeATClick() {
    // The new value is in place before the voices are stopped and before the click is requested,
    // so both work from the new state.
    MC::volumeAction = MC::volumeAction == 1 ? 0 : 1;
    SetCaption(valueVolumeAT, OnOff(MC::volumeAction), false);
    // Sounds still playing stop with the switch: off means silent now, not after the last one ends.
    if (MC::volumeAction < 1)
        for (auto& voice : MC::audioSource)
            if (fl::AudioSource* source = voice.Get()) source->Stop();
    ModulesControllerSave::SaveSettingValue();
    // The click is requested after the loop above, which could otherwise cut it off at once.
    MC::PlayAudioClipFree(MC::audioButton, false);
}

void MessageSettingHandler::ButtonReducedEffects() {
    // Steps low, medium, high and round again: 2 to 1, 1 to 0, 0 to 2. An unexpected value was
    // shown as high and goes to 2 as 0 does.
    MC::reducedEffect = MC::reducedEffect == 2 ? 1 : MC::reducedEffect == 1 ? 0 : 2;
    SetCaption(valueReducedEffect, ALM::Get(EffectKey(MC::reducedEffect)), false);
    // The pieces on the track show or hide their two-sided decorations now, not when next chained.
    if (CreatePoolTerrainsController* pool = MC::poolTerrains.Get())
        for (const ListUseTerrain& scene : pool->listUseTerrain)
            for (const auto& piece : scene.listTerrain)
                if (auto* info = fl::ComponentOf<TerrainInformationHandler>(piece))
                    if (fl::GameObject* twoSide = info->objectTwoSide.Get())
                        twoSide->SetActive(MC::reducedEffect != 2);
    ModulesControllerSave::SaveSettingValue();
    MC::PlayAudioClipFree(MC::audioButton, false);
}

// The rounded value is written first because UpdateValueSensitivity takes no argument. Each call
// also stores the settings, so a drag that reports several positions stores several times.
void MessageSettingHandler::SliderSensitivity(float value) {
    MC::valueSensitivity = SensitivityOf(value);
    ModulesControllerRun::UpdateValueSensitivity();
    ModulesControllerSave::SaveSettingValue();
}

void MessageSettingHandler::ButtonCountryEnemy() {
    MC::countryEnemy = MC::countryEnemy != 0 ? 0 : 1;
    // The same rule as in ShowValues: 1 shows the country caption, anything else the friend
    // caption.
    SetCaption(valueCountryEnemy, ALM::Get(MC::countryEnemy == 1 ? "menuCountry" : "menuFriend"), false);
    ModulesControllerSave::SaveSettingValue();
    MC::PlayAudioClipFree(MC::audioButton, false);
}

void MessageSettingHandler::ButtonCurvedWorld() {
    MC::curvedWorld = MC::curvedWorld == 1 ? 0 : 1;
    SetCaption(valueCurvedWorld, OnOff(MC::curvedWorld), false);
    // The bend is switched by activating its controller object. Without that object the choice is
    // still shown and stored.
    if (fl::GameObject* bend = curvedWorld.Get()) bend->SetActive(MC::curvedWorld == 1);
    ModulesControllerSave::SaveSettingValue();
    MC::PlayAudioClipFree(MC::audioButton, false);
}

// Serves both the close button and the back key, which Update routes here.
void MessageSettingHandler::ButtonCloseMessage() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    DeactiveMessageBox::CloseDialog(gameObject());
}

void MessageSettingHandler::ButtonPrivacyPolicy() {
    // StartShowMessage hides the button when there is no address, but only if the button is
    // assigned; this check holds in any case.
    if (!MC::linkPrivacyPolicy.empty()) fl::AddressOpener::Open(MC::linkPrivacyPolicy);
}

void MessageSettingHandler::ButtonQuitGame() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    fl::PlayerPrefs::Save();  // every setting is written through already; the store is flushed before the
                              // loop ends
    fl::Application::Quit();
}

void MessageSettingHandler::Update() {
    // The language and country lists over the dialog take the back key first.
    if (IsActive(listLanguages) || IsActive(listCountries)) return;
    // If the back key opened the dialog in frame 100, the same press still reads as down in an
    // Update of frame 100 and is passed over. From frame 101 on a press closes the dialog.
    if (CommandDown(InputCommand::Back) && fl::Time::frameCount() != shownFrame_) ButtonCloseMessage();
}

}  // namespace game

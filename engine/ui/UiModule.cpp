// Registration of the UI toolkit.
#include "engine/ui/UiModule.h"

#include "engine/anim/AnimProperty.h"
#include "engine/app/AppConfig.h"
#include "engine/content/Registration.h"
#include "engine/core/World.h"
#include "engine/text/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Gradient.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchArea.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace fl {

namespace {

using ui::Graphic;

// colour, its channels and "alpha", for one graphic type under one component name.
template <class T>
void RegisterColour(const std::string& name) {
    AnimProperty::Register<T>(name, "color", 4, [](T& g, const float* v) {
        g.color = {v[0], v[1], v[2], v[3]};
    });
    AnimProperty::Register<T>(name, "color.r", 1, [](T& g, const float* v) { g.color.r = v[0]; });
    AnimProperty::Register<T>(name, "color.g", 1, [](T& g, const float* v) { g.color.g = v[0]; });
    AnimProperty::Register<T>(name, "color.b", 1, [](T& g, const float* v) { g.color.b = v[0]; });
    AnimProperty::Register<T>(name, "color.a", 1, [](T& g, const float* v) { g.color.a = v[0]; });
    AnimProperty::Register<T>(name, "alpha", 1, [](T& g, const float* v) { g.color.a = v[0]; });
}

void RegisterAnimProperties() {
    RegisterColour<Graphic>("Graphic");
    RegisterColour<ui::Image>("Image");
    RegisterColour<ui::RawImage>("RawImage");
    RegisterColour<ui::Text>("Text");
    AnimProperty::Register<ui::Image>("Image", "fillAmount", 1,
                                      [](ui::Image& i, const float* v) { i.fillAmount = v[0]; });
    using ui::RectTransform;
    AnimProperty::Register<RectTransform>("RectTransform", "anchoredPosition", 2,
                                          [](RectTransform& r, const float* v) {
                                              r.anchoredPosition = {v[0], v[1]};
                                          });
    AnimProperty::Register<RectTransform>(
        "RectTransform", "anchoredPosition.x", 1,
        [](RectTransform& r, const float* v) { r.anchoredPosition.x = v[0]; });
    AnimProperty::Register<RectTransform>(
        "RectTransform", "anchoredPosition.y", 1,
        [](RectTransform& r, const float* v) { r.anchoredPosition.y = v[0]; });
    AnimProperty::Register<RectTransform>("RectTransform", "sizeDelta", 2,
                                          [](RectTransform& r, const float* v) {
                                              r.sizeDelta = {v[0], v[1]};
                                          });
}

}  // namespace

void RegisterUiComponents() {
    Font::RegisterLoader();
    ui::SpriteAtlas::RegisterLoaders();
    RegisterComponent<ui::RectTransform>("RectTransform");
    RegisterComponent<ui::Canvas>("Canvas");
    RegisterComponent<ui::Image>("Image");
    RegisterComponent<ui::RawImage>("RawImage");
    RegisterComponent<ui::Text>("Text");
    RegisterComponent<ui::Mask>("Mask");
    RegisterComponent<ui::Button>("Button");
    RegisterComponent<ui::Slider>("Slider");
    RegisterComponent<ui::InputField>("InputField");
    RegisterComponent<ui::ScrollRect>("ScrollRect");
    RegisterComponent<ui::TouchArea>("TouchArea");
    RegisterComponent<ui::LayoutElement>("LayoutElement");
    RegisterComponent<ui::VerticalLayoutGroup>("VerticalLayoutGroup");
    RegisterComponent<ui::HorizontalLayoutGroup>("HorizontalLayoutGroup");
    RegisterComponent<ui::ContentSizeFitter>("ContentSizeFitter");
    RegisterComponent<ui::Gradient>("Gradient");
    RegisterAnimProperties();
}

void InstallUi(World& world, const AppConfig& config) {
    world.AddSystem(std::make_unique<ui::UiSystem>(config.headless));
}

}  // namespace fl

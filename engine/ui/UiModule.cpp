// Registration of the UI toolkit.
#include "engine/ui/UiModule.h"

#include <vector>

#include "engine/anim/AnimProperty.h"
#include "engine/content/Registration.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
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
#include "engine/ui/Outline.h"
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
    // The setters capture nothing and read as many floats from v as the count given with the name.
    AnimProperty::Register<T>(name, "color", 4, [](T& g, const float* v) {
        g.color = {v[0], v[1], v[2], v[3]};
    });
    AnimProperty::Register<T>(name, "color.r", 1, [](T& g, const float* v) { g.color.r = v[0]; });
    AnimProperty::Register<T>(name, "color.g", 1, [](T& g, const float* v) { g.color.g = v[0]; });
    AnimProperty::Register<T>(name, "color.b", 1, [](T& g, const float* v) { g.color.b = v[0]; });
    AnimProperty::Register<T>(name, "color.a", 1, [](T& g, const float* v) { g.color.a = v[0]; });
    // Another name for the same channel as color.a; if both are animated, the later write stands.
    AnimProperty::Register<T>(name, "alpha", 1, [](T& g, const float* v) { g.color.a = v[0]; });
}

// The component name is part of each registration, so every graphic type repeats the full set of
// colour names under its own. The setters only store values; the RectTransform ones move nothing
// until the next layout run reads them.
void RegisterAnimProperties() {
    RegisterColour<Graphic>("Graphic");
    RegisterColour<ui::Image>("Image");
    RegisterColour<ui::RawImage>("RawImage");
    RegisterColour<ui::Text>("Text");
    // The value is stored as it comes, with no clamping here.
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
    // Unlike anchoredPosition, the size is registered only as a pair, without separate x and y
    // names.
    AnimProperty::Register<RectTransform>("RectTransform", "sizeDelta", 2,
                                          [](RectTransform& r, const float* v) {
                                              r.sizeDelta = {v[0], v[1]};
                                          });
}

}  // namespace

// Adds the loaders, the component types and the animated properties. The animation names for
// Image, RawImage, Text and RectTransform repeat the component strings used here, so a rename has
// to be made in both places. Graphic has animated colours but no component entry of its own.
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
    RegisterComponent<ui::Outline>("Outline");
    RegisterAnimProperties();
}

namespace {

// Whether `object`'s path ends with `name` ("Play" or "Menu/Play").
bool PathEndsWith(const GameObject& object, std::string_view name) {
    // Compares from the last part of the name upwards, one ancestor for each part. For "Menu/Play"
    // the object must be called Play and its parent Menu; whatever lies above Menu is not looked
    // at. An empty name matches any object.
    const GameObject* g = &object;
    while (!name.empty()) {
        // The name has more parts than the object has ancestors.
        if (!g) return false;
        const size_t slash = name.rfind('/');
        const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
        if (g->name() != last) return false;
        // Drops the part just matched: "Menu/Play" becomes "Menu", and then the name is empty and
        // the loop ends.
        name = slash == std::string_view::npos ? std::string_view{} : name.substr(0, slash);
        g = g->parent();
    }
    return true;
}

// Every UI element of that name a finger could tap now: active, laid out, its centre on the screen
// and no other raycast target over it there (a child of its own counts as itself).
void FindTappable(const GameObject& object, std::string_view name, const ui::UiLayout& layout,
                  std::vector<const ui::RectTransform*>& found) {
    // Returning here also leaves out everything below an inactive object.
    if (!object.activeInHierarchy()) return;
    if (PathEndsWith(object, name))
        if (const auto* rect = object.GetComponent<ui::RectTransform>(); rect && rect->laidOut()) {
            const ui::UiRect r = rect->ScreenRect();
            const ui::UiRect screen{{0, 0}, {float(Screen::Width()), float(Screen::Height())}};
            // The screen test is needed because Raycast checks clips and rectangles but not the
            // screen's edges, so it can report a hit on an element lying outside.
            if (r.size.x > 0 && r.size.y > 0 && screen.Contains(r.center())) {
                // From the topmost hit the loop climbs through the parents. Reaching this object
                // means the hit is the object or something inside it; running out of parents means
                // something else covers the centre.
                const int hit = layout.Raycast(r.center());
                const GameObject* top = hit >= 0 ? layout.nodes()[size_t(hit)].object : nullptr;
                while (top && top != &object) top = top->parent();
                if (top) found.push_back(rect);
            }
        }
    // The search goes on below a match too, so an object and a descendant that both fit the name
    // are both counted, and the caller sees the name as ambiguous.
    for (const auto& child : object.children()) FindTappable(*child, name, layout, found);
}

}  // namespace

// Adds the UI system to the world and links it to the renderer if the world already has one;
// without a renderer the UI still gets installed. It also tells input scripts how to turn an
// object's name into a screen point.
void InstallUi(World& world, const EngineSettings&) {
    auto& ui = world.AddSystem(std::make_unique<ui::UiSystem>());
    if (RenderSystem* renderer = world.GetSystem<RenderSystem>()) ui.DrawThrough(*renderer);
    // Captures nothing and looks up the current system and world on each call, so it holds no
    // pointer to the world being installed here. An empty result means success and a filled point;
    // any other text is the reason for failing, with the point untouched.
    InputScript::SetTargetFinder([](std::string_view name, Vec2& point) -> std::string {
        ui::UiSystem* system = ui::UiSystem::Current();
        if (!World::HasCurrent() || !system) return "no UI to tap";
        // Must come before the search, which reads the layout's node pointers and the rectangles
        // stored by the last run.
        system->Layout();  // what the screen shows now, objects destroyed since the last layout gone
        std::vector<const ui::RectTransform*> found;
        for (const auto& root : World::Current().roots()) FindTappable(*root, name, system->layout(), found);
        if (found.empty()) return "no UI object of that name a finger could tap";
        // Several matches are refused instead of taking the first, so a script can't tap a
        // different object because the hierarchy's order changed. With two Play buttons,
        // "Menu/Play" can single one out.
        if (found.size() > 1)
            return std::to_string(found.size()) + " UI objects of that name could be tapped; name one by its path";
        // The same point FindTappable tested with its raycast, so a tap there lands on the object
        // or one of its children.
        point = found.front()->ScreenRect().center();
        return "";
    });
}

}  // namespace fl

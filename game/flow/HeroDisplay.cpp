// Display copies of the chosen character for the result pages.
#include "game/flow/HeroDisplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "game/core/ModulesController.h"
#include "game/core/SkisController.h"
#include "game/flow/PageMainGameController.h"
#include "game/runner/HeroControllerScript.h"
#include "game/runner/ShadowFixed.h"

namespace game {

// Finds the chosen character's template by its id and puts a copy of it on a page, in place of the
// copy shown before. HeroStage turns the game camera's pose into an origin and rotations from
// which a page can work out the position to pass in. ShowHeroModel prefers a separate display
// model and falls back to ShowHeroDisplay; both keep the new copy in the caller's handle, which
// the next call uses to remove it.
const fl::GameObject* FindHeroTemplate(const std::string& code) {
    for (const auto& tmpl : ModulesController::listHeroUse) {
        if (!tmpl) continue;
        const auto* hero = tmpl->GetComponent<HeroControllerScript>();
        if (hero && hero->idHero == code) return tmpl.get();
    }
    return nullptr;
}

// The result points into listSkisUse itself, so it must not be kept across a change to that list.
const fl::AssetRef<fl::GameObject>* FindSkisTemplate(const std::string& code) {
    for (const auto& tmpl : ModulesController::listSkisUse) {
        if (!tmpl) continue;
        const auto* skis = tmpl->GetComponent<SkisController>();
        if (skis && skis->idSkis == code) return &tmpl;
    }
    return nullptr;
}

HeroStage HeroStage::InFrontOfCamera() {
    HeroStage stage;
    const auto* main = PageMainGameController::Main();  // it sits on the game camera
    // Without a main page the stage keeps its defaults, and Place returns each point unchanged.
    if (!main) return stage;
    const fl::Transform& camera = main->gameObject().transform();
    stage.origin = camera.position();
    const fl::Vec3 forward = camera.forward();
    // A camera looking straight up or down has no horizontal direction, so the heading stays at
    // identity. Otherwise forward (1, 0, 0) gives a quarter turn about the y axis and (0, 0, 1)
    // gives none.
    if (std::abs(forward.x) + std::abs(forward.z) > 1e-4f)
        stage.heading = glm::angleAxis(std::atan2(forward.x, forward.z), fl::Vec3(0, 1, 0));
    // A forward.y of -0.5 gives 30 degrees. The clamp keeps a rounding excess such as 1.0000001
    // from making asin return NaN.
    const float tilt = std::asin(std::clamp(-forward.y, -1.0f, 1.0f));  // positive looking down
    // The tilt is applied first, about the x axis, and the heading then turns the result; swapped,
    // the view would roll sideways.
    stage.view = stage.heading * glm::angleAxis(tilt, fl::Vec3(1, 0, 0));
    return stage;
}

void ShowHeroDisplay(fl::Ref<fl::GameObject>& display, fl::GameObject* parent, const fl::Vec3& position,
                     const fl::Quat& rotation, int showMenu, HeroClipOf clip) {
    fl::World& world = fl::World::Current();
    if (fl::GameObject* old = display.Get()) {
        if (auto* shadow = old->GetComponent<ShadowFixed>()) shadow->RemoveShadow();
        world.Destroy(old);
    }
    // Cleared before the template lookup, so a failed lookup leaves an empty handle.
    display.Reset();
    const fl::GameObject* tmpl = FindHeroTemplate(ModulesController::codeHeroUse);
    if (!tmpl) return;
    fl::GameObject* copy = world.Instantiate(*tmpl, parent);
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
    display = copy;
    if (auto* hero = copy->GetComponent<HeroControllerScript>()) {
        hero->SetupShowMenu(showMenu);
        hero->CallAniMenu(hero->*clip, 1, true);
    }
}

void ShowHeroModel(fl::Ref<fl::GameObject>& display, fl::GameObject* parent, const fl::Vec3& position,
                   const fl::Quat& rotation, HeroModelOf model, int showMenu, HeroClipOf clip) {
    const fl::GameObject* tmpl = FindHeroTemplate(ModulesController::codeHeroUse);
    const auto* hero = tmpl ? tmpl->GetComponent<HeroControllerScript>() : nullptr;
    const fl::GameObject* shown = hero ? (hero->*model).get() : nullptr;
    // Checked before the old copy is touched, because ShowHeroDisplay removes it itself.
    if (!shown) {
        ShowHeroDisplay(display, parent, position, rotation, showMenu, clip);
        return;
    }
    fl::World& world = fl::World::Current();
    if (fl::GameObject* old = display.Get()) {
        if (auto* shadow = old->GetComponent<ShadowFixed>()) shadow->RemoveShadow();
        world.Destroy(old);
    }
    // showMenu and clip are not used on this path; they serve only the fallback above.
    fl::GameObject* copy = world.Instantiate(*shown, parent);
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
    display = copy;
}

}  // namespace game

// The chosen character on a menu page: a display copy of its template that stands still, runs no
// physics and plays one looping clip.
#pragma once

#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/content/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class HeroControllerScript;
using HeroClipOf = fl::AssetRef<fl::AnimationClip> HeroControllerScript::*;

// The first template of the registry's character list whose id is `code`; null when there is none.
const fl::GameObject* FindHeroTemplate(const std::string& code);
// The first entry of the registry's board list whose SkisController's id is `code`; null when none.
const fl::AssetRef<fl::GameObject>* FindSkisTemplate(const std::string& code);

// Where a page's character stands. A page's points are taken in the game camera's view: from its
// place, along its heading and tilted with it, so a point lands on the same spot of the screen
// however the run left the camera (a crash leaves it lower and steeper than a run). The character
// itself stands upright and turns only with the heading.
struct HeroStage {
    fl::Vec3 origin{0, 0, 0};
    fl::Quat heading{1, 0, 0, 0};
    fl::Quat view{1, 0, 0, 0};  // the heading with the camera's tilt
    static HeroStage InFrontOfCamera();
    fl::Vec3 Place(const fl::Vec3& point) const { return origin + view * point; }
};

// Replaces `display` by a new copy of the chosen character under `parent` at the world `position`
// and `rotation`, marked display-only with `showMenu` and playing `clip` looping at speed 1.
// Without a template for the chosen code the old copy just goes.
void ShowHeroDisplay(fl::Ref<fl::GameObject>& display, fl::GameObject* parent, const fl::Vec3& position,
                     const fl::Quat& rotation, int showMenu, HeroClipOf clip);

using HeroModelOf = fl::AssetRef<fl::GameObject> HeroControllerScript::*;
// Replaces `display` by a copy of the chosen character's display model `model` (the stunned one
// after a run, say), which plays its own clip. A character without that model shows itself, as
// ShowHeroDisplay does with `clip`.
void ShowHeroModel(fl::Ref<fl::GameObject>& display, fl::GameObject* parent, const fl::Vec3& position,
                   const fl::Quat& rotation, HeroModelOf model, int showMenu, HeroClipOf clip);

}  // namespace game

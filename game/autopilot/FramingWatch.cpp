// Framing watch: the runner's box through the camera's own projection, the HUD's panels on screen,
// the segment from the lens to the runner against the officer's body and the scenery.
#include "game/autopilot/FramingWatch.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/CameraControllerScript.h"
#include "game/core/ModulesController.h"
#include "game/flow/PageMainGameController.h"
#include "game/runner/HeroControllerScript.h"

namespace game {

using MC = ModulesController;

namespace {

constexpr float kLaneEdge = 5.6f;      // the outer lanes' middles (±5) and a runner's width beyond
constexpr float kPassedUnder = 10.0f;  // how far behind the runner a bar it rolled under may still cover it

// Whether the segment from `a` to `b` passes through the box.
bool SegmentHitsBox(const fl::Vec3& a, const fl::Vec3& b, const fl::Bounds& box) {
    float t0 = 0, t1 = 1;
    const fl::Vec3 d = b - a;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-6f) {
            if (a[i] < box.min()[i] || a[i] > box.max()[i]) return false;
            continue;
        }
        float n = (box.min()[i] - a[i]) / d[i], f = (box.max()[i] - a[i]) / d[i];
        if (n > f) std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    return true;
}

// The HUD's panels over the play: the score, coins, multiplier, pause button, the best-score
// badge and the mission's progress, where shown.
void HudRects(std::vector<fl::ui::UiRect>& out) {
    out.clear();
    for (const char* path :
         {"UI/Play/Score", "UI/Play/Coins", "UI/Play/Multiplier", "UI/Play/Pause", "UI/Play/HighScoreNow",
          "UI/Play/PanelMissions"}) {
        const fl::GameObject* g = fl::World::Current().Find(path);
        if (!g || !g->activeInHierarchy()) continue;
        if (const auto* rt = g->GetComponent<fl::ui::RectTransform>(); rt && rt->laidOut())
            out.push_back(rt->ScreenRect());
    }
}

bool Overlaps(const fl::ui::UiRect& a, const fl::ui::UiRect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

}  // namespace

void FramingWatch::OnAnimate(float, float) {
    if (!fl::World::HasCurrent()) return;
    if (MC::statusGame != StatusGame::play && MC::statusGame != StatusGame::flyScene) return;
    HeroControllerScript* hero = HeroControllerScript::Main();
    CameraControllerScript* follow = CameraControllerScript::Main();
    if (!hero || !follow || !follow->mesStartFollow) return;
    const fl::Camera* camera = follow->gameObject().GetComponent<fl::Camera>();
    const fl::GameObject* body = hero->myCollider.Get();
    const fl::Collider* collider = body ? body->GetComponent<fl::Collider>() : nullptr;
    if (!camera || !collider || hero->hideMeshBonus) return;
    ++framesWatched;

    const fl::Bounds box = collider->bounds();
    const float w = static_cast<float>(fl::Screen::Width()), h = static_cast<float>(fl::Screen::Height());
    fl::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    bool outside = false;
    for (int i = 0; i < 8; ++i) {
        const fl::Vec3 corner{i & 1 ? box.max().x : box.min().x, i & 2 ? box.max().y : box.min().y,
                              i & 4 ? box.max().z : box.min().z};
        const fl::Vec3 s = camera->WorldToScreenPoint(corner);
        if (s.z <= 0 || s.x < 0 || s.x > w || s.y < 0 || s.y > h) outside = true;
        lo = glm::min(lo, fl::Vec2(s.x, s.y));
        hi = glm::max(hi, fl::Vec2(s.x, s.y));
    }
    std::vector<fl::ui::UiRect> hud;
    HudRects(hud);
    const fl::ui::UiRect runnerRect{lo, hi - lo};
    const bool underHud =
        std::any_of(hud.begin(), hud.end(), [&](const auto& r) { return Overlaps(r, runnerRect); });
    if (outside || underHud) ++runnerOffscreenFrames;

    // The lanes: a runner's width past the outer lanes' middles, on the street at its depth.
    bool lanesOut = false;
    for (float x : {-kLaneEdge, kLaneEdge}) {
        const fl::Vec3 s = camera->WorldToScreenPoint({x, 0, box.center().z});
        if (s.z <= 0 || s.x < 0 || s.x > w || s.y < 0 || s.y > h) lanesOut = true;
    }
    if (lanesOut) ++lanesOutOfViewFrames;

    // Covered: both the lines of sight to the runner's middle and to its head are cut.
    const fl::Vec3 eye = follow->transform().position();
    const std::array<fl::Vec3, 2> targets{box.center(),
                                          fl::Vec3(box.center().x, box.max().y - 0.1f, box.center().z)};
    std::vector<fl::Bounds> officer;
    if (const PageMainGameController* page = PageMainGameController::Main())
        if (const fl::GameObject* chaser = page->createEnemyLeft.Get();
            chaser && chaser->activeInHierarchy()) {
            std::vector<fl::MeshRenderer*> parts;
            chaser->GetComponentsInChildren(parts);
            for (const fl::MeshRenderer* r : parts) officer.push_back(r->worldBounds());
        }
    uint32_t scenery = fl::Physics::kDefaultRaycastLayers;
    if (const int runnerLayer = fl::Layers::NameToLayer("KVR-Hero"); runnerLayer >= 0)
        scenery &= ~(1u << runnerLayer);
    int covered = 0;
    for (const fl::Vec3& t : targets) {
        bool cut = std::any_of(officer.begin(), officer.end(),
                               [&](const fl::Bounds& b) { return SegmentHitsBox(eye, t, b); });
        fl::RaycastHit hit;
        const fl::Vec3 d = t - eye;
        const float len = glm::length(d);
        if (!cut && len > 0.5f &&
            fl::Physics::Raycast(eye, d / len, len - 0.5f, scenery, hit, fl::QueryTriggers::Ignore))
            // What the runner is passing under or has just passed under (a bar it rolls beneath)
            // is the play, not the camera's view blocked.
            cut = !(hit.collider && hit.collider->bounds().min().z < box.max().z + 1.0f &&
                    hit.collider->bounds().max().z > box.min().z - kPassedUnder);
        covered += cut ? 1 : 0;
    }
    if (covered == static_cast<int>(targets.size())) ++runnerHiddenFrames;
}

}  // namespace game

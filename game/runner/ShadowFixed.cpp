// Blob shadow switch; the shadows find the ground with a ray against the track.
#include "game/runner/ShadowFixed.h"

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/BlobShadow.h"

namespace game {

void ShadowFixed::Awake() {
    static bool probeInstalled = false;
    if (probeInstalled) return;
    probeInstalled = true;
    // Shadows lie on the track and its obstacles, not on pick-ups or characters.
    fl::BlobShadow::SetGroundProbe([](const fl::Vec3& from, float& groundY) {
        const uint32_t mask = fl::Layers::Mask({"Default", "KVR-Terrain", "KVR-Barrier"});
        fl::RaycastHit hit;
        if (!fl::Physics::Raycast(from + fl::Vec3(0, 0.5f, 0), fl::Vec3(0, -1, 0), 60.0f, mask, hit,
                                  fl::QueryTriggers::Ignore))
            return false;
        groundY = hit.point.y;
        return true;
    });
}

void ShadowFixed::SetActiveShadow(bool show) {
    if (fl::GameObject* shadow = shadowShow.Get()) shadow->SetActive(show);
}

void ShadowFixed::RemoveShadow() {
    if (fl::GameObject* shadow = shadowShow.Get()) fl::World::Current().Destroy(shadow);
}

}  // namespace game

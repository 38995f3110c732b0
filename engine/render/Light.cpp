// The directional light in use.
#include "engine/render/Light.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"

namespace fl {

// Enabled lights enter themselves in a shared list and leave it through their slot when disabled;
// Main picks the one with the lowest order.
void Light::OnEnable() {
    EnabledList<Light>::Add(this, slot_);
}
void Light::OnDisable() {
    EnabledList<Light>::Remove(slot_);
}

Light* Light::Main() {
    Light* best = nullptr;
    uint64_t bestOrder = 0;
    // Scans the whole list, so its sequence doesn't matter.
    for (const auto& e : EnabledList<Light>::All())
        if (!best || e.slot->order < bestOrder) {
            best = e.item;
            bestOrder = e.slot->order;
        }
    return best;
}

Vec3 Light::direction() const {
    return glm::normalize(transform().forward());
}

}  // namespace fl

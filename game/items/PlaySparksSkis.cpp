// The board's sparks on a wall ride.
#include "game/items/PlaySparksSkis.h"

#include "engine/anim/ParticleSystem.h"

namespace game {

void PlaySparksSkis::PlayParticle(bool leftSide) {
    fl::GameObject* side = (leftSide ? parLeft : parRight).Get();
    if (!side) return;
    side->SetActive(true);
    if (auto* particles = side->GetComponent<fl::ParticleSystem>()) {
        particles->Stop();
        particles->Play();
    }
}

}  // namespace game

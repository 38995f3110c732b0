// RenderTestStreet: the renderer's test picture — a three-lane street running along +z with blocks of
// houses on both sides and obstacles in the lanes, all boxes in a small bright palette. The renderer's
// tests, its benchmark and its demo build it (support code, not part of the engine); a scene file can
// too once the component is registered (it builds its children when it awakes).
#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace fl {
class GameObject;
class World;
}  // namespace fl

namespace fl::test {

class RenderTestStreet : public Component {
  public:
    int boxes = 600;  // box renderers made (houses, their roofs, obstacles)
    int seed = 1;     // the same seed builds the same street
    float length = 300;

    void Awake() override;

    // Builds the street under `parent` (a root when null): `boxes` box renderers plus the road.
    static void Build(World& world, GameObject* parent, int boxes, uint32_t seed, float length);
    // The whole test picture: the street, a camera behind and above the middle lane looking down the
    // street, a sun, a gently curved world, and distance fog when the world has a RenderSystem.
    static void BuildScene(World& world, int boxes = 600, uint32_t seed = 1);

    template <class V>
    void Visit(V& v) {
        v.Field("boxes", boxes);
        v.Field("seed", seed);
        v.Field("length", length);
    }
};

// Registers the component by name, for scene files that name it (content/render/street.json).
void RegisterRenderTestStreet();

}  // namespace fl::test

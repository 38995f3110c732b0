// Building the test street.
#include "tests/support/RenderTestStreet.h"

#include <array>

#include "engine/content/Assets.h"
#include "engine/content/Registration.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CurvedWorld.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace fl::test {

namespace {

// A small deterministic generator, so the street does not depend on the game's random seed.
struct Lcg {
    uint32_t state;
    float Next() {
        // Unsigned arithmetic wraps modulo 2^32, which gives the same sequence on every platform.
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the result is at least 0 and below 1: a state
        // of 0x80000000 gives 0.5.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

constexpr std::array<Color, 8> kPalette = {Color{0.95f, 0.42f, 0.35f}, Color{0.98f, 0.76f, 0.30f},
                                           Color{0.40f, 0.75f, 0.55f}, Color{0.35f, 0.60f, 0.90f},
                                           Color{0.90f, 0.55f, 0.75f}, Color{0.96f, 0.93f, 0.85f},
                                           Color{0.55f, 0.50f, 0.80f}, Color{0.60f, 0.85f, 0.90f}};

void AddBox(World& world, GameObject* parent, const char* name, const MeshPtr& mesh, Vec3 position, Vec3 size,
            Color color) {
    GameObject* g = world.CreateGameObject(name, parent);
    g->transform().SetLocal(position, Quat{1, 0, 0, 0}, size);
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material.color = color;
}

}  // namespace

void RenderTestStreet::Awake() {
    Build(World::Current(), &gameObject(), boxes, static_cast<uint32_t>(seed), length);
}

void RenderTestStreet::Build(World& world, GameObject* parent, int boxes, uint32_t seed, float length) {
    const MeshPtr box = Assets::Load<Mesh>("builtin:box");
    const MeshPtr plane = Assets::Load<Mesh>("builtin:plane");
    // The multiplier spreads neighbouring seeds far apart. Sizes, gaps and colours below all draw
    // from this one sequence, so adding, removing or moving a draw changes the street that a seed
    // builds.
    Lcg rng{seed * 2654435761u + 1};

    // The road and pavements come in 10 m tiles: the curved world bends vertices, so long flat
    // pieces need vertices along their length (and tiles of one mesh cost one draw call together).
    for (float z = -20; z < length + 20; z += 10) {
        GameObject* road = world.CreateGameObject("Road", parent);
        // z is the tile's near edge and z + 5 its middle. A length of 300 gives 34 tiles, from -20
        // to 320, so the road runs past both ends of the houses.
        road->transform().SetLocal({0, 0, z + 5}, Quat{1, 0, 0, 0}, {7, 1, 10});
        auto* r = road->AddComponent<MeshRenderer>();
        r->mesh = plane;
        r->material.color = {0.36f, 0.38f, 0.42f};
        for (float side : {-1.0f, 1.0f}) {
            GameObject* walk = world.CreateGameObject("Pavement", parent);
            // Four wide around x = 5.5, so it spans 3.5 to 7.5 and starts at the edge of the 7 m
            // road.
            walk->transform().SetLocal({side * 5.5f, 0.15f, z + 5}, Quat{1, 0, 0, 0}, {4, 0.3f, 10});
            auto* w = walk->AddComponent<MeshRenderer>();
            w->mesh = box;
            w->material.color = {0.80f, 0.78f, 0.74f};
        }
    }

    // A quarter of the boxes are obstacles in the three lanes, the rest houses with a roof box each.
    const int obstacles = boxes / 4;
    for (int i = 0; i < obstacles; ++i) {
        // Even spacing from 10 to just short of the end: 150 obstacles on 300 m stand about 1.93 m
        // apart, the last near 298.
        const float z =
            10 + (length - 10) * static_cast<float>(i) / static_cast<float>(std::max(obstacles, 1));
        // Truncation gives 0, 1 or 2, so the lanes lie at x = -2.2, 0 and 2.2. The bound stays
        // under 3 because float rounding could otherwise reach a fourth value.
        const float lane = static_cast<float>(static_cast<int>(rng.Range(0, 2.999f)) - 1) * 2.2f;
        const float h = rng.Range(0.6f, 2.2f);
        AddBox(world, parent, "Obstacle", box, {lane, h * 0.5f, z}, {1.6f, h, rng.Range(0.6f, 2.5f)},
               kPalette[static_cast<size_t>(rng.Range(0, 4.999f))]);
    }
    // Counts roofs as well as houses, so that exactly `boxes` are made. With 6 boxes there is 1
    // obstacle, then two roofed houses bring it to 5 and the last house goes without a roof.
    int made = obstacles;
    float z[2] = {0, 0};
    int row[2] = {0, 0};
    for (int house = 0; made < boxes; ++house) {
        // Houses alternate between left and right; each side keeps its own position along the
        // street and its own row.
        const int s = house % 2;
        const float side = s == 0 ? -1.0f : 1.0f;
        const float width = rng.Range(3, 6), depth = rng.Range(4, 9), height = rng.Range(3, 14);
        // The first row begins at the pavement's outer edge, 7.5. Rows are 7 m apart and houses at
        // most 6 m wide, so one row never runs into the next.
        const float front = 7.5f + 7.0f * static_cast<float>(row[s]);
        const Vec3 centre{side * (front + width * 0.5f), height * 0.5f, z[s] + depth * 0.5f};
        const Color wall = kPalette[static_cast<size_t>(rng.Range(0, 7.999f))];
        AddBox(world, parent, "House", box, centre, {width, height, depth}, wall);
        ++made;
        if (made < boxes) {
            // Half its 0.6 thickness above the wall top, so it rests on the walls, and it
            // overhangs them by 0.2 on each side in a darker shade of their colour.
            AddBox(world, parent, "Roof", box, {centre.x, height + 0.3f, centre.z},
                   {width + 0.4f, 0.6f, depth + 0.4f}, {wall.r * 0.6f, wall.g * 0.6f, wall.b * 0.6f});
            ++made;
        }
        z[s] += depth + rng.Range(0.5f, 2);
        // Tested after placing, so the last house of a row may reach past the end of the street.
        if (z[s] > length) z[s] = 0, ++row[s];  // then a row of houses further back
    }
}

void RenderTestStreet::BuildScene(World& world, int boxes, uint32_t seed) {
    Build(world, world.CreateGameObject("Street"), boxes, seed, 300);
    GameObject* camera = world.CreateGameObject("Camera");
    camera->transform().SetPosition({0, 5.5f, -8});
    camera->transform().SetEulerAngles({17, 0, 0});
    // The road ends at z = 320, about 328 from the camera, so the far plane does not cut it off.
    camera->AddComponent<Camera>()->farClipPlane = 400;
    GameObject* sun = world.CreateGameObject("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->intensity = 0.9f;
    auto* curve = world.CreateGameObject("CurvedWorld")->AddComponent<CurvedWorld>();
    curve->xBend = 0.6f;
    curve->yBend = -1.2f;
    curve->xBias = 10;
    curve->yBias = 5;
    // A world without a RenderSystem still gets the street, camera, sun and curve; just the fog is
    // skipped.
    if (RenderSystem* r = world.GetSystem<RenderSystem>()) {
        RenderSettings& s = r->settings();
        s.fog = true;
        s.fogStart = 30;
        s.fogEnd = 190;
        s.fogColor = Color{0.78f, 0.88f, 0.96f, 1};
    }
}

void RegisterRenderTestStreet() {
    // Has to run before a scene naming this component is loaded, since the loader finds components
    // by their registered name.
    RegisterComponent<RenderTestStreet>("RenderTestStreet");
}

}  // namespace fl::test

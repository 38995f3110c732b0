// Geometry and behaviour of the parts of a terrain piece.
#include "game/track/PieceParts.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/content/Assets.h"
#include "engine/content/JsonFields.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/items/ItemInformationHolder.h"
#include "game/track/BarrierControllerScript.h"
#include "game/track/BarrierInformationHolder.h"

namespace game {

using fl::Color;
using fl::GameObject;
using fl::Vec3;

namespace {

constexpr float kHalfRoad = 7.5f;  // lanes at -5, 0, 5, each 5 wide
constexpr float kWallX = 10.0f;    // a runner stepping past an outer lane meets the wall here
constexpr float kTrainHeight = 4.2f;
constexpr float kTrainWidth = 4.2f;
constexpr float kRampThickness = 2.5f;  // the slope collider, across its face
constexpr float kRampOverlap = 0.6f;
constexpr float kRampLip = 0.6f;  // how far the ramp's end stands above the train's roof    // how far the
                                  // slope reaches past its end, over the train's front

struct ItemLook {
    TypeItems type;
    Color color;
    const char* mesh;
};

ItemLook LookOf(char kind) {
    switch (kind) {
        case 'k': return {TypeItems::key, {0.30f, 0.75f, 1.0f}, "builtin:bevelbox"};
        case 's': return {TypeItems::sneaker, {0.35f, 0.95f, 0.45f}, "builtin:capsule"};
        case 'm': return {TypeItems::magnet, {0.95f, 0.25f, 0.25f}, "builtin:cylinder"};
        case 'p': return {TypeItems::jetpack, {0.95f, 0.55f, 0.15f}, "builtin:capsule"};
        case 't': return {TypeItems::trampoline, {0.40f, 0.40f, 0.95f}, "builtin:cylinder"};
        case 'x': return {TypeItems::xpoint, {0.95f, 0.85f, 0.20f}, "builtin:sphere"};
        case 'h': return {TypeItems::hoverboard, {0.85f, 0.35f, 0.95f}, "builtin:bevelbox"};
        // Mission tokens and challenge letters get their visual from the active mission or challenge
        // at each roll.
        case 'q': return {TypeItems::missions, {}, nullptr};
        case 'w': return {TypeItems::challenge, {}, nullptr};
        case 'H': return {TypeItems::headStart, {1.0f, 0.45f, 0.1f}, "builtin:cone"};
        case 'S': return {TypeItems::scoreBooster, {0.2f, 0.9f, 0.85f}, "builtin:sphere"};
        case 'V': return {TypeItems::hoverbike, {0.3f, 0.9f, 0.3f}, "builtin:capsule"};
        default: return {TypeItems::mysteryBox, {0.75f, 0.50f, 0.95f}, "builtin:bevelbox"};
    }
}

}  // namespace

bool ReadStyle(const nlohmann::json& j, PieceStyle& style, std::string& error) {
    fl::LoadContext ctx;
    ctx.file = "style";
    ctx.objectPath = "style";
    auto color = [&](const char* key, Color& out) {
        if (j.contains(key) && !fl::ReadValue(j[key], out, ctx, key)) return false;
        return true;
    };
    auto colors = [&](const char* key, std::vector<Color>& out) {
        if (j.contains(key) && !fl::ReadValue(j[key], out, ctx, key)) return false;
        return true;
    };
    bool ok = color("road", style.road) && color("sidewalk", style.sidewalk) &&
              color("marking", style.marking) && color("rail", style.rail) &&
              colors("buildings", style.buildings) && colors("trains", style.trains);
    if (!ok) error = ctx.error;
    for (auto [key, out] :
         {std::pair{"buildingMin", &style.buildingMin}, std::pair{"buildingMax", &style.buildingMax}}) {
        auto it = j.find(key);
        if (!ok || it == j.end()) continue;
        if (!it->is_number() || !(it->get<double>() > 0) || !std::isfinite(it->get<double>())) {
            error = std::string("style: ") + key + ": expected a number above 0";
            ok = false;
        } else {
            *out = it->get<float>();
        }
    }
    if (ok && style.buildingMin > style.buildingMax) {
        error = "style: buildingMin is above buildingMax";
        ok = false;
    }
    if (ok && (style.buildings.empty() || style.trains.empty())) {
        error = "style: buildings and trains need at least one colour";
        ok = false;
    }
    return ok;
}

PieceParts::PieceParts(GameObject& root, const PieceStyle& style, float length, uint32_t seed)
    : root_(root), style_(style), length_(length), state_(seed ? seed : 1) {}

float PieceParts::Random01() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ % 10000u) / 10000.0f;
}

GameObject& PieceParts::Child(GameObject& parent, const std::string& name, const Vec3& at,
                              const Vec3& scale) {
    auto g = std::make_unique<GameObject>(name);
    g->transform().SetLocal(at, fl::Quat(1, 0, 0, 0), scale);
    GameObject& ref = *g;
    fl::World::AttachDetachedChild(parent, std::move(g));
    return ref;
}

GameObject& PieceParts::Shape(GameObject& parent, const std::string& name, const char* mesh, const Vec3& at,
                              const Vec3& size, const Color& color, float emission) {
    GameObject& g = Child(parent, name, at, size);
    auto* r = g.AddComponent<fl::MeshRenderer>();
    r->mesh = fl::Assets::Load<fl::Mesh>(mesh);
    r->material.color = color;
    if (emission > 0) r->material.SetFloat(fl::Material::kEmission, emission);
    return g;
}

void PieceParts::Solid(GameObject& g, const char* layer) {
    g.AddComponent<fl::BoxCollider>();
    g.SetLayer(fl::Layers::NameToLayer(layer));
}

GameObject& PieceParts::Group(const std::string& name) {
    return Child(root_, name, {0, 0, 0});
}

void PieceParts::Street(bool withRoad) {
    if (withRoad) {
        GameObject& road =
            Shape(root_, "Road", "builtin:box", {0, -0.5f, 0}, {2 * kHalfRoad, 1, length_}, style_.road);
        Solid(road, "KVR-Terrain");
    }
    for (float side : {-1.0f, 1.0f}) {
        GameObject& walk = Shape(root_, side < 0 ? "SidewalkLeft" : "SidewalkRight", "builtin:box",
                                 {side * (kHalfRoad + 2.5f), -0.3f, 0}, {5, 1.4f, length_}, style_.sidewalk);
        Solid(walk, "KVR-Terrain");
        // The wall that stops a runner stepping off the outer lanes.
        GameObject& wall = Child(root_, side < 0 ? "EdgeLeft" : "EdgeRight", {side * (kWallX + 0.5f), 3, 0},
                                 {1, 6, length_});
        Solid(wall, "KVR-Barrier");
        auto* holder = wall.AddComponent<BarrierInformationHolder>();
        holder->isWallLeft = side < 0;
        holder->isWallRight = side > 0;
        holder->neverDestroy = true;
    }
    for (int lane = -1; lane <= 1; ++lane)
        for (float rail : {-0.75f, 0.75f})
            Shape(root_, "Rail", "builtin:box", {lane * 5.0f + rail, 0.06f, 0}, {0.18f, 0.12f, length_},
                  style_.rail);
    for (float x : {-2.5f, 2.5f})
        for (float z = -length_ / 2 + 1.5f; z < length_ / 2; z += 6)
            Shape(root_, "Marking", "builtin:box", {x, 0.01f, z}, {0.2f, 0.02f, 2.5f}, style_.marking, 0.3f);
    // Buildings on both sides, their heights and colours fixed by the piece's code.
    for (float side : {-1.0f, 1.0f}) {
        float z = -length_ / 2;
        while (z < length_ / 2 - 0.5f) {
            const float depth = std::min(4.0f + 6.0f * Random01(), length_ / 2 - z);
            const float height = style_.buildingMin + (style_.buildingMax - style_.buildingMin) * Random01();
            const Color c =
                style_.buildings[static_cast<size_t>(Random01() * 1000) % style_.buildings.size()];
            const float x = side * (kHalfRoad + 5 + 4);
            Shape(root_, "Building", "builtin:bevelbox", {x, height / 2, z + depth / 2},
                  {7.5f, height, depth - 0.4f}, c);
            Shape(root_, "Roof", "builtin:box", {x, height + 0.25f, z + depth / 2},
                  {7.9f, 0.5f, depth - 0.1f}, {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f});
            z += depth;
        }
    }
}

GameObject* PieceParts::Decorations() {
    GameObject& deco = Group("Decorations");
    for (float side : {-1.0f, 1.0f})
        for (float z = -length_ / 2 + 4; z < length_ / 2; z += 12) {
            Shape(deco, "LampPost", "builtin:cylinder", {side * (kHalfRoad + 1.2f), 2.5f, z},
                  {0.25f, 5, 0.25f}, {0.25f, 0.25f, 0.3f});
            Shape(deco, "Lamp", "builtin:sphere", {side * (kHalfRoad + 1.2f), 5.2f, z}, {0.7f, 0.7f, 0.7f},
                  {1.0f, 0.92f, 0.6f}, 1.0f);
        }
    return &deco;
}

void PieceParts::Tunnel() {
    GameObject& tunnel = Group("Tunnel");
    for (float side : {-1.0f, 1.0f})
        Shape(tunnel, "TunnelWall", "builtin:box", {side * (kHalfRoad + 0.6f), 4, 0}, {1.2f, 8, length_},
              {0.55f, 0.52f, 0.5f});
    GameObject& roof = Shape(tunnel, "TunnelRoof", "builtin:box", {0, 8.5f, 0},
                             {2 * kHalfRoad + 2.4f, 1, length_}, {0.45f, 0.42f, 0.4f});
    // The runner's look upward finds the roof on the track's layer, so under it the head start stays
    // locked and the camera keeps low.
    Solid(roof, "KVR-Terrain");
}

GameObject& PieceParts::CoinRow(GameObject& coins, int lane) {
    auto it = coinRows_.find(lane);
    if (it != coinRows_.end()) return *it->second;
    GameObject& row = Child(coins, "CoinRow", {0, 0, 0});
    coinRows_[lane] = &row;
    return row;
}

void PieceParts::Coin(GameObject& row, const Vec3& at, int percentShow) {
    GameObject& coin = Child(row, "Coin", at);
    auto* item = coin.AddComponent<ItemInformationHolder>();
    item->typeItem = TypeItems::coin;
    item->percentShow = percentShow;
    item->speedRotate = 180;
    auto* trigger = coin.AddComponent<fl::SphereCollider>();
    trigger->SetRadius(0.9f);
    trigger->SetTrigger(true);
    GameObject& visual = Child(coin, "Mesh", {0, 0, 0});
    // A thick gold disc with a paler raised face on both sides: no power-up is round and gold.
    GameObject& disc =
        Shape(visual, "Disc", "builtin:cylinder", {0, 0, 0}, {1.1f, 0.2f, 1.1f}, {1.0f, 0.74f, 0.1f}, 0.35f);
    disc.transform().SetLocalEulerAngles({90, 0, 0});
    GameObject& face =
        Shape(visual, "Face", "builtin:cylinder", {0, 0, 0}, {0.7f, 0.26f, 0.7f}, {1.0f, 0.9f, 0.45f}, 0.5f);
    face.transform().SetLocalEulerAngles({90, 0, 0});
    item->meshShow = &visual;
}

void PieceParts::Item(GameObject& contents, char kind, const Vec3& at, int percentShow) {
    const ItemLook look = LookOf(kind);
    GameObject& g = Child(contents, "Item", at);
    auto* item = g.AddComponent<ItemInformationHolder>();
    item->typeItem = look.type;
    item->percentShow = percentShow;
    auto* trigger = g.AddComponent<fl::SphereCollider>();
    trigger->SetRadius(1.0f);
    trigger->SetTrigger(true);
    if (!look.mesh) return;
    // The mystery box has a model file among the item models; the other pick-ups are built here.
    if (look.type == TypeItems::mysteryBox) {
        if (const auto model = fl::Assets::Load<GameObject>("items/mystery_box.json")) {
            std::unique_ptr<GameObject> copy = fl::World::CloneDetached(*model);
            copy->SetName("Mesh");
            GameObject& visual = *copy;
            fl::World::AttachDetachedChild(g, std::move(copy));
            item->meshShow = &visual;
            return;
        }
    }
    GameObject& visual = Child(g, "Mesh", {0, 0, 0});
    ItemModel(visual, kind, look.color);
    item->meshShow = &visual;
}

// Each power-up its own small model, told apart by its outline at a distance, not only its colour.
void PieceParts::ItemModel(GameObject& v, char kind, const Color& c) {
    const Color dark{c.r * 0.45f, c.g * 0.45f, c.b * 0.45f};
    const Color silver{0.85f, 0.87f, 0.9f}, gold{1.0f, 0.78f, 0.2f};
    switch (kind) {
        case 'k':  // a key: a ring and a toothed shaft
            Shape(v, "Ring", "builtin:cylinder", {0, 0.35f, 0}, {0.7f, 0.14f, 0.7f}, c, 0.35f)
                .transform()
                .SetLocalEulerAngles({90, 0, 0});
            Shape(v, "Shaft", "builtin:box", {0, -0.25f, 0}, {0.16f, 0.8f, 0.14f}, c, 0.35f);
            Shape(v, "Tooth", "builtin:box", {0.14f, -0.5f, 0}, {0.22f, 0.14f, 0.14f}, c, 0.35f);
            break;
        case 's':  // sneakers: a boot, sole and toe
            Shape(v, "Boot", "builtin:bevelbox", {0, 0.05f, -0.1f}, {0.5f, 0.7f, 0.5f}, c, 0.3f);
            Shape(v, "Toe", "builtin:capsule", {0, -0.2f, 0.25f}, {0.5f, 0.3f, 0.6f}, c, 0.3f);
            Shape(v, "Sole", "builtin:box", {0, -0.36f, 0.08f}, {0.55f, 0.1f, 1.0f}, {1, 1, 1}, 0.3f);
            break;
        case 'm':  // a horseshoe magnet: two red legs on a bar, silver poles
            for (float x : {-0.32f, 0.32f}) {
                Shape(v, "Leg", "builtin:box", {x, 0.05f, 0}, {0.26f, 0.8f, 0.26f}, c, 0.35f);
                Shape(v, "Pole", "builtin:box", {x, -0.45f, 0}, {0.27f, 0.22f, 0.27f}, silver, 0.35f);
            }
            Shape(v, "Bar", "builtin:box", {0, 0.5f, 0}, {0.9f, 0.26f, 0.26f}, c, 0.35f);
            break;
        case 'p':  // a jetpack: two tanks and a flame
            for (float x : {-0.22f, 0.22f}) {
                Shape(v, "Tank", "builtin:capsule", {x, 0.1f, 0}, {0.38f, 0.9f, 0.38f}, c, 0.3f);
                Shape(v, "Flame", "builtin:sphere", {x, -0.5f, 0}, {0.22f, 0.35f, 0.22f}, {1, 0.35f, 0.1f},
                      1.0f);
            }
            break;
        case 't':  // a trampoline: a flat mat on a ring with legs
            Shape(v, "Mat", "builtin:cylinder", {0, 0.1f, 0}, {1.2f, 0.1f, 1.2f}, c, 0.3f);
            Shape(v, "Rim", "builtin:cylinder", {0, 0.02f, 0}, {1.35f, 0.08f, 1.35f}, silver, 0.2f);
            for (float x : {-0.45f, 0.45f})
                Shape(v, "Leg", "builtin:box", {x, -0.3f, 0}, {0.1f, 0.7f, 0.1f}, silver);
            break;
        case 'x':  // the multiplier: a green cross, the "x" of x2
            for (float angle : {45.0f, -45.0f})
                Shape(v, "Stroke", "builtin:box", {0, 0, 0}, {0.28f, 1.1f, 0.28f}, {0.3f, 0.9f, 0.35f}, 0.45f)
                    .transform()
                    .SetLocalEulerAngles({0, 0, angle});
            break;
        case 'h':  // a hoverboard: a long flat deck with a stripe, standing on its tail
            Shape(v, "Deck", "builtin:bevelbox", {0, 0, 0}, {0.5f, 1.4f, 0.12f}, c, 0.3f);
            Shape(v, "Stripe", "builtin:box", {0, 0, -0.05f}, {0.18f, 1.2f, 0.06f}, {1, 1, 1}, 0.3f);
            break;
        default:  // the mystery box: a cube tied with gold bands
            Shape(v, "Box", "builtin:bevelbox", {0, 0, 0}, {0.9f, 0.9f, 0.9f}, c, 0.3f);
            Shape(v, "BandX", "builtin:box", {0, 0, 0}, {0.94f, 0.94f, 0.2f}, gold, 0.4f);
            Shape(v, "BandZ", "builtin:box", {0, 0, 0}, {0.2f, 0.94f, 0.94f}, gold, 0.4f);
            Shape(v, "Bow", "builtin:sphere", {0, 0.52f, 0}, {0.3f, 0.2f, 0.3f}, gold, 0.4f);
            break;
    }
    (void)dark;
}

GameObject& PieceParts::Obstacle(GameObject& contents, const std::string& name, const Vec3& at, float length,
                                 int percentShow) {
    GameObject& g = Child(contents, name, at);
    auto* b = g.AddComponent<BarrierControllerScript>();
    b->lengthBarrier = length;
    b->percentShow = percentShow;
    return g;
}

BarrierInformationHolder& PieceParts::Hittable(GameObject& obstacle, GameObject& part) {
    Solid(part, "KVR-Barrier");
    auto* holder = part.AddComponent<BarrierInformationHolder>();
    // Clearing the track switches off the whole obstacle (and with it its controller), so the
    // piece's next reset, which shows the obstacle again, finds it whole.
    holder->parentBarrier = &obstacle;
    return *holder;
}

void PieceParts::LowBarrier(GameObject& contents, const Vec3& at, int percentShow) {
    GameObject& g = Obstacle(contents, "LowBarrier", at, 0.5f, percentShow);
    GameObject& bar =
        Shape(g, "Bar", "builtin:bevelbox", {0, 0.6f, 0}, {4.2f, 1.2f, 0.5f}, {0.95f, 0.95f, 0.95f});
    Shape(g, "Stripe", "builtin:box", {0, 0.75f, -0.02f}, {4.25f, 0.35f, 0.5f}, {0.9f, 0.2f, 0.2f});
    Hittable(g, bar).typeFalling = TypeFalling::front;
}

void PieceParts::HighBarrier(GameObject& contents, const Vec3& at, int percentShow) {
    GameObject& g = Obstacle(contents, "HighBarrier", at, 1.0f, percentShow);
    // A deep board over an open gap: it reaches down to 1.3, below a standing runner's head (1.9)
    // and above a rolling one's (0.95), and is a unit deep, so at top speed a physics step (0.75)
    // cannot carry it past the runner's head between two looks; the first touch is head-on.
    GameObject& board =
        Shape(g, "Board", "builtin:bevelbox", {0, 2.15f, 0}, {4.4f, 1.7f, 1.0f}, {0.98f, 0.78f, 0.15f});
    Hittable(g, board).typeFalling = TypeFalling::front;
    for (float y : {1.75f, 2.55f})
        Shape(g, "Stripe", "builtin:box", {0, y, -0.02f}, {4.45f, 0.3f, 1.0f}, {0.12f, 0.12f, 0.12f});
    for (float x : {-2.1f, 2.1f})
        Shape(g, "Post", "builtin:box", {x, 1.5f, 0}, {0.25f, 3.0f, 0.25f}, {0.3f, 0.3f, 0.3f});
}

void PieceParts::Block(GameObject& contents, const Vec3& at, int percentShow) {
    GameObject& g = Obstacle(contents, "Block", at, 1.2f, percentShow);
    GameObject& body =
        Shape(g, "Body", "builtin:bevelbox", {0, 1.6f, 0}, {4.2f, 3.2f, 1.2f}, {0.78f, 0.2f, 0.16f});
    Shape(g, "Band", "builtin:box", {0, 2.0f, -0.02f}, {4.25f, 0.5f, 1.2f}, {0.35f, 0.08f, 0.06f});
    Hittable(g, body).typeFalling = TypeFalling::front;
}

void PieceParts::Train(GameObject& contents, const Vec3& at, float length, bool moving, int percentShow) {
    GameObject& g = Obstacle(contents, moving ? "OncomingTrain" : "Train", at, length, percentShow);
    const Color c = style_.trains[static_cast<size_t>(Random01() * 1000) % style_.trains.size()];
    GameObject& body = Shape(g, "Body", "builtin:bevelbox", {0, kTrainHeight / 2, 0},
                             {kTrainWidth, kTrainHeight, length - 0.3f}, c);
    Hittable(g, body).typeFalling = TypeFalling::front;
    Shape(g, "Windows", "builtin:box", {0, kTrainHeight * 0.62f, 0},
          {kTrainWidth + 0.05f, 0.9f, length - 1.2f}, {0.15f, 0.2f, 0.3f}, 0.2f);
    Shape(g, "Stripe", "builtin:box", {0, kTrainHeight * 0.3f, 0}, {kTrainWidth + 0.05f, 0.3f, length - 0.4f},
          {1, 1, 1});
    // A front that reads as one from far away: a dark windscreen over a black bumper.
    const float front = -(length - 0.3f) / 2 - 0.03f;
    Shape(g, "Windscreen", "builtin:box", {0, kTrainHeight * 0.68f, front}, {kTrainWidth - 0.9f, 1.3f, 0.08f},
          {0.1f, 0.14f, 0.22f}, 0.25f);
    Shape(g, "Bumper", "builtin:box", {0, 0.45f, front}, {kTrainWidth, 0.5f, 0.12f}, {0.1f, 0.1f, 0.1f});
    if (!moving) return;
    auto* b = g.GetComponent<BarrierControllerScript>();
    b->speedMove = -0.5f;
    b->audioHorn = fl::Assets::Load<fl::AudioClip>("sounds/horn.ogg");
    GameObject& lights = Child(g, "Lights", {0, 0, 0});
    for (float x : {-1.3f, 1.3f})
        Shape(lights, "Headlight", "builtin:sphere", {x, 1.0f, -length / 2 + 0.1f}, {0.6f, 0.6f, 0.3f},
              {1.0f, 0.95f, 0.7f}, 1.0f);
    b->listLights = &lights;
}

void PieceParts::Ramp(GameObject& contents, const Vec3& at, float length, int percentShow) {
    GameObject& g = Obstacle(contents, "Ramp", at, length, percentShow);
    // The ramp ends in a lip a little above the train's roof: the runner's round front meets the
    // train's top edge with its feet, not its shins, so the climb ends on the roof.
    const float height = kTrainHeight + kRampLip;
    // Warm orange, a colour of its own: the way up, not a wall. Rungs across the slope show its rise.
    Shape(g, "Slope", "builtin:wedge", {0, height / 2, 0}, {kTrainWidth, height, length},
          {0.93f, 0.55f, 0.18f});
    const float rise = std::atan2(height, length);
    for (float f : {0.2f, 0.45f, 0.7f}) {
        const float z = -length / 2 + length * f;
        Shape(g, "Rung", "builtin:box", {0, height * f + 0.05f, z}, {kTrainWidth + 0.02f, 0.12f, 0.3f},
              {0.45f, 0.22f, 0.06f})
            .transform()
            .SetLocalEulerAngles({-glm::degrees(rise), 0, 0});
    }
    // The slope's collider is a thick box whose top is the wedge's face (a thin one let the runner
    // sink through as the face rose under it at speed); its top end reaches over the train's front.
    const float angle = std::atan2(height, length);
    const float slope = std::sqrt(length * length + height * height);
    const float thick = kRampThickness;
    const Vec3 normal{0, std::cos(angle), -std::sin(angle)};
    const Vec3 along{0, std::sin(angle), std::cos(angle)};
    const Vec3 centre = Vec3{0, height / 2, 0} - normal * (thick / 2) + along * (kRampOverlap / 2);
    GameObject& face = Child(g, "Face", centre, {kTrainWidth, thick, slope + kRampOverlap});
    face.transform().SetLocalEulerAngles({-glm::degrees(angle), 0, 0});
    BarrierInformationHolder& holder = Hittable(g, face);
    holder.typeBarrier = TypeBarrier::neverFall;
    holder.neverDestroy = true;
}

}  // namespace game

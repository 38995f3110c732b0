// The special parts of a piece: the balloon and the bonus-road pad that take the runner out of the
// run, the reward boxes, platforms and signal lights of the bonus road, the gate the camera looks
// back from, the tunnel marks, the slowing obstacle and the barrier a hoverboard rides along.
#include <string>

#include "engine/content/Assets.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/items/ItemInformationHolder.h"
#include "game/track/BarrierControllerScript.h"
#include "game/track/BarrierInformationHolder.h"
#include "game/track/BonusRoadDownController.h"
#include "game/track/ChangeLightFenceHandler.h"
#include "game/track/LaneMarks.h"
#include "game/track/PieceParts.h"

namespace game {

using fl::Color;
using fl::GameObject;
using fl::Vec3;

namespace {

// The road is three lanes of width 5 centred at x -5, 0 and 5, as SplitRoad lays them, so it runs
// from -7.5 to 7.5.
constexpr float kHalfRoad = 7.5f;

// Sets what the items have in common and returns the holder, so that each caller can add its own
// settings to the same component.
ItemInformationHolder& MakeItem(GameObject& g, TypeItems type, int percentShow) {
    auto* item = g.AddComponent<ItemInformationHolder>();
    item->typeItem = type;
    item->percentShow = percentShow;
    return *item;
}

// The sphere is centred on the object itself, wherever it floats; the box triggers below are
// instead brought down to the ground.
void SphereTrigger(GameObject& g, float radius) {
    auto* trigger = g.AddComponent<fl::SphereCollider>();
    trigger->SetRadius(radius);
    trigger->SetTrigger(true);
}

// A lane-wide trigger as tall as a jump: what takes the runner out of the run is not jumped past.
void LaneTrigger(GameObject& g) {
    auto* trigger = g.AddComponent<fl::BoxCollider>();
    trigger->SetSize({3.0f, 6.0f, 1.6f});
    // The centre is in the object's own space, so its height is taken off again: an item at height
    // 1 gets centre 2, and the box reaches from 0 to 6 above the contents' ground. The height must
    // already be set when this runs.
    trigger->SetCenter({0, 3.0f - g.transform().localPosition().y, 0});
    trigger->SetTrigger(true);
}

// A trigger across the whole road, whatever lane the mark stands in.
void RoadWideTrigger(GameObject& g, float laneX, float height) {
    auto* trigger = g.AddComponent<fl::BoxCollider>();
    trigger->SetSize({2 * kHalfRoad, height, 1.0f});
    // Taking laneX off again brings the box back to the road's centre: for a mark at x 5 the local
    // centre is -5, and the box covers -7.5 to 7.5. laneX must be the object's own x, or the
    // trigger leaves one edge of the road open.
    trigger->SetCenter({-laneX, height / 2 - g.transform().localPosition().y, 0});
    trigger->SetTrigger(true);
}

}  // namespace

void PieceParts::Balloon(GameObject& contents, const Vec3& at, int percentShow) {
    GameObject& g = Child(contents, "Balloon", at);
    ItemInformationHolder& item = MakeItem(g, TypeItems::balloon, percentShow);
    item.speedRotate = 20;
    LaneTrigger(g);
    // The runner hangs from the bar: the envelope floats well above its head.
    GameObject& visual = Child(g, "Mesh", {0, 0, 0});
    GameObject& bar = Shape(visual, "Bar", "builtin:cylinder", {0, 1.4f, 0}, {0.18f, 1.6f, 0.18f}, {0.45f, 0.3f, 0.2f});
    // The quarter turn about z lays the upright cylinder across the lane, so its y scale of 1.6
    // becomes the bar's span.
    bar.transform().SetLocalEulerAngles({0, 0, 90});
    // The four ropes stand at x -0.9 and 0.9; 3 long and centred at 2.9, they run from the bar's
    // height of 1.4 up to 4.4, ending inside the neck.
    for (float x : {-0.75f, 0.75f})
        for (float z : {-0.4f, 0.4f})
            Shape(visual, "Rope", "builtin:box", {x * 1.2f, 2.9f, z}, {0.05f, 3.0f, 0.05f}, {0.9f, 0.85f, 0.7f});
    Shape(visual, "Envelope", "builtin:sphere", {0, 6.2f, 0}, {4.4f, 5.0f, 4.4f}, {0.95f, 0.3f, 0.3f}, 0.15f);
    Shape(visual, "BandTop", "builtin:cylinder", {0, 7.0f, 0}, {4.2f, 0.7f, 4.2f}, {1.0f, 0.85f, 0.25f}, 0.2f);
    Shape(visual, "BandLow", "builtin:cylinder", {0, 5.0f, 0}, {4.0f, 0.6f, 4.0f}, {0.3f, 0.6f, 0.95f}, 0.2f);
    Shape(visual, "Neck", "builtin:cylinder", {0, 4.1f, 0}, {1.4f, 0.8f, 1.4f}, {0.95f, 0.3f, 0.3f});
    // The item gets the Mesh child rather than g, which keeps the trigger and the holder apart
    // from the shapes it is given.
    item.meshShow = &visual;
}

void PieceParts::BonusRoadPad(GameObject& contents, const Vec3& at, int percentShow) {
    GameObject& g = Child(contents, "BonusRoad", at);
    ItemInformationHolder& item = MakeItem(g, TypeItems::roadBonus, percentShow);
    item.speedRotate = 0;
    LaneTrigger(g);
    GameObject& visual = Child(g, "Mesh", {0, 0, 0});
    Shape(visual, "Pad", "builtin:cylinder", {0, -0.15f, 0}, {3.6f, 0.2f, 3.6f}, {0.6f, 0.25f, 0.95f}, 0.6f);
    Shape(visual, "Ring", "builtin:cylinder", {0, -0.1f, 0}, {4.2f, 0.1f, 4.2f}, {1.0f, 0.85f, 0.3f}, 0.5f);
    for (float z : {-0.6f, 0.6f}) {
        GameObject& arrow = Shape(visual, "Arrow", "builtin:wedge", {0, 0.25f, z}, {1.6f, 0.5f, 1.0f},
                                  {1.0f, 0.95f, 0.5f}, 0.7f);
        // The half turn is about the wedge's own centre, so it reverses the arrow along the road
        // without moving it.
        arrow.transform().SetLocalEulerAngles({0, 180, 0});
    }
    item.meshShow = &visual;
}

void PieceParts::RewardBox(GameObject& contents, const Vec3& at, int percentShow) {
    GameObject& g = Child(contents, "RewardBox", at);
    ItemInformationHolder& item = MakeItem(g, TypeItems::boxBonus, percentShow);
    item.speedRotate = 60;
    // Unlike the lane-wide box of the balloon and the pad, this reaches just 1.1 around the box,
    // so the runner has to come close to it.
    SphereTrigger(g, 1.1f);
    GameObject& visual = Child(g, "Mesh", {0, 0, 0});
    Shape(visual, "Chest", "builtin:bevelbox", {0, -0.15f, 0}, {1.5f, 0.9f, 1.0f}, {0.95f, 0.7f, 0.15f}, 0.3f);
    Shape(visual, "Lid", "builtin:bevelbox", {0, 0.4f, 0}, {1.55f, 0.35f, 1.05f}, {0.8f, 0.25f, 0.55f}, 0.3f);
    // The chest's near face is at z -0.5; the lock spans -0.57 to -0.49, sunk slightly into it and
    // standing out toward the oncoming runner.
    Shape(visual, "Lock", "builtin:box", {0, 0.1f, -0.53f}, {0.3f, 0.35f, 0.08f}, {1, 1, 0.8f}, 0.8f);
    item.meshShow = &visual;
}

void PieceParts::Gate(GameObject& contents, const Vec3& at, int percentShow) {
    GameObject& g = Child(contents, "Gate", at);
    ItemInformationHolder& item = MakeItem(g, TypeItems::nextGate, percentShow);
    item.speedRotate = 0;
    RoadWideTrigger(g, at.x, 4);
    // An arch over the whole road, the road's centre under its top.
    GameObject& visual = Child(g, "Mesh", {-at.x, 0, 0});
    // The posts stand at x -8.1 and 8.1 and are 1 wide, so their inner faces at 7.6 stay just off
    // the road's edge at 7.5.
    for (float x : {-kHalfRoad - 0.6f, kHalfRoad + 0.6f})
        Shape(visual, "Post", "builtin:bevelbox", {x, 4.5f, 0}, {1.0f, 9.0f, 1.0f}, {0.25f, 0.7f, 0.9f});
    // The beam is 17.6 long and ends at 8.8 on each side, 0.2 past the posts; its underside at 8.8
    // overlaps their tops at 9, so no gap shows.
    Shape(visual, "Beam", "builtin:bevelbox", {0, 9.4f, 0}, {2 * kHalfRoad + 2.6f, 1.2f, 1.2f}, {0.2f, 0.45f, 0.8f});
    Shape(visual, "Sign", "builtin:box", {0, 9.4f, -0.65f}, {7.0f, 0.8f, 0.1f}, {1.0f, 0.9f, 0.4f}, 0.8f);
    item.meshShow = &visual;
    // The camera watches the runner go on from under the arch.
    item.pointFllow = &Child(g, "FollowPoint", {-at.x, 0, 0});
}

// One function makes both ends, differing in name and type. The marks get no mesh, and their
// percentShow is fixed at 100 here instead of coming from the caller.
void PieceParts::TunnelMark(GameObject& contents, bool start, float z) {
    GameObject& g = Child(contents, start ? "TunnelStart" : "TunnelEnd", {0, 0, z});
    ItemInformationHolder& item = MakeItem(g, start ? TypeItems::startTunner : TypeItems::endTunner, 100);
    // An unseen mark, kept during flights too: the hoverbike is what it locks.
    item.heightItem = true;
    RoadWideTrigger(g, 0, 8);
}

void PieceParts::SlowBarrier(GameObject& contents, const Vec3& at, int percentShow) {
    GameObject& g = Obstacle(contents, "SlowBarrier", at, 1.0f, percentShow);
    GameObject& body = Shape(g, "Sandbags", "builtin:bevelbox", {0, 0.5f, 0}, {4.2f, 1.0f, 1.0f}, {0.72f, 0.62f, 0.42f});
    for (float x : {-1.4f, 0.0f, 1.4f})
        Shape(g, "Bag", "builtin:capsule", {x, 1.15f, 0}, {1.2f, 0.45f, 0.8f}, {0.8f, 0.7f, 0.5f});
    Shape(g, "Flag", "builtin:box", {1.9f, 1.8f, 0}, {0.1f, 1.2f, 0.1f}, {0.95f, 0.4f, 0.1f}, 0.4f);
    // Hittable is handed the sandbag block as the body; the bags and the flag are extra shapes on
    // the same obstacle.
    BarrierInformationHolder& holder = Hittable(g, body);
    holder.typeBarrier = TypeBarrier::slowSpeed;
}

// Obstacle gets the full length while the shapes are cut shorter: for a length of 20 the body is
// 19.7, the cap 19.9 and the stripes 19.4. The length must be above 0.6, or the stripes' size
// falls to zero or below.
void PieceParts::RideableWall(GameObject& contents, const Vec3& at, float length, int percentShow) {
    GameObject& g = Obstacle(contents, "RideableWall", at, length, percentShow);
    GameObject& body = Shape(g, "Body", "builtin:bevelbox", {0, 1.6f, 0}, {4.2f, 3.2f, length - 0.3f},
                             {0.78f, 0.78f, 0.74f});
    Shape(g, "Cap", "builtin:box", {0, 3.25f, 0}, {4.3f, 0.15f, length - 0.1f}, {0.95f, 0.55f, 0.1f}, 0.3f);
    // The body's sides are at 2.1, and a stripe 0.02 thick centred at 2.11 lies just outside them,
    // so the two surfaces do not share a plane and flicker.
    for (float side : {-1.0f, 1.0f})
        Shape(g, "Stripe", "builtin:box", {side * 2.11f, 1.2f, 0}, {0.02f, 0.3f, length - 0.6f}, {0.95f, 0.55f, 0.1f},
              0.5f);
    // Two fields are set on the holder here; typeBarrier keeps what Hittable left in it, unlike in
    // SlowBarrier.
    BarrierInformationHolder& holder = Hittable(g, body);
    holder.supportSkis = true;
    holder.typeFalling = TypeFalling::back;
}

// Lanes at x -5, 0 and 5 put the post at -7.5, 2.5 and 7.5, so the middle lane's light goes to its
// right. The height in `at` is not used: the post stands on the contents' ground.
void PieceParts::SignalLight(GameObject& contents, const Vec3& at) {
    // Between the lanes, or at the road's edge beside an outer lane; no runner can hit it.
    const float x = at.x >= 0 ? at.x + 2.5f : at.x - 2.5f;
    GameObject& g = Child(contents, "SignalLight", {x, 0, at.z});
    Shape(g, "Post", "builtin:cylinder", {0, 1.8f, 0}, {0.2f, 3.6f, 0.2f}, {0.2f, 0.2f, 0.25f});
    Shape(g, "Head", "builtin:bevelbox", {0, 3.8f, 0}, {0.7f, 0.9f, 0.5f}, {0.1f, 0.1f, 0.12f});
    GameObject& lamp = Shape(g, "Lamp", "builtin:sphere", {0, 3.8f, -0.3f}, {0.5f, 0.5f, 0.2f}, {1, 0.15f, 0.1f}, 1);
    // The handler sits on the lamp, not on the whole light, so the post and the head are separate
    // from the object it is attached to.
    auto* light = lamp.AddComponent<ChangeLightFenceHandler>();
    light->lightRed = fl::Assets::Load<fl::Material>("render/materials/signal_red.json");
    light->lightGreen = fl::Assets::Load<fl::Material>("render/materials/signal_green.json");
    light->lightYellow = fl::Assets::Load<fl::Material>("render/materials/signal_yellow.json");
    light->timeChange = {1.5f, 3.0f};
}

// Each string is one row across the road, the first at the far end, and needs at least three
// characters, one per lane. A 'd' is a dropping platform and any other character fixed road. Going
// lane by lane, neighbouring rows of the same kind become one long part. The rows fill the piece
// exactly when their count times rowLength equals length_; an empty list makes no road at all.
void PieceParts::SplitRoad(GameObject& contents, const std::vector<std::string>& lanes, float rowLength) {
    // Among the piece's contents, so that its reset puts a dropped platform back in place.
    GameObject& platforms = Child(contents, "Platforms", {0, 0, 0});
    const int rows = static_cast<int>(lanes.size());
    // Declared outside the lane loop because the first lane may be all platforms: the name then
    // passes to the first fixed segment of a later lane.
    bool first = true;
    for (int lane = 0; lane < 3; ++lane) {
        for (int row = 0; row < rows;) {
            const bool drop = lanes[row][lane] == 'd';
            // `end` is the last row of the run, itself included, so a part is at least one row
            // long and the loop moves on each time. What is compared is whether a row drops, so
            // different fixed characters still merge.
            int end = row;
            while (end + 1 < rows && (lanes[end + 1][lane] == 'd') == drop) ++end;
            // With length_ 60 and rowLength 10, a run of rows 0 and 1 goes from z 30 to 10: centre
            // 20, length 20.
            const float farEdge = length_ / 2 - rowLength * static_cast<float>(row);
            const float nearEdge = length_ / 2 - rowLength * static_cast<float>(end + 1);
            // The parts are 1 thick, so a centre at -0.5 puts their tops at height 0.
            const Vec3 centre{static_cast<float>(lane - 1) * 5.0f, -0.5f, (farEdge + nearEdge) / 2};
            const float length = farEdge - nearEdge;
            if (drop) {
                // A platform is 0.3 narrower and 0.2 shorter than its place, which leaves a gap
                // around it; fixed segments fill theirs and join up.
                GameObject& p = Shape(platforms, "Platform", "builtin:bevelbox", centre, {4.7f, 1, length - 0.2f},
                                      {0.95f, 0.8f, 0.35f}, 0.25f);
                Solid(p, "KVR-Terrain");
                // The controller is pointed at the platform it sits on, one for each merged run,
                // so the rows of a run belong to a single platform.
                p.AddComponent<BonusRoadDownController>()->parentTran = &p;
            } else {
                // The first lane segment keeps the name every piece's road has.
                GameObject& r = Shape(root_, first ? "Road" : "RoadLane", "builtin:box", centre, {5, 1, length},
                                      style_.road);
                Solid(r, "KVR-Terrain");
                first = false;
            }
            row = end + 1;
        }
    }
}

}  // namespace game

// The parts a terrain piece is made of — road, rails, buildings, walls, obstacles and pick-ups — as
// objects with their meshes, colliders and behaviours, in the bright low-poly look of the city.
#pragma once

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace game {

class BarrierInformationHolder;

struct PieceStyle {
    fl::Color road{0.30f, 0.31f, 0.35f};
    fl::Color sidewalk{0.74f, 0.71f, 0.66f};
    fl::Color marking{0.95f, 0.93f, 0.85f};
    fl::Color rail{0.45f, 0.42f, 0.40f};
    std::vector<fl::Color> buildings{{0.96f, 0.64f, 0.35f}, {0.91f, 0.42f, 0.36f}, {0.36f, 0.64f, 0.91f},
                                     {0.55f, 0.82f, 0.49f}, {0.98f, 0.85f, 0.42f}, {0.70f, 0.55f, 0.85f}};
    std::vector<fl::Color> trains{{0.20f, 0.55f, 0.85f}, {0.90f, 0.30f, 0.30f}, {0.25f, 0.70f, 0.45f}};
    float buildingMin = 7, buildingMax = 22;
};

bool ReadStyle(const nlohmann::json& j, PieceStyle& style, std::string& error);

class PieceParts {
  public:
    PieceParts(fl::GameObject& root, const PieceStyle& style, float length, uint32_t seed);

    // The road, sidewalks, rails, markings, buildings and edge walls; without `withRoad` the road
    // itself is left to SplitRoad.
    void Street(bool withRoad = true);
    // The road of a bonus piece lane by lane: solid where the map has no 'd', platforms that dip and
    // drop away (BonusRoadDownController) on each run of 'd'.
    void SplitRoad(fl::GameObject& contents, const std::vector<std::string>& lanes, float rowLength);
    // Lamps and trees along the sidewalks, hidden at the lowest effect level.
    fl::GameObject* Decorations();
    void Tunnel();
    fl::GameObject& Group(const std::string& name);
    fl::GameObject& CoinRow(fl::GameObject& coins, int lane);

    void Coin(fl::GameObject& row, const fl::Vec3& at, int percentShow);
    void Item(fl::GameObject& contents, char kind, const fl::Vec3& at, int percentShow);
    void ItemModel(fl::GameObject& visual, char kind, const fl::Color& color);
    void LowBarrier(fl::GameObject& contents, const fl::Vec3& at, int percentShow);
    void HighBarrier(fl::GameObject& contents, const fl::Vec3& at, int percentShow);
    void Block(fl::GameObject& contents, const fl::Vec3& at, int percentShow);
    void Train(fl::GameObject& contents, const fl::Vec3& at, float length, bool moving, int percentShow);
    void Ramp(fl::GameObject& contents, const fl::Vec3& at, float length, int percentShow);
    // The special parts (PieceSpecials.cpp).
    void Balloon(fl::GameObject& contents, const fl::Vec3& at, int percentShow);
    void BonusRoadPad(fl::GameObject& contents, const fl::Vec3& at, int percentShow);
    void RewardBox(fl::GameObject& contents, const fl::Vec3& at, int percentShow);
    void Gate(fl::GameObject& contents, const fl::Vec3& at, int percentShow);
    void TunnelMark(fl::GameObject& contents, bool start, float z);
    void SlowBarrier(fl::GameObject& contents, const fl::Vec3& at, int percentShow);
    void RideableWall(fl::GameObject& contents, const fl::Vec3& at, float length, int percentShow);
    void SignalLight(fl::GameObject& contents, const fl::Vec3& at);

  private:
    fl::GameObject& Child(fl::GameObject& parent, const std::string& name, const fl::Vec3& at,
                          const fl::Vec3& scale = {1, 1, 1});
    fl::GameObject& Shape(fl::GameObject& parent, const std::string& name, const char* mesh,
                          const fl::Vec3& at, const fl::Vec3& size, const fl::Color& color,
                          float emission = 0);
    void Solid(fl::GameObject& g, const char* layer);
    fl::GameObject& Obstacle(fl::GameObject& contents, const std::string& name, const fl::Vec3& at,
                             float length, int percentShow);
    // Makes `part` of `obstacle` the solid the runner hits, telling the runner what it is.
    BarrierInformationHolder& Hittable(fl::GameObject& obstacle, fl::GameObject& part);
    float Random01();

    fl::GameObject& root_;
    const PieceStyle& style_;
    float length_;
    uint32_t state_;
    std::map<int, fl::GameObject*> coinRows_;
};

}  // namespace game

// One terrain piece: what the track controller needs to know about it (code, length, substitutes,
// menu flag) and its contents — obstacles and pick-ups put back and rolled again each time the
// piece is chained, at once or spread over a few frames.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Math.h"

namespace fl {
class GameObject;
}

namespace game {

class BarrierControllerScript;
class BonusRoadDownController;
class ItemInformationHolder;

class TerrainInformationHandler : public fl::Component {
public:
    std::string codeTerrain = "A00";
    float lengthTerrain = 5;
    std::vector<std::string> listTerrainRan;
    int percentRan = 0;
    int percentRanTop = 0;  // the substitutes' chance at the top speed (percentRan at the start)
    bool supportMenu = true;
    fl::Ref<fl::GameObject> objectTwoSide;
    fl::Ref<fl::GameObject> containDisplays;
    fl::Ref<fl::GameObject> containInsteads;
    fl::Ref<fl::GameObject> coinDisplays;
    fl::Ref<fl::GameObject> coinInsteads;
    std::vector<fl::Ref<fl::GameObject>> listObjectChilds;

    std::vector<fl::Ref<fl::GameObject>> listDisplays;
    std::vector<fl::Ref<fl::GameObject>> listInsteads;
    std::vector<fl::Vec3> listOriginPointDisplays;
    std::vector<fl::Vec3> listOriginPointInsteads;
    int runReset = 0;
    int typeReset = 0;
    bool startReset = false;
    int handelPerTime = 10;

    // One-time set-up: collects the contents and records where each one stands.
    void GetStart();
    // Puts the contents back and rolls them; spread over the next frames when handleSafe.
    void Restart(bool handleSafe);
    // Where the contents take their chances at the coming rolls: with a key (a race's track), each
    // obstacle, pick-up and platform on the piece, alternatives included, draws from the key and its
    // own place on the piece; without one, from the game's random stream.
    void KeyContents(std::optional<std::uint64_t> key);
    void Update() override;

    template <class V>
    void Visit(V& v) {
        v.Field("codeTerrain", codeTerrain);
        v.Field("lengthTerrain", lengthTerrain);
        v.Field("listTerrainRan", listTerrainRan);
        v.Field("percentRan", percentRan);
        v.Field("percentRanTop", percentRanTop);
        v.Field("supportMenu", supportMenu);
        v.Field("objectTwoSide", objectTwoSide);
        v.Field("containDisplays", containDisplays);
        v.Field("containInsteads", containInsteads);
        v.Field("coinDisplays", coinDisplays);
        v.Field("coinInsteads", coinInsteads);
        v.Field("listObjectChilds", listObjectChilds);
        v.Field("handelPerTime", handelPerTime);
        v.Method("GetStart", &TerrainInformationHandler::GetStart);
    }

private:
    // Every object on the piece that draws, in the piece's own order (set up once).
    std::vector<fl::Ref<BarrierControllerScript>> drawingBarriers_;
    std::vector<fl::Ref<ItemInformationHolder>> drawingItems_;
    std::vector<fl::Ref<BonusRoadDownController>> drawingPlatforms_;
    bool contentsKeyed_ = false;
    static void ResetInstead(fl::GameObject& object, const fl::Vec3& origin);
    static void ResetDisplay(fl::GameObject& object, const fl::Vec3& origin);
    // One step of the spread reset; false once the reset has finished.
    bool ResetStep();
};

// Rolls a content object: its obstacle roll when it has one, else its item roll.
void RollContent(fl::GameObject& object);

}  // namespace game

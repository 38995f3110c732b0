// The terrain pool: builds one instance of every piece of every scene, one per fixed step, while the
// loading screen shows its progress, and keeps them for the life of the process.
#pragma once

#include <string>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/track/PieceSet.h"

namespace game {

// One scene's piece codes, in order.
struct ListCodeTerrain {
    std::vector<std::string> listTerrain;
    ListCodeTerrain() = default;
    explicit ListCodeTerrain(std::vector<std::string> codes) : listTerrain(std::move(codes)) {}
    template <class V>
    void Visit(V& v) {
        v.Field("listTerrain", listTerrain);
    }
};

// One scene's built piece instances, in the same order as its codes.
struct ListUseTerrain {
    std::vector<fl::Ref<fl::GameObject>> listTerrain;
    ListUseTerrain() = default;
    explicit ListUseTerrain(std::vector<fl::Ref<fl::GameObject>> pieces) : listTerrain(std::move(pieces)) {}
};

class CreatePoolTerrainsController : public fl::Component {
public:
    std::vector<fl::AssetRef<fl::GameObject>> listTypeTerrain;  // piece templates, one per code
    std::vector<fl::AssetRef<PieceSet>> listPieceSets;           // lane-map piece sets, added to the templates
    std::vector<ListCodeTerrain> listSceneTerrain;
    std::vector<ListUseTerrain> listUseTerrain;
    int totalObject = 0;
    int runTime = 0;
    bool mesStart = false;
    int indexI = 0;
    int indexJ = 0;
    std::vector<fl::Ref<fl::GameObject>> listTerrainNow;

    void Awake() override;
    void CallStart();
    float GetPercent() const;
    void FixedUpdate() override;
    bool complete() const { return mesStart && runTime >= totalObject; }

    // Problems in the scene data: codes that name no template, templates without a piece handler.
    std::vector<std::string> Validate() const;
    const fl::GameObject* FindTemplate(const std::string& code) const;

    template <class V>
    void Visit(V& v) {
        v.Field("listTypeTerrain", listTypeTerrain);
        v.Field("listPieceSets", listPieceSets);
        v.Field("listSceneTerrain", listSceneTerrain);
        v.Method("CallStart", &CreatePoolTerrainsController::CallStart);
    }

private:
    void BuildOne();
    void PadEmptyScenes();
};

}  // namespace game

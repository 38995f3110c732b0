// The terrain pool: builds one instance of every piece of every scene, one per fixed step, while the
// loading screen shows its progress, and keeps them for the life of the process.
#pragma once

#include <string>
#include <utility>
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
    // Substitutes the running track can never chain. With `showFront` pieces on screen while running
    // forward (one more on the bonus road), the piece at place i of a scene of N places can only be
    // replaced by an instance that is neither still on screen behind it nor due within the next
    // `showFront` chains (the places the search skips): one showFront to N - showFront places after
    // i, counting round the loop. Each problem names the piece set file, the piece and the field.
    std::vector<std::string> ValidateSubstitutes(int showFront, const std::vector<int>& bonusScenes) const;
    const fl::GameObject* FindTemplate(const std::string& code) const;
    // Adds the templates of `listPieceSets` to `listTypeTerrain`, remembering each one's file.
    void TakePieceSets();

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
    std::string Source(const fl::GameObject* tmpl) const;
    std::vector<std::pair<fl::AssetRef<fl::GameObject>, std::string>> templateFiles_;  // template, its file
};

}  // namespace game

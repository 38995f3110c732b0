// The track controller on the main camera: slides the shown pieces toward the runner, drops the
// one that has passed, chains the next piece of the scene in front, turns distance into score,
// raises the run speed in steps, switches scenes (normal, balloon landing, bonus road) and keeps
// the snapshot that lets the menu show the track where the last run ended.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class CreatePoolTerrainsController;
class TerrainInformationHandler;

class TerrainController : public fl::Component {
  public:
    int indexScenesNow = 0;
    std::vector<int> listIndexScenesNormal;
    std::vector<int> listIndexScenesBonus;
    int maxShowTerrainFront = 4;
    int maxShowTerrainBack = 4;
    int originMaxShowFront = 4;
    int originMaxShowBack = 4;
    int runFront = 1;
    std::vector<fl::Ref<fl::GameObject>> listShowTerrain;
    int runCodeTerrain = 0;
    float pointCodeTerrain = 0;
    std::string listCodeTerrain;
    float numEditSpeed = 0.75f;
    float pointBySpeed = 1.0f;
    float timeChangeSpeed = 3.0f;
    float stepSpeedMove = 0.001f;
    float speedGameStart = 0.78f;  // a run's first speed: pieces draw substitutes at their percentRan
    float destanShowMore = 15.0f;
    fl::AssetRef<fl::AudioClip> audioNewBest;  // the run's score passes the best
    fl::Ref<fl::GameObject> effectAvatar;
    fl::Ref<fl::GameObject> containEffectAvatar;
    fl::Ref<CreatePoolTerrainsController> poolTerrains;
    float oldSpeedGame = 1.0f;
    int oldIndexScenesNow = -1;
    // The normal scenes this run has streamed, in order: a new scene is one not yet among them.
    std::vector<int> listScenesVisited;
    float pointFirst = 0;
    float distanEffect = 3.0f;
    float speedEffect = 0.25f;
    double oldTimeEffect = 0;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    void ResetTerrain();
    // An online race: the next ResetTerrain starts the track at its first scene's first piece,
    // whatever the snapshot of the last run, and until the one after it the track's choices (the
    // substitute pieces, the scene after a balloon ride or a bonus road) come from a stream of
    // their own seeded with `seed`, so both racers meet the same pieces whatever each one does.
    void StartFreshWithSeed(std::uint32_t seed);
    // A track choice from lo up to but not including hi: the race's stream when one is seeded,
    // else the game's.
    int DrawChoice(int lo, int hi);
    void AddNewTerrain(bool handleSafe);
    void SetNewScene(int indexScene);
    void SetBonusScene();
    std::array<float, 4> GetPointRunTerrain();
    void GetListCodeTerrainNow();
    void UpdateSpeedMap();
    // A piece's chance of showing a substitute now: from its percentRan at the start speed to its
    // percentRanTop at the top speed, so the denser patterns come more often as the run speeds up.
    int SubstituteChance(const TerrainInformationHandler& info) const;
    void UpdateSpeedBack();
    // Shows the badge for a beaten target score (the picture stays the panel's, the text is given).
    void CreateEffectAvatar(const std::string& text);

    // The main scene's track controller (the registry's handle, set when it wakes); null when there is none.
    static TerrainController* Main();
    // The bonus-road banner in the play screen ("BONUS ROAD" in the current language); the type is
    // kept as the registry's oldTypeMessage.
    static void ShowMessageBonusRoad(int typeMessage);
    // The score as the play screen shows it: rounded, at least seven digits.
    static std::string FormatScore(float score);
    // The instances of the scene being streamed (empty when the pool has none for it).
    const std::vector<fl::Ref<fl::GameObject>>& SceneInstances();

    template <class V>
    void Visit(V& v) {
        v.Field("indexScenesNow", indexScenesNow);
        v.Field("listIndexScenesNormal", listIndexScenesNormal);
        v.Field("listIndexScenesBonus", listIndexScenesBonus);
        v.Field("maxShowTerrainFront", maxShowTerrainFront);
        v.Field("maxShowTerrainBack", maxShowTerrainBack);
        v.Field("numEditSpeed", numEditSpeed);
        v.Field("pointBySpeed", pointBySpeed);
        v.Field("timeChangeSpeed", timeChangeSpeed);
        v.Field("stepSpeedMove", stepSpeedMove);
        v.Field("speedGameStart", speedGameStart);
        v.Field("destanShowMore", destanShowMore);
        v.Field("effectAvatar", effectAvatar);
        v.Field("audioNewBest", audioNewBest);
        v.Field("containEffectAvatar", containEffectAvatar);
        v.Field("distanEffect", distanEffect);
        v.Field("speedEffect", speedEffect);
        v.Method("ResetTerrain", &TerrainController::ResetTerrain);
        v.Method("SetNewScene", &TerrainController::SetNewScene);
        v.Method("SetBonusScene", &TerrainController::SetBonusScene);
        v.Method("UpdateSpeedMap", &TerrainController::UpdateSpeedMap);
        v.Method("UpdateSpeedBack", &TerrainController::UpdateSpeedBack);
    }

  private:
    static TerrainInformationHandler* Info(const fl::Ref<fl::GameObject>& piece);
    CreatePoolTerrainsController* Pool();
    fl::GameObject* ChooseSubstitute(int i);
    void ReverseBonusRoad(bool handleSafe);
    void ClearShown();
    int DrawNewScene();
    void SlideGameOver();
    void DropPassedPiece();
    void ShowScore();
    float GroundNear() const;
    std::vector<fl::Ref<fl::GameObject>> noInstances_;
    std::optional<std::mt19937> choiceStream_;
    bool freshStart_ = false;
};

}  // namespace game

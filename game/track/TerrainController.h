// The track controller on the main camera: slides the shown pieces toward the runner, drops the
// one that has passed, chains the next piece of the scene in front, turns distance into score,
// raises the run speed in steps, switches scenes (normal, balloon landing, bonus road) and keeps
// the snapshot that lets the menu show the track where the last run ended.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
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
    // whatever the snapshot of the last run, and until the one after it everything the track puts
    // in front of the runner is drawn from `seed`: the substitute pieces and what stands on every
    // piece (keyed by the piece's place in the race's order of pieces), the sky lines of a flight
    // (keyed by where they stand along the race's track) and the scene after a balloon ride or a
    // bonus road (keyed by how many such choices came before). Both racers so meet the same track
    // whatever each one does.
    void StartFreshWithSeed(std::uint32_t seed);
    // A scene choice from lo up to but not including hi: the race's next one when a race is
    // seeded, else the game's.
    int DrawChoice(int lo, int hi);
    // The race's seed while a race's track runs.
    std::optional<std::uint32_t> RaceSeed() const { return raceSeed_; }
    // On a race's track running forward: how far along it (from its first piece's near end) world
    // z lies; nothing otherwise.
    std::optional<double> RaceDistanceAt(float z) const;
    // On a race's track: the speed a run has when it has come `length` units along it without
    // stumbles or boosts (the ramp of UpdateSpeedMap, seen by distance rather than by time).
    float RaceSpeedAt(double length) const;
    void AddNewTerrain(bool handleSafe);
    void SetNewScene(int indexScene);
    void SetBonusScene();
    std::array<float, 4> GetPointRunTerrain();
    void GetListCodeTerrainNow();
    void UpdateSpeedMap();
    // A piece's chance of showing a substitute now: from its percentRan at the start speed to its
    // percentRanTop at the top speed, so the denser patterns come more often as the run speeds up.
    int SubstituteChance(const TerrainInformationHandler& info) const;
    int SubstituteChance(const TerrainInformationHandler& info, float speed) const;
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
    fl::GameObject* ChooseSubstitute(int i, std::optional<std::uint64_t> raceKey);
    void ReverseBonusRoad(bool handleSafe);
    void ClearShown();
    int DrawNewScene();
    void SlideGameOver();
    void DropPassedPiece();
    void ShowScore();
    float GroundNear() const;
    std::vector<fl::Ref<fl::GameObject>> noInstances_;
    std::optional<std::uint32_t> raceSeed_;
    std::uint32_t racePieces_ = 0;      // pieces chained on the race's track so far
    std::uint32_t raceSceneDraws_ = 0;  // scene choices drawn on it so far
    double raceLength_ = 0;             // length of the pieces chained on it so far
    fl::Ref<fl::GameObject> raceLast_;  // the piece chained last on it, and where its near end lies
    double raceLastFrom_ = 0;
    bool freshStart_ = false;
};

}  // namespace game

// Chaining pieces, scene switches and the speed timers.
#include "game/track/TerrainController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/items/PlacementDraws.h"
#include "game/core/ModulesController.h"
#include "game/track/CreatePoolTerrainsController.h"
#include "game/track/TerrainInformationHandler.h"

namespace game {

using MC = ModulesController;

namespace {

// What the race's draws are keyed by, besides the seed: a piece and what stands on it, a scene choice.
constexpr std::uint64_t kRacePieces = 0x7069656365ULL;
constexpr std::uint64_t kRaceScenes = 0x7363656e65ULL;

std::vector<std::string> SplitCodes(const std::string& joined) {
    std::vector<std::string> codes;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find(';', start);
        if (end == std::string::npos) end = joined.size();
        codes.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return codes;
}

std::string JoinCodes(const std::vector<std::string>& codes, size_t from) {
    std::string out;
    for (size_t i = from; i < codes.size(); ++i) {
        if (i > from) out += ';';
        out += codes[i];
    }
    return out;
}

}  // namespace

TerrainController* TerrainController::Main() {
    return fl::ComponentOf<TerrainController>(MC::mainTrack);
}

void TerrainController::Awake() {
    MC::mainTrack = &gameObject();
    originMaxShowFront = maxShowTerrainFront;
    originMaxShowBack = maxShowTerrainBack;
}

void TerrainController::Start() {
    // Substitutes this track can never chain are content errors; the piece they would replace is
    // shown as it is.
    if (CreatePoolTerrainsController* pool = Pool())
        for (auto& problem : pool->ValidateSubstitutes(maxShowTerrainFront, listIndexScenesBonus))
            std::fprintf(stderr, "error: track: %s\n", problem.c_str());
}

// The pool comes from the loading scene through the registry; other components may ask the track
// for pieces before this one's Start has run.
CreatePoolTerrainsController* TerrainController::Pool() {
    if (!poolTerrains) poolTerrains = MC::poolTerrains;
    if (!poolTerrains)
        poolTerrains = fl::World::Current().FindObjectOfType<CreatePoolTerrainsController>(true);
    return poolTerrains.Get();
}

TerrainInformationHandler* TerrainController::Info(const fl::Ref<fl::GameObject>& piece) {
    return piece ? piece->GetComponent<TerrainInformationHandler>() : nullptr;
}

const std::vector<fl::Ref<fl::GameObject>>& TerrainController::SceneInstances() {
    CreatePoolTerrainsController* pool = Pool();
    if (!pool || indexScenesNow < 0 || indexScenesNow >= static_cast<int>(pool->listUseTerrain.size()))
        return noInstances_;
    return pool->listUseTerrain[indexScenesNow].listTerrain;
}

void TerrainController::AddNewTerrain(bool handleSafe) {
    const auto& scene = SceneInstances();
    const int n = static_cast<int>(scene.size());
    if (n == 0) return;
    if (runCodeTerrain >= n) {
        if (MC::useBonus) return;  // the bonus road ends with its scene
        runCodeTerrain = 0;
    }
    if (runCodeTerrain < 0) return ReverseBonusRoad(handleSafe);
    if (MC::gameGuide == "YES" && runCodeTerrain >= maxShowTerrainFront) runCodeTerrain = 0;

    const int i = runCodeTerrain;
    // On a race's track the piece's draws, and those of everything on it, are keyed by its place in
    // the race's order of pieces: nothing a runner does moves them.
    std::optional<std::uint64_t> raceKey;
    if (raceSeed_) raceKey = KeyedDraw::Mix(KeyedDraw::Mix(*raceSeed_, kRacePieces), racePieces_);
    fl::GameObject* chosen = scene[i].Get();
    if (runFront == 1)
        if (fl::GameObject* sub = ChooseSubstitute(i, raceKey)) chosen = sub;
    if (!chosen) return;
    TerrainInformationHandler* info = chosen->GetComponent<TerrainInformationHandler>();
    info->KeyContents(raceKey);
    if (raceSeed_) {
        ++racePieces_;
        raceLast_ = chosen;
        raceLastFrom_ = raceLength_;
        raceLength_ += info->lengthTerrain;
    }

    float z = pointCodeTerrain;
    if (!listShowTerrain.empty() && listShowTerrain.back()) {
        const fl::GameObject& last = *listShowTerrain.back();
        const TerrainInformationHandler* lastInfo = last.GetComponent<TerrainInformationHandler>();
        z = last.transform().position().z +
            runFront * (lastInfo->lengthTerrain / 2 + info->lengthTerrain / 2);
    }
    chosen->transform().SetPosition({0, 0, z});
    chosen->SetActive(true);
    info->Restart(handleSafe);
    listShowTerrain.emplace_back(chosen);
    runCodeTerrain += runFront;
}

fl::GameObject* TerrainController::ChooseSubstitute(int i, std::optional<std::uint64_t> raceKey) {
    const auto& scene = SceneInstances();
    const TerrainInformationHandler* info = Info(scene[i]);
    if (!info) return nullptr;
    const auto& ran = info->listTerrainRan;
    int k = -1;
    if (!listCodeTerrain.empty()) {
        std::vector<std::string> codes = SplitCodes(listCodeTerrain);
        if (!ran.empty()) {
            auto it = std::find(ran.begin(), ran.end(), codes.front());
            k = it == ran.end() ? -1 : static_cast<int>(it - ran.begin());
        }
        listCodeTerrain = JoinCodes(codes, 1);  // the first code is spent, matched or not
    } else if (raceKey) {
        // Both draws are the piece's whatever the chance: its density follows the distance run,
        // not the clock, so a runner held back or boosted meets the same pieces.
        const std::uint64_t own = KeyedDraw::Mix(*raceKey, 0);  // the piece's slot; its contents have the others
        const int r = KeyedDraw::Range(own, 0, 0, 100);
        const int pick = KeyedDraw::Range(own, 1, 0, static_cast<int>(ran.size()));
        if (r < SubstituteChance(*info, RaceSpeedAt(raceLength_)) && !ran.empty()) k = pick;
    } else if (fl::Random::Range(0, 100) < SubstituteChance(*info) && !ran.empty()) {
        k = fl::Random::Range(0, static_cast<int>(ran.size()));
    }
    if (k < 0) return nullptr;
    const int n = static_cast<int>(scene.size());
    auto matches = [&](int j) {
        const TerrainInformationHandler* other = Info(scene[j]);
        return other && !scene[j]->activeSelf() && other->codeTerrain == ran[k];
    };
    for (int j = 0; j < i; ++j)
        if (matches(j)) return scene[j].Get();
    for (int j = i + maxShowTerrainFront; j < n; ++j)
        if (matches(j)) return scene[j].Get();
    return nullptr;
}

void TerrainController::ReverseBonusRoad(bool handleSafe) {
    runCodeTerrain = static_cast<int>(listShowTerrain.size());
    std::reverse(listShowTerrain.begin(), listShowTerrain.end());
    CancelInvoke(&TerrainController::UpdateSpeedBack);
    MC::speedGame = oldSpeedGame;
    MC::startBonusRoad = true;
    runFront = 1;
    AddNewTerrain(handleSafe);
    ShowMessageBonusRoad(2);
}

void TerrainController::ClearShown() {
    for (auto& piece : listShowTerrain)
        if (piece) piece->SetActive(false);
    listShowTerrain.clear();
}

void TerrainController::ResetTerrain() {
    CancelInvoke(&TerrainController::UpdateSpeedMap);
    CancelInvoke(&TerrainController::UpdateSpeedBack);
    oldIndexScenesNow = -1;
    maxShowTerrainFront = originMaxShowFront;
    maxShowTerrainBack = originMaxShowBack;
    if (freshStart_) {
        freshStart_ = false;  // the race's draws stay seeded for this run
        racePieces_ = 0;
        raceSceneDraws_ = 0;
        raceLength_ = 0;
        indexScenesNow = 0;
        runCodeTerrain = 0;
        pointCodeTerrain = 0;
        listCodeTerrain.clear();
    } else {
        raceSeed_.reset();
        indexScenesNow = MC::indexTypeTerrain;
        runCodeTerrain = MC::indexRunTerrain;
        pointCodeTerrain = MC::pointRunTerrain;
        listCodeTerrain = MC::listCodeTerrain;
    }
    const bool normal = std::find(listIndexScenesNormal.begin(), listIndexScenesNormal.end(),
                                  indexScenesNow) != listIndexScenesNormal.end();
    if (!normal && !listIndexScenesNormal.empty()) {
        // A resume point on a scene this track does not run as a normal scene (stored with other
        // content) would leave the street empty: the first normal scene starts from its beginning.
        indexScenesNow = listIndexScenesNormal.front();
        runCodeTerrain = 0;
        pointCodeTerrain = 0;
        listCodeTerrain.clear();
        MC::pointHeroTerrain = 0;
    }
    runFront = 1;
    // Every reset starts a normal scene, with its distant skyline, even after a run left on the
    // bonus road (which hides it).
    if (MC::panelFakeCity) MC::panelFakeCity->SetActive(true);
    listScenesVisited.assign(1, indexScenesNow);
    ClearShown();
    for (int i = 0; i < maxShowTerrainFront; ++i) AddNewTerrain(i != 0);
    Invoke(&TerrainController::UpdateSpeedMap, timeChangeSpeed);
}

void TerrainController::StartFreshWithSeed(std::uint32_t seed) {
    raceSeed_ = seed;
    freshStart_ = true;
    MC::pointHeroTerrain = 0;  // the first piece's ground
}

int TerrainController::DrawChoice(int lo, int hi) {
    if (!raceSeed_) return fl::Random::Range(lo, hi);
    // The draws are plain integer arithmetic on the seed: both racers' games draw the same choices.
    return KeyedDraw::Range(KeyedDraw::Mix(*raceSeed_, kRaceScenes), raceSceneDraws_++, lo, hi);
}

std::optional<double> TerrainController::RaceDistanceAt(float z) const {
    if (!raceSeed_ || runFront != 1 || listShowTerrain.empty()) return std::nullopt;
    const fl::GameObject* last = listShowTerrain.back().Get();
    if (!last || last != raceLast_.Get()) return std::nullopt;
    const TerrainInformationHandler* info = last->GetComponent<TerrainInformationHandler>();
    if (!info) return std::nullopt;
    const float nearEnd = last->transform().position().z - info->lengthTerrain / 2;
    return raceLastFrom_ + static_cast<double>(z - nearEnd);
}

float TerrainController::RaceSpeedAt(double length) const {
    // The speed rises by stepSpeedMove every timeChangeSpeed seconds while the track moves
    // numEditSpeed units per second per unit of speed: v dv = (step / interval / numEditSpeed) dz.
    const double v0 = speedGameStart;
    if (timeChangeSpeed <= 0 || numEditSpeed <= 0) return speedGameStart;
    const double a = static_cast<double>(stepSpeedMove) / timeChangeSpeed;
    const double v = std::sqrt(v0 * v0 + 2 * a * std::max(length, 0.0) / numEditSpeed);
    return static_cast<float>(std::min(v, static_cast<double>(MC::maxSpeedGame)));
}

void TerrainController::SetNewScene(int indexScene) {
    if (MC::panelFakeCity) MC::panelFakeCity->SetActive(true);
    runFront = 1;
    maxShowTerrainFront = originMaxShowFront;
    maxShowTerrainBack = originMaxShowBack;
    ClearShown();
    int scene = indexScene;
    if (oldIndexScenesNow != -1) {
        scene = oldIndexScenesNow;
        oldIndexScenesNow = -1;
    }
    if (scene < 0) scene = DrawNewScene();
    indexScenesNow = scene;
    if (std::find(listScenesVisited.begin(), listScenesVisited.end(), scene) == listScenesVisited.end())
        listScenesVisited.push_back(scene);
    pointCodeTerrain = 0;
    listCodeTerrain.clear();
    for (int i = 0; i < maxShowTerrainFront; ++i) AddNewTerrain(true);
}

// A normal scene this run has not streamed yet; once it has been on all of them, any but the one
// being left. The scene being left when there is no other.
int TerrainController::DrawNewScene() {
    auto visited = [this](int s) {
        return std::find(listScenesVisited.begin(), listScenesVisited.end(), s) != listScenesVisited.end();
    };
    for (const bool freshOnly : {true, false}) {
        auto fits = [&](int s) { return s != indexScenesNow && !(freshOnly && visited(s)); };
        const int n = static_cast<int>(std::count_if(listIndexScenesNormal.begin(), listIndexScenesNormal.end(), fits));
        if (n == 0) continue;
        int k = DrawChoice(0, n);  // in a race, from its seed too
        for (int s : listIndexScenesNormal)
            if (fits(s) && k-- == 0) return s;
    }
    return listIndexScenesNormal.empty() ? indexScenesNow : listIndexScenesNormal.front();
}

void TerrainController::SetBonusScene() {
    if (MC::panelFakeCity) MC::panelFakeCity->SetActive(false);
    maxShowTerrainFront = originMaxShowFront + 1;
    maxShowTerrainBack = originMaxShowBack + 1;
    oldSpeedGame = MC::speedGame;
    MC::speedGame = 0;
    runFront = -1;
    ClearShown();
    oldIndexScenesNow = indexScenesNow;
    if (!listIndexScenesBonus.empty())
        indexScenesNow =
            listIndexScenesBonus[DrawChoice(0, static_cast<int>(listIndexScenesBonus.size()))];
    runCodeTerrain = static_cast<int>(SceneInstances().size()) - 1;
    pointCodeTerrain = 0;
    listCodeTerrain.clear();
    for (int i = 0; i < maxShowTerrainBack; ++i) AddNewTerrain(true);
    Invoke(&TerrainController::UpdateSpeedBack, MC::timeShowChest);
}

void TerrainController::UpdateSpeedMap() {
    if (MC::statusGame != StatusGame::play) {
        Invoke(&TerrainController::UpdateSpeedMap, timeChangeSpeed);
        return;
    }
    if (MC::speedGame > MC::maxSpeedGame) {
        MC::speedGame = MC::maxSpeedGame;
        return;
    }
    MC::speedGame += stepSpeedMove;
    Invoke(&TerrainController::UpdateSpeedMap, timeChangeSpeed);
}

int TerrainController::SubstituteChance(const TerrainInformationHandler& info) const {
    return SubstituteChance(info, MC::speedGame);
}

int TerrainController::SubstituteChance(const TerrainInformationHandler& info, float speed) const {
    const float range = MC::maxSpeedGame - speedGameStart;
    const float t = range > 0 ? std::clamp((speed - speedGameStart) / range, 0.0f, 1.0f) : 0.0f;
    return static_cast<int>(std::lround(static_cast<float>(info.percentRan) +
                                        static_cast<float>(info.percentRanTop - info.percentRan) * t));
}

void TerrainController::UpdateSpeedBack() {
    MC::speedGame += 0.75f;
    if (MC::speedGame < 10) Invoke(&TerrainController::UpdateSpeedBack, 0.25f);
}

}  // namespace game

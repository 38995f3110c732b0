// Building the terrain pool behind the loading bar.
#include "game/track/CreatePoolTerrainsController.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/World.h"
#include "game/track/TerrainInformationHandler.h"

namespace game {

// Fills the pool in small steps, so that loading can show progress. CallStart has to come first:
// it merges the piece sets into the templates, drops unknown codes and resets the counters.
// FixedUpdate then builds one piece per step until runTime reaches totalObject. Between steps
// indexI holds the scene and indexJ the code within it, while listTerrainNow gathers the scene's
// pieces until they move to listUseTerrain, which keeps the same scene indices as
// listSceneTerrain.
void CreatePoolTerrainsController::Awake() { fl::World::Current().DontDestroyOnLoad(&gameObject()); }

// The first template with a matching code wins, so a later duplicate is not found. Null slots and
// templates without a handler are passed over, which lets BuildOne use the handler of a found
// template unchecked.
const fl::GameObject* CreatePoolTerrainsController::FindTemplate(const std::string& code) const {
    for (auto& t : listTypeTerrain) {
        if (!t) continue;
        auto* info = t->GetComponent<TerrainInformationHandler>();
        if (info && info->codeTerrain == code) return t.get();
    }
    return nullptr;
}

std::vector<std::string> CreatePoolTerrainsController::Validate() const {
    std::vector<std::string> problems;
    for (size_t i = 0; i < listTypeTerrain.size(); ++i)
        if (!listTypeTerrain[i] || !listTypeTerrain[i]->GetComponent<TerrainInformationHandler>())
            problems.push_back("piece template " + std::to_string(i) + " has no TerrainInformationHandler");
    for (size_t s = 0; s < listSceneTerrain.size(); ++s)
        for (auto& code : listSceneTerrain[s].listTerrain)
            if (!FindTemplate(code))
                problems.push_back("scene " + std::to_string(s) + ": code '" + code + "' names no piece template");
    return problems;
}

// Only templates taken from piece sets have a file on record; for the others the message falls
// back to a general name.
std::string CreatePoolTerrainsController::Source(const fl::GameObject* tmpl) const {
    for (auto& [t, file] : templateFiles_)
        if (t.get() == tmpl) return file;
    return "piece template";
}

std::vector<std::string> CreatePoolTerrainsController::ValidateSubstitutes(int showFront,
                                                                           const std::vector<int>& bonusScenes) const {
    std::vector<std::string> problems;
    for (size_t s = 0; s < listSceneTerrain.size(); ++s) {
        const auto& codes = listSceneTerrain[s].listTerrain;
        const int n = static_cast<int>(codes.size());
        const bool bonus = std::find(bonusScenes.begin(), bonusScenes.end(), static_cast<int>(s)) != bonusScenes.end();
        // The bonus road has one more piece on screen, which narrows the allowed distances at both
        // ends.
        const int shown = showFront + (bonus ? 1 : 0);
        const std::string scene = "scene " + std::to_string(s);
        for (int i = 0; i < n; ++i) {
            const fl::GameObject* tmpl = FindTemplate(codes[i]);
            const auto* info = tmpl ? tmpl->GetComponent<TerrainInformationHandler>() : nullptr;
            if (!info) continue;
            for (const std::string& sub : info->listTerrainRan) {
                bool present = false, reachable = false;
                for (int j = 0; j < n; ++j) {
                    if (codes[j] != sub) continue;
                    present = true;
                    // Places from i forward to j round the loop; adding n keeps the result from
                    // going negative. With n = 10, i = 8 and j = 1 it is (-7 + 10) % 10 = 3. With
                    // shown = 3 the range is 3 to 7, so j is reachable; with shown = 4 it is 4 to
                    // 6, so it is not.
                    const int ahead = ((j - i) % n + n) % n;
                    reachable = reachable || (ahead >= shown && ahead <= n - shown);
                }
                if (reachable) continue;
                const std::string where =
                    Source(tmpl) + ": piece " + info->codeTerrain + ": listTerrainRan: '" + sub + "' ";
                if (!present)
                    problems.push_back(where + "is no piece of " + scene);
                else
                    problems.push_back(where + "can never stand in at place " + std::to_string(i) + " of " + scene +
                                       ": each '" + sub + "' there is fewer than " + std::to_string(shown) +
                                       " places away, so it is on screen or chained next");
            }
        }
    }
    return problems;
}

void CreatePoolTerrainsController::TakePieceSets() {
    for (auto& set : listPieceSets) {
        if (!set) continue;
        for (auto& t : set->templates) {
            listTypeTerrain.push_back(t);
            templateFiles_.emplace_back(t, set->file);
        }
    }
    // Emptied so that another CallStart does not add the same templates again.
    listPieceSets.clear();
}

void CreatePoolTerrainsController::CallStart() {
    // Comes before the check, or codes that name a piece set's template would be refused as
    // unknown.
    TakePieceSets();
    // Scene data with a code that names no template would file an empty slot; such codes are
    // refused here, each reported once, so every scene's instances line up with its codes.
    for (auto& problem : Validate()) std::fprintf(stderr, "error: terrain pool: %s\n", problem.c_str());
    for (auto& scene : listSceneTerrain)
        std::erase_if(scene.listTerrain, [this](const std::string& c) { return !FindTemplate(c); });
    indexI = 0;
    indexJ = 0;
    runTime = 0;
    totalObject = 0;
    // Only the lists are emptied here; totalObject is summed after the refused codes are gone, so
    // it matches what BuildOne can build.
    listTerrainNow.clear();
    listUseTerrain.clear();
    for (auto& scene : listSceneTerrain) totalObject += static_cast<int>(scene.listTerrain.size());
    mesStart = true;
    // When no codes are left, FixedUpdate never calls BuildOne, so the empty scenes get their
    // entries here.
    PadEmptyScenes();
}

float CreatePoolTerrainsController::GetPercent() const {
    if (!mesStart) return 0;
    // Nothing to build counts as finished, and the division by zero is avoided.
    if (totalObject == 0) return 1;
    return static_cast<float>(runTime) / static_cast<float>(totalObject);
}

void CreatePoolTerrainsController::FixedUpdate() {
    if (mesStart && runTime < totalObject) BuildOne();
}

void CreatePoolTerrainsController::BuildOne() {
    // Skip scenes left empty by refused codes.
    while (indexI < static_cast<int>(listSceneTerrain.size()) && listSceneTerrain[indexI].listTerrain.empty()) {
        // An empty entry keeps the later scenes at their own index.
        listUseTerrain.emplace_back();
        ++indexI;
    }
    if (indexI >= static_cast<int>(listSceneTerrain.size())) return;
    const auto& codes = listSceneTerrain[indexI].listTerrain;
    // Not null, since CallStart removed the codes without a template.
    const fl::GameObject* tmpl = FindTemplate(codes[indexJ]);
    fl::GameObject* piece = fl::World::Current().Instantiate(*tmpl, &gameObject());
    piece->GetComponent<TerrainInformationHandler>()->GetStart();
    piece->SetActive(false);
    listTerrainNow.emplace_back(piece);
    ++runTime;
    ++indexJ;
    if (indexJ >= static_cast<int>(codes.size())) {
        listUseTerrain.emplace_back(std::move(listTerrainNow));
        listTerrainNow.clear();
        ++indexI;
        indexJ = 0;
    }
    // BuildOne skips empty scenes only on the way to another piece, so those after the last piece
    // are filled in here.
    PadEmptyScenes();
}

void CreatePoolTerrainsController::PadEmptyScenes() {
    if (runTime < totalObject) return;
    while (listUseTerrain.size() < listSceneTerrain.size()) listUseTerrain.emplace_back();
}

}  // namespace game

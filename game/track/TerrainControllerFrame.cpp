// The per-frame driver of the track: game-over slide, movement, dropping, score; and the snapshot.
#include <cstdio>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameTypes.h"
#include "game/core/ModulesController.h"
#include "game/language/AllLanguagesManager.h"
#include "game/track/TerrainController.h"
#include "game/track/TerrainInformationHandler.h"
#include "game/track/TrackHooks.h"

namespace game {

using MC = ModulesController;

// Moves the chained pieces along z, swaps a passed piece for a new one and turns the distance
// covered into score. LateUpdate drives it: after game over it runs the slide until its flag is
// set, and in play it moves the pieces, lets DropPassedPiece recycle one, then adds points and
// refreshes the labels. GetPointRunTerrain stands apart from that loop and describes the chain as
// four numbers, plus the codes left in listCodeTerrain.
std::string TerrainController::FormatScore(float score) {
    std::string digits = std::to_string(RoundHalfEven(score));
    // Short numbers are padded to seven characters, so 1234 becomes 0001234; longer ones are kept
    // whole.
    if (digits.size() < 7) digits.insert(0, 7 - digits.size(), '0');
    return digits;
}

void TerrainController::SlideGameOver() {
    if (listShowTerrain.empty() || !listShowTerrain.front()) return;
    // The front piece's z is noted on the first call, as the end of the slide is measured from it;
    // getPointFirst must be cleared before another slide can take a new start.
    if (!MC::getPointFirst) {
        MC::getPointFirst = true;
        pointFirst = listShowTerrain.front()->transform().position().z;
    }
    for (auto& piece : listShowTerrain)
        if (piece) piece->transform().Translate({0, 0, speedEffect});
    if (listShowTerrain.front()->transform().position().z > pointFirst + distanEffect)
        MC::runGameOverEffect = true;
}

void TerrainController::DropPassedPiece() {
    if (runFront == 1) {
        fl::GameObject* first = listShowTerrain.front().Get();
        const TerrainInformationHandler* info = Info(listShowTerrain.front());
        // With a length of 20 and destanShowMore of 5, the front piece goes once its z is -15 or
        // less. The caller has to make sure the list isn't empty, and one call drops at most one
        // piece.
        if (first && info && first->transform().position().z <= -(info->lengthTerrain / 2 + destanShowMore)) {
            first->SetActive(false);
            listShowTerrain.erase(listShowTerrain.begin());
            AddNewTerrain(true);
        }
    } else {
        fl::GameObject* last = listShowTerrain.back().Get();
        if (last && last->transform().position().z >= -destanShowMore) {
            if (listShowTerrain.front()) listShowTerrain.front()->SetActive(false);
            listShowTerrain.erase(listShowTerrain.begin());
            AddNewTerrain(true);
        }
    }
}

void TerrainController::LateUpdate() {
    if (MC::statusGame == StatusGame::over && !MC::runGameOverEffect) SlideGameOver();
    if (MC::statusGame != StatusGame::play && MC::statusGame != StatusGame::bonusEffect) return;
    if (MC::panelBGEffectBonus && MC::panelBGEffectBonus->activeInHierarchy() && !MC::runAffterDownBonus)
        return;
    if (listShowTerrain.empty()) return;

    const float d = numEditSpeed * MC::speedGame * MC::speedAddMoreUse * fl::Time::deltaTime();
    // runFront is the direction: 1 carries the pieces towards negative z, -1 the other way.
    for (auto& piece : listShowTerrain)
        if (piece) piece->transform().Translate({0, 0, -d * static_cast<float>(runFront)});
    DropPassedPiece();
    if (listShowTerrain.empty()) return;

    if (MC::gameGuide == "YES" || runFront == -1) return;
    // Points follow the distance moved, so the frame rate doesn't set the total: d 0.5,
    // pointBySpeed 2 and multiplier 3 add 3.
    MC::scorePlayer += d * pointBySpeed * static_cast<float>(MC::xPointPlayer);
    ShowScore();
}

void TerrainController::ShowScore() {
    MC::SetText(MC::textScorePlay, FormatScore(MC::scorePlayer));
    if (!MC::panelHighScoreNow || !MC::panelHighScoreNow->activeInHierarchy()) return;
    if (MC::scorePlayer < MC::totalScoreNow) {
        MC::SetText(MC::textHighScore, std::to_string(RoundHalfEven(MC::totalScoreNow - MC::scorePlayer)));
        return;
    }
    CreateEffectAvatar(AllLanguagesManager::Get("playHighScore"));
    MC::PlayAudioClipFree(audioNewBest, false);
    // Switching the panel off makes the check above return from now on, so the celebration isn't
    // repeated every frame.
    MC::panelHighScoreNow->SetActive(false);
}

void TerrainController::CreateEffectAvatar(const std::string& text) {
    const double now = fl::Time::time();
    // Calls closer than 0.2 to the last accepted one are dropped; 0 means none has been accepted
    // yet.
    if (oldTimeEffect != 0 && now - oldTimeEffect < 0.2) return;
    oldTimeEffect = now;
    if (!effectAvatar || !containEffectAvatar) return;
    fl::World& world = fl::World::Current();
    fl::GameObject* badge = world.Instantiate(*effectAvatar, containEffectAvatar.Get());
    badge->transform().SetLocal({0, 0, 0}, fl::Quat(1, 0, 0, 0), badge->transform().localScale());
    MC::SetPlaceInParent(*badge, {0, 0, 0});  // a UI badge is placed by its rectangle
    badge->SetActive(true);                   // the template is kept switched off in the scene
    fl::GameObject* avatar = badge->FindChild("Avatar");
    fl::GameObject* panelAvatar =
        MC::panelHighScoreNow ? MC::panelHighScoreNow->FindChild("Avatar") : nullptr;
    if (avatar && panelAvatar) {
        auto* to = avatar->GetComponent<fl::ui::Image>();
        auto* from = panelAvatar->GetComponent<fl::ui::Image>();
        if (to && from) to->sprite = from->sprite;
    }
    if (fl::GameObject* label = badge->FindChild("TextHighScore"))
        if (auto* t = label->GetComponent<fl::ui::Text>()) t->text = text;
    world.Destroy(badge, 1.0f);
}

// The ground under the runner, as the runner's own probe finds it (0 without a runner).
float TerrainController::GroundNear() const {
    return TrackHooks::groundUnderRunner ? TrackHooks::groundUnderRunner() : 0.0f;
}

void TerrainController::GetListCodeTerrainNow() {
    for (auto& piece : listShowTerrain) {
        const TerrainInformationHandler* info = Info(piece);
        if (!info) continue;
        // Appends without clearing, so the caller empties listCodeTerrain first; codes A00 and A01
        // give A00;A01.
        if (!listCodeTerrain.empty()) listCodeTerrain += ';';
        listCodeTerrain += info->codeTerrain;
    }
}

std::array<float, 4> TerrainController::GetPointRunTerrain() {
    const bool normal = std::find(listIndexScenesNormal.begin(), listIndexScenesNormal.end(),
                                  indexScenesNow) != listIndexScenesNormal.end();
    if (!normal) return {0, 0, 0, 0};
    listCodeTerrain.clear();
    const float scene = static_cast<float>(indexScenesNow);
    // A negative index wraps round: runCodeTerrain 2 with maxShowTerrainFront 5 gives -3, which
    // becomes 17 with 20 instances, or 2 in the guide.
    int idx = runCodeTerrain - maxShowTerrainFront;
    if (idx < 0)
        idx += MC::gameGuide == "YES" ? maxShowTerrainFront : static_cast<int>(SceneInstances().size());
    const float g = GroundNear();

    if (listShowTerrain.size() >= 2) {
        const TerrainInformationHandler* first = Info(listShowTerrain[0]);
        const TerrainInformationHandler* second = Info(listShowTerrain[1]);
        const float secondZ = listShowTerrain[1] ? listShowTerrain[1]->transform().position().z : 0.0f;
        const bool firstOk = first && first->supportMenu;
        const bool secondOk = second && second->supportMenu;
        // The exact position is given up when the front piece lacks menu support, or when the
        // second piece lacks it and is already near.
        if (!firstOk || (!secondOk && second && secondZ < second->lengthTerrain / 2 + destanShowMore)) {
            if (firstOk) {
                GetListCodeTerrainNow();
                return {scene, static_cast<float>(idx), 0, 0};
            }
            const auto& instances = SceneInstances();
            // Searches backwards for the nearest earlier piece with menu support, without
            // wrapping; listCodeTerrain stays empty, and -1 means none was found.
            for (int j = idx - 1; j >= 0; --j) {
                const TerrainInformationHandler* info = Info(instances[j]);
                if (info && info->supportMenu) return {scene, static_cast<float>(j), 0, 0};
            }
            return {scene, -1, 0, 0};
        }
    }
    if (listShowTerrain.empty() || !listShowTerrain.front()) return {scene, static_cast<float>(idx), 0, g};
    GetListCodeTerrainNow();
    return {scene, static_cast<float>(idx), listShowTerrain.front()->transform().position().z, g};
}

}  // namespace game

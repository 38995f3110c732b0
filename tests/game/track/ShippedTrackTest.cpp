// The track in the shipped game, in-process: the menu rebuilds the track where the last run ended,
// a scene change starts another normal scene (one the run has not been on first), a tunnel's roof locks the head start and lowers the
// camera while the runner is under it, and the police car stands on the street and goes with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/camera/CameraControllerScript.h"
#include "game/flow/ButtonItemBuyHandler.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/persistence/SaveLoadDataController.h"
#include "game/track/CreatePoolTerrainsController.h"
#include "game/track/TerrainController.h"
#include "game/track/TerrainInformationHandler.h"
#include "tests/support/ShippedGame.h"

namespace game::test {
namespace {

using MC = ModulesController;

// The data folder as a returning player leaves it whose last run ended on `scene` with sequence
// index `index` first on screen, its centre at `z`, showing the pieces `codes`.
void SeedResumePoint(const std::filesystem::path& data, int scene, int index, float z,
                     const std::string& codes) {
    std::filesystem::create_directories(data);
    fl::DataFolder::SetDataDir(data);
    SaveLoadDataController::UseDeviceKey();
    fl::PlayerPrefs::SetInt("SaveVersionCode", MC::versionCode);  // the stored layout is current
    ModulesControllerSave::UpdateIndexRunTerrain({static_cast<float>(scene), static_cast<float>(index), z, 0},
                                                 codes);
    fl::PlayerPrefs::Save();
    fl::PlayerPrefs::Close();
    fl::DataFolder::SetDataDir({});
}

struct ShippedTrackTest : ShippedGameTest {
    TerrainController* track = nullptr;

    // Launches and lets the main scene's components start, which puts the menu's track up.
    void LaunchToMenu() {
        ASSERT_TRUE(game.Launch());
        game.Run(0.2);
        track = game.world->FindObjectOfType<TerrainController>();
        ASSERT_NE(track, nullptr);
        ASSERT_FALSE(track->listShowTerrain.empty());
    }
    static const TerrainInformationHandler* Info(const fl::Ref<fl::GameObject>& piece) {
        return piece->GetComponent<TerrainInformationHandler>();
    }
    // Whether every shown piece is one of the built instances of `scene`.
    bool ShowsOnlyScene(int scene) const {
        const auto& instances = MC::poolTerrains->listUseTerrain.at(scene).listTerrain;
        return std::all_of(track->listShowTerrain.begin(), track->listShowTerrain.end(), [&](auto& shown) {
            return std::find(instances.begin(), instances.end(), shown) != instances.end();
        });
    }
};

TEST_F(ShippedTrackTest, TheMenuRebuildsTheTrackOfTheSceneTheLastRunEndedIn) {
    SeedResumePoint(game.dir.path, 1, 3, -7.5f, "Y08;Y04;Y05;Y06;Y07");  // the rail yard, one piece stood in
    ASSERT_NO_FATAL_FAILURE(LaunchToMenu());
    EXPECT_EQ(track->indexScenesNow, 1);
    std::vector<std::string> codes;
    for (auto& piece : track->listShowTerrain) codes.push_back(Info(piece)->codeTerrain);
    EXPECT_EQ(codes, (std::vector<std::string>{"Y08", "Y04", "Y05", "Y06", "Y07"}));
    EXPECT_NEAR(track->listShowTerrain.front()->transform().position().z, -7.5f, 1e-3);
    EXPECT_TRUE(ShowsOnlyScene(1));
}

TEST_F(ShippedTrackTest, AResumePointOnASceneThisTrackHasNoMoreStartsTheFirstNormalScene) {
    // Stored by an older content with more scenes, or by the bonus road: no normal scene here.
    for (int stale : {7, 2}) {
        SCOPED_TRACE(stale);
        SeedResumePoint(game.dir.path, stale, 4, 12, "");
        ASSERT_NO_FATAL_FAILURE(LaunchToMenu());
        EXPECT_EQ(track->indexScenesNow, track->listIndexScenesNormal.front());
        EXPECT_EQ(track->listShowTerrain.size(), static_cast<size_t>(track->maxShowTerrainFront));
        EXPECT_TRUE(ShowsOnlyScene(track->listIndexScenesNormal.front()));
        EXPECT_NEAR(track->listShowTerrain.front()->transform().position().z, 0, 1e-3)
            << "the scene starts from its beginning under the runner";
        game.Stop();
    }
}

TEST_F(ShippedTrackTest, ANewSceneIsAnotherNormalSceneAtTheSameSequencePlace) {
    ASSERT_NO_FATAL_FAILURE(LaunchToMenu());
    fl::GameObject* backdrop = MC::panelFakeCity.Get();
    ASSERT_NE(backdrop, nullptr) << "the distant skyline";
    backdrop->SetActive(false);
    ASSERT_EQ(track->indexScenesNow, 0);
    const int shown = track->maxShowTerrainFront;
    const auto left = track->listShowTerrain;
    const int sequence = track->runCodeTerrain;

    track->SetNewScene(-1);
    EXPECT_TRUE(backdrop->activeSelf());
    const auto& normal = track->listIndexScenesNormal;
    EXPECT_NE(track->indexScenesNow, 0) << "the draw never lands on the scene being left";
    EXPECT_NE(std::find(normal.begin(), normal.end(), track->indexScenesNow), normal.end())
        << "it is a normal scene";
    EXPECT_TRUE(ShowsOnlyScene(track->indexScenesNow));
    EXPECT_EQ(track->listShowTerrain.size(), static_cast<size_t>(shown));
    EXPECT_NEAR(track->listShowTerrain.front()->transform().position().z, 0, 1e-3);
    for (auto& piece : left) EXPECT_FALSE(piece->activeSelf()) << "the old scene's pieces are gone";
    EXPECT_EQ(track->runCodeTerrain, sequence + shown) << "the sequence goes on where it was";
    game.Run(0.2);  // the spread resets of the new pieces
    for (int i = 0; i < 6; ++i) {
        const int from = track->indexScenesNow;
        track->SetNewScene(-1);
        EXPECT_NE(track->indexScenesNow, from);
    }

    // After the bonus road the scene left for it comes back, whatever is asked for.
    const int before = track->indexScenesNow;
    MC::useBonus = true;
    track->SetBonusScene();
    EXPECT_EQ(track->indexScenesNow, track->listIndexScenesBonus.front());
    EXPECT_FALSE(backdrop->activeSelf()) << "no city skyline behind the bonus road";
    track->SetNewScene(-1);
    MC::useBonus = false;
    EXPECT_TRUE(backdrop->activeSelf());
    EXPECT_EQ(track->indexScenesNow, before);
    EXPECT_EQ(track->oldIndexScenesNow, -1);
    EXPECT_EQ(track->runFront, 1);
    EXPECT_TRUE(ShowsOnlyScene(before));

    // Past the end of the shorter harbour the new scene starts from its first piece.
    track->SetNewScene(0);
    ASSERT_GT(MC::poolTerrains->listUseTerrain[0].listTerrain.size(), MC::poolTerrains->listUseTerrain[3].listTerrain.size());
    track->runCodeTerrain = static_cast<int>(MC::poolTerrains->listUseTerrain[0].listTerrain.size()) - 1;  // the city's last piece
    track->SetNewScene(3);
    EXPECT_EQ(track->listShowTerrain.front(), MC::poolTerrains->listUseTerrain[3].listTerrain[0]);
}

TEST_F(ShippedTrackTest, TheDistantSkylineStandsBehindTheStreetsAndNotBehindTheBonusRoad) {
    ASSERT_NO_FATAL_FAILURE(LaunchToMenu());
    fl::GameObject* skyline = MC::panelFakeCity.Get();
    ASSERT_NE(skyline, nullptr);
    EXPECT_TRUE(skyline->activeInHierarchy()) << "behind the menu's street";
    std::vector<fl::MeshRenderer*> towers;
    skyline->GetComponentsInChildren(towers);
    ASSERT_FALSE(towers.empty());
    for (const fl::MeshRenderer* tower : towers) {
        const fl::Bounds b = tower->worldBounds();
        EXPECT_GT(b.min().z, 200) << "far beyond the pieces' own buildings";
        EXPECT_LT(b.max().z, 260) << "inside the camera's reach";
    }
    ASSERT_TRUE(game.StartRun());
    MC::useBonus = true;
    track->SetBonusScene();
    EXPECT_FALSE(skyline->activeSelf());
    // A run left from the bonus road: the next run's street has its skyline again.
    MC::useBonus = false;
    MC::statusGame = StatusGame::menu;
    track->ResetTerrain();
    EXPECT_TRUE(skyline->activeSelf());
}

TEST_F(ShippedTrackTest, TwoSceneChangesInARunVisitEveryNormalScene) {
    ASSERT_NO_FATAL_FAILURE(LaunchToMenu());
    const auto& normal = track->listIndexScenesNormal;
    ASSERT_EQ(normal.size(), 3u) << "the city, the rail yard and the harbour";
    // Whatever the draws, each change of a run goes to a scene it has not been on while there is one.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        fl::Random::Seed(seed);
        track->ResetTerrain();  // a new run, on the city
        const int start = track->indexScenesNow;
        std::vector<int> seen{start};
        for (int change = 0; change < 2; ++change) {
            if (change == 1) {
                // The bonus road in between brings back the scene it left: no new scene of its own.
                MC::useBonus = true;
                track->SetBonusScene();
                track->SetNewScene(-1);
                MC::useBonus = false;
                EXPECT_EQ(track->indexScenesNow, seen.back());
            }
            track->SetNewScene(-1);
            EXPECT_EQ(std::find(seen.begin(), seen.end(), track->indexScenesNow), seen.end())
                << "scene " << track->indexScenesNow << " again after " << seen.size() << " scenes";
            seen.push_back(track->indexScenesNow);
        }
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (std::vector<int>{0, 1, 3}));
        // All seen: the next change goes to one of the other two.
        const int last = track->indexScenesNow;
        track->SetNewScene(-1);
        EXPECT_NE(track->indexScenesNow, last);
        EXPECT_TRUE(ShowsOnlyScene(track->indexScenesNow));
    }
}

TEST_F(ShippedTrackTest, OutInTheOpenNoBuyButtonShowsAPadlock) {
    game.Store([] {
        MC::totalHeadStart = 2;
        MC::totalScoreBooster = 2;
        ModulesControllerSave::SaveHeadStart();
        ModulesControllerSave::SaveScoreBooster();
    });
    ASSERT_NO_FATAL_FAILURE(LaunchToMenu());
    ASSERT_TRUE(game.StartRun());
    game.Run(0.5);
    ASSERT_TRUE(MC::allowUseHoverbike);
    for (const char* code : {"headStart", "scoreBooster"}) {
        SCOPED_TRACE(code);
        fl::GameObject* button = MC::containButtonBuy->FindChild(code);
        ASSERT_NE(button, nullptr);
        fl::GameObject* lock = button->FindChild("IconLock");
        ASSERT_NE(lock, nullptr);
        EXPECT_FALSE(lock->GetComponent<fl::ui::Image>()->enabled());
        EXPECT_FALSE(lock->FindChild("Lock")->activeSelf());
    }
}

TEST_F(ShippedTrackTest, UnderATunnelRoofTheHeadStartIsLockedAndTheCameraStaysLow) {
    SeedResumePoint(game.dir.path, 0, 15, 24, "C13;C00;C01;C02;C03");  // the city tunnel (its last piece), its near end behind
    ASSERT_NO_FATAL_FAILURE(LaunchToMenu());
    ASSERT_EQ(Info(track->listShowTerrain.front())->codeTerrain, "C13");
    fl::GameObject* tunnel = track->listShowTerrain.front().Get();
    fl::GameObject* roof = tunnel->FindChild("Tunnel/TunnelRoof");
    ASSERT_NE(roof, nullptr);
    ASSERT_GT(MC::totalHeadStart, 0);
    ASSERT_TRUE(game.StartRun());
    auto* camera = game.world->FindObjectOfType<CameraControllerScript>();
    ASSERT_NE(camera, nullptr);
    fl::GameObject* runner = MC::mainCharacter.Get();
    fl::GameObject* headStart = MC::containButtonBuy->FindChild("headStart");
    ASSERT_NE(headStart, nullptr);
    auto lockShown = [&] {
        return headStart->FindChild("IconLock")->GetComponent<fl::ui::Image>()->enabled();
    };
    auto cameraAboveRunner = [&] {
        return camera->transform().position().y - runner->transform().position().y;
    };
    auto underRoof = [&] {
        const float z = tunnel->transform().position().z, half = roof->transform().localScale().z / 2;
        return z - half < 0 && z + half > 0;
    };

    game.Run(1.2);  // more than two ceiling checks, and the camera settles
    ASSERT_TRUE(underRoof());
    EXPECT_FALSE(MC::allowUseHoverbike) << "the roof overhead locks the head start";
    EXPECT_TRUE(lockShown());
    const int headStarts = MC::totalHeadStart;
    headStart->GetComponent<ButtonItemBuyHandler>()->ClickButton();
    EXPECT_EQ(MC::totalHeadStart, headStarts) << "a locked head start is not spent";
    EXPECT_FALSE(MC::useCable);
    const float h = runner->transform().position().y;
    // Low as the roof adaptation puts it, and at least a little under the roof itself, which would
    // hide the runner from above.
    const float adapted = camera->deltaPoint.y - (h - camera->heightBasic) / camera->numConver;
    const float underTheRoof = roof->GetComponent<fl::Collider>()->bounds().min().y - 1.2f - h;
    EXPECT_NEAR(cameraAboveRunner(), std::min(adapted, underTheRoof), 0.02f)
        << "under the roof the camera keeps low";

    ASSERT_TRUE(game.RunUntil([&] { return !underRoof(); }, 5));
    game.Run(2.0);  // the camera, far behind the runner, is out of the tunnel too
    EXPECT_TRUE(MC::allowUseHoverbike) << "out in the open the head start is free again";
    EXPECT_FALSE(lockShown());
    EXPECT_NEAR(cameraAboveRunner(), camera->deltaPoint.y, 0.02f) << "and the camera is back at its height";
}

TEST_F(ShippedTrackTest, ThePoliceCarStandsOnTheFirstPieceAndGoesWithTheStreet) {
    ASSERT_NO_FATAL_FAILURE(LaunchToMenu());
    PageMainGameController* page = game.Page();
    fl::GameObject* car = page->carPolice.Get();
    ASSERT_NE(car, nullptr);
    fl::GameObject* first = track->listShowTerrain.front().Get();
    EXPECT_EQ(car->parent(), first) << "the car belongs to the street under it";
    const fl::Vec3 expected = page->pointPoliceCar + fl::Vec3(0, MC::pointHeroTerrain, 0);
    const fl::Vec3 at = car->transform().position();
    EXPECT_NEAR(at.x, expected.x, 1e-3);
    EXPECT_NEAR(at.y, expected.y, 1e-3);
    EXPECT_NEAR(at.z, expected.z, 1e-3);

    const float gap = at.z - first->transform().position().z;
    ASSERT_TRUE(game.StartRun());
    game.Run(0.4);
    ASSERT_EQ(track->listShowTerrain.front().Get(), first);
    EXPECT_LT(car->transform().position().z, expected.z) << "the street carries the car back";
    EXPECT_NEAR(car->transform().position().z - first->transform().position().z, gap, 1e-3);
}

}  // namespace
}  // namespace game::test

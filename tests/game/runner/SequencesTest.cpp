// The balloon ride and the bonus road in the shipped game, on the shipped pieces that carry them:
// the balloon taken mid lane change, during a trampoline flight and on the board, each climbing,
// swapping the city below, falling and landing back in play; the bonus road taken with every
// power-up running and ended by a reward box or by a crash, dropping the runner onto the city again
// in the middle lane at street height with the chaser back only when he was near; and a run left
// from the bonus road that starts again on a normal street.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/anim/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/autopilot/FramingWatch.h"
#include "game/camera/CameraControllerScript.h"
#include "game/camera/ChangeHeightFog.h"
#include "game/chaser/EnemyControllerScript.h"
#include "game/items/ItemInformationHolder.h"
#include "game/items/PlaySparksSkis.h"
#include "game/track/BarrierControllerScript.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/persistence/SaveLoadDataController.h"
#include "game/track/CreatePoolTerrainsController.h"
#include "game/track/TerrainController.h"
#include "game/track/TerrainInformationHandler.h"
#include "tests/support/ShippedGame.h"

namespace game::test {
namespace {

using MC = ModulesController;

// The data folder of a returning player whose last run ended on `scene` with the piece at sequence
// place `index` first on screen, its centre at `z`.
void SeedResumePoint(const std::filesystem::path& data, int scene, int index, float z) {
    std::filesystem::create_directories(data);
    fl::DataFolder::SetDataDir(data);
    SaveLoadDataController::UseDeviceKey();
    fl::PlayerPrefs::SetInt("SaveVersionCode", MC::versionCode);
    ModulesControllerSave::UpdateIndexRunTerrain({static_cast<float>(scene), static_cast<float>(index), z, 0}, "");
    fl::PlayerPrefs::Save();
    fl::PlayerPrefs::Close();
    fl::DataFolder::SetDataDir({});
}

struct SequencesTest : ShippedGameTest {
    TerrainController* track = nullptr;
    HeroControllerScript* hero = nullptr;

    // The run starts with the shipped city piece `code` first on screen, its centre `z` ahead.
    void StartOn(const char* code, float z) {
        // The sequence place of the piece in the city, read from the shipped loading scene's pool.
        ASSERT_TRUE(game.Launch());
        int place = -1;
        const auto& codes = MC::poolTerrains->listSceneTerrain.at(0).listTerrain;
        for (size_t i = 0; i < codes.size(); ++i)
            if (codes[i] == code) place = static_cast<int>(i);
        ASSERT_GE(place, 0) << code << " is no city piece";
        game.Stop();
        SeedResumePoint(game.dir.path, 0, place, z);
        ASSERT_TRUE(game.Launch());
        game.Run(0.2);
        track = game.world->FindObjectOfType<TerrainController>();
        ASSERT_NE(track, nullptr);
        ASSERT_EQ(track->listShowTerrain.front()->GetComponent<TerrainInformationHandler>()->codeTerrain, code);
        ASSERT_TRUE(game.StartRun());
        hero = game.Hero();
        ASSERT_NE(hero, nullptr);
    }

    // The first item of `kind` on the shown pieces, made to show whatever its own roll said (its
    // chance is below 100 on the shipped piece).
    fl::GameObject* Shown(TypeItems kind) {
        for (auto& piece : track->listShowTerrain) {
            std::vector<ItemInformationHolder*> items;
            piece->GetComponentsInChildren(items, true);
            for (ItemInformationHolder* item : items)
                if (item->typeItem == kind) {
                    item->percentShow = 100;
                    if (!item->gameObject().activeSelf()) {
                        item->gameObject().SetActive(true);
                        item->CallStart();
                    }
                    return &item->gameObject();
                }
        }
        return nullptr;
    }

    // Frames in which the camera lost the runner off the screen's edge (or under the HUD).
    long OffscreenFrames() const {
        const FramingWatch* watch = game.world->GetSystem<FramingWatch>();
        return watch ? watch->runnerOffscreenFrames : -1;
    }
    // A wide screen: the one that shows least above and below the runner.
    void Landscape() {
        game.config.virtualWidth = 1280;
        game.config.virtualHeight = 720;
    }

    fl::Vec3 Position() const { return MC::mainCharacter->transform().position(); }
    // On the street again after a drop: no rise or fall under way, at street height.
    bool Landed() const {
        return !hero->mesStartJump && !hero->checkFalling && std::abs(Position().y) < 0.3f;
    }
    bool RunnerShown() const {
        for (auto& child : MC::mainCharacter->children())
            if (child->name() == "Model" && !child->activeSelf()) return false;
        return true;
    }
    bool ChaserShown() const {
        fl::GameObject* chaser = game.Page()->createEnemyLeft.Get();
        return chaser && !chaser->children().empty() && chaser->children().front()->activeSelf();
    }
    // Runs until the item has come within `distance` of the runner, then calls `act`.
    bool Approach(fl::GameObject* item, float distance, const std::function<void()>& act) {
        fl::Ref<fl::GameObject> held = item;
        const bool near = game.RunUntil(
            [&] {
                return !held || !held->activeSelf() || held->transform().position().z < distance ||
                       MC::statusGame != StatusGame::play;
            },
            10);
        if (act) act();
        return near;
    }
};

TEST_F(SequencesTest, TheBalloonLiftsTheRunnerSwapsTheCityAndLandsItBackInPlay) {
    struct Case {
        const char* name;
        std::function<void(HeroControllerScript&)> before;  // once the run is under way
        float at;                                           // the distance at which `act` runs
        std::function<void(HeroControllerScript&)> act;
        bool board;
    };
    const Case cases[] = {
        {"mid lane change", nullptr, 1.2f, [](HeroControllerScript& h) { h.MoveLeft(false); }, false},
        {"during a trampoline flight", nullptr, 2.5f,
         [](HeroControllerScript& h) { h.RunFunctionItem(TypeItems::trampoline, 0, false); }, false},
        {"on the board with the magnet",
         [](HeroControllerScript& h) {
             MC::totalSkis = 3;
             h.UseSkis();
             h.RunFunctionItem(TypeItems::magnet, 0, false);
         },
         3, nullptr, true},
    };
    Landscape();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartOn("C14", 16));
        if (c.before) c.before(*hero);
        fl::GameObject* balloon = Shown(TypeItems::balloon);
        ASSERT_NE(balloon, nullptr) << "C14 carries a balloon";
        ASSERT_TRUE(Approach(balloon, c.at, c.act ? [&] { c.act(*hero); } : std::function<void()>()));
        ASSERT_TRUE(game.RunUntil([] { return MC::statusGame == StatusGame::flyScene; }, 3)) << "the balloon is taken";
        EXPECT_NEAR(Position().x, 0, 1e-3) << "in the balloon's lane";
        EXPECT_EQ(hero->numberLaneNew, 0);
        EXPECT_FALSE(hero->mesStartMove) << "the lane change stops";
        EXPECT_FALSE(MC::useJumper || MC::useRocket || MC::useCable) << "the balloon ends the flights";
        EXPECT_EQ(MC::distanceEnemy, 2) << "the chaser is sent away";
        ASSERT_TRUE(hero->myHotAirBalloon);
        EXPECT_EQ(hero->myHotAirBalloon->parent(), MC::mainCharacter.Get()) << "the runner carries a copy";
        if (c.board) {
            EXPECT_TRUE(MC::useSkis && MC::useMagnet) << "the board and the magnet are kept";
            ASSERT_TRUE(hero->skisHide);
            EXPECT_FALSE(hero->skisHide->activeSelf()) << "the board is put away for the ride";
        }

        const int sceneBefore = track->indexScenesNow;
        ASSERT_TRUE(game.RunUntil([&] { return hero->isFlying; }, 15)) << "the ride reaches its height";
        EXPECT_NEAR(Position().y, hero->balloonHeight, 0.01f);
        EXPECT_NE(track->indexScenesNow, sceneBefore) << "another city lies below";
        EXPECT_TRUE(ChangeHeightFog::Main() && ChangeHeightFog::Main()->enabled()) << "haze below the balloon";
        ASSERT_TRUE(game.RunUntil([] { return MC::statusGame == StatusGame::play; }, 20)) << "back in play";
        EXPECT_NEAR(Position().y, 0, 0.3f) << "landed on the street";
        EXPECT_NEAR(Position().x, 0, 1e-3);
        EXPECT_FALSE(ChangeHeightFog::Main()->enabled());
        game.Run(0.5);
        EXPECT_EQ(OffscreenFrames(), 0) << "the camera kept the runner in the frame through the fall";
        fl::Ref<fl::GameObject> left = hero->myHotAirBalloon;
        ASSERT_TRUE(left);
        EXPECT_NE(left->parent(), MC::mainCharacter.Get()) << "the balloon stays behind with the street";
        if (c.board) {
            EXPECT_TRUE(hero->skisNow && hero->skisNow->activeSelf()) << "the board is back underfoot";
        }
        game.Run(0.5);  // nothing stands within take-off range of a landing runner
        EXPECT_EQ(MC::statusGame, StatusGame::play) << "the run goes on";
        game.Run(2.5);
        EXPECT_FALSE(left) << "the left balloon is gone";
        game.Stop();
    }
}

TEST_F(SequencesTest, TheBonusRoadStripsThePowerUpsAndEndsOnTheCityAgain) {
    struct Case {
        const char* name;
        bool crash;         // ended by a crash, else by a reward box
        int chaserDistance;  // set on the bonus road before it ends
    };
    const Case cases[] = {{"every power-up running, ended by a box", false, 2},
                          {"ended by a crash with the chaser near", true, 1}};
    Landscape();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartOn("C15", 12));
        MC::totalSkis = 3;
        const int multiplier = MC::xPointPlayer;
        hero->UseSkis();
        for (TypeItems k : {TypeItems::sneaker, TypeItems::magnet, TypeItems::xpoint})
            hero->RunFunctionItem(k, 0, false);
        game.Run(0.4);
        ASSERT_TRUE(MC::useSkis && MC::usePower && MC::useMagnet && MC::useXPoint);
        fl::GameObject* pad = Shown(TypeItems::roadBonus);
        ASSERT_NE(pad, nullptr) << "C15 carries a bonus road";
        ASSERT_TRUE(Approach(pad, 1, nullptr));
        ASSERT_TRUE(game.RunUntil([] { return MC::useBonus; }, 3)) << "the bonus road is taken";
        EXPECT_EQ(MC::statusGame, StatusGame::bonusEffect);
        EXPECT_FALSE(MC::useSkis || MC::usePower || MC::useMagnet || MC::useXPoint) << "every power-up ends";
        EXPECT_EQ(MC::xPointPlayer, multiplier) << "the multiplier's bonus is taken off";
        EXPECT_FALSE(MC::allowUseHoverbike);
        EXPECT_EQ(MC::distanceEnemy, 2);

        const int sceneBefore = track->indexScenesNow;
        ASSERT_TRUE(game.RunUntil([&] { return hero->hideMeshBonus; }, 5)) << "the effect covers the screen";
        EXPECT_FALSE(RunnerShown()) << "the runner is hidden for the transfer";
        EXPECT_EQ(track->indexScenesNow, track->listIndexScenesBonus.front());
        auto* cam = CameraControllerScript::Main();
        ASSERT_NE(cam, nullptr);
        EXPECT_NEAR(cam->transform().position().y, 19.5f, 0.01f) << "the camera looks down on the bonus road";
        ASSERT_TRUE(game.RunUntil([] { return MC::statusGame == StatusGame::play; }, 15)) << "on the bonus road";
        EXPECT_TRUE(MC::useBonus);
        EXPECT_TRUE(RunnerShown());
        EXPECT_FALSE(ChaserShown()) << "the chaser stays away on the bonus road";
        ASSERT_TRUE(game.RunUntil([&] { return Landed(); }, 5)) << "lands on the bonus road";

        const int keys = MC::totalKey, boards = MC::totalSkis, heads = MC::totalHeadStart,
                  boosters = MC::totalScoreBooster;
        MC::distanceEnemy = c.chaserDistance;
        if (c.crash) {
            game.Run(0.5);
            hero->ColliderWithBarrier(static_cast<int>(TypeFalling::front));
            EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::dieBack) << "the fall-back clip plays";
            EXPECT_NE(MC::statusGame, StatusGame::over) << "the crash does not end the run";
        }
        ASSERT_TRUE(game.RunUntil([] { return MC::statusGame == StatusGame::bonusEffect; }, 40))
            << "the bonus road ends";
        if (!c.crash) {
            EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::idleMenu) << "a box was taken";
            const int gained = (MC::totalKey - keys) + (MC::totalSkis - boards) + (MC::totalHeadStart - heads) +
                               (MC::totalScoreBooster - boosters);
            EXPECT_TRUE(gained == 15 || gained == 10 || gained == 7) << gained;
        }
        ASSERT_TRUE(game.RunUntil([] { return MC::statusGame == StatusGame::play && !MC::useBonus; }, 5));
        EXPECT_NEAR(Position().x, 0, 1e-4) << "dropped into the middle lane";
        EXPECT_NEAR(Position().y, hero->jumpCableHeight, 0.5f) << "from the drop height";
        EXPECT_EQ(track->indexScenesNow, sceneBefore) << "back on the city left for the bonus road";
        EXPECT_TRUE(MC::allowUseHoverbike);
        EXPECT_EQ(ChaserShown(), c.chaserDistance <= 1) << "the chaser is back only when he was near";
        ASSERT_TRUE(game.RunUntil([&] { return Landed(); }, 5)) << "lands on the street";
        EXPECT_EQ(OffscreenFrames(), 0) << "the camera kept the runner in the frame through the drop";
        EXPECT_EQ(hero->numberLaneNew, 0);
        // Back in the run: the street goes on under the runner (what the city holds next is met like
        // any other obstacle; a runner left without input would run into its high barrier a second on).
        game.Run(0.25);
        EXPECT_EQ(MC::statusGame, StatusGame::play);
        EXPECT_TRUE(Landed()) << "running on the street";
        game.Stop();
    }
}

// The sea wall of C15 in the right lane (C15 comes after C11, which the runner stands on): ridden
// along on the board, and met head-on without it a crash that throws the runner back.
TEST_F(SequencesTest, TheBoardRidesAlongTheSeaWallAndHeadOnItThrowsTheRunnerBack) {
    for (const bool board : {true, false}) {
        SCOPED_TRACE(board ? "on the board, changing lanes beside it" : "running into it head-on");
        ASSERT_NO_FATAL_FAILURE(StartOn("C11", 0));
        fl::GameObject* wall = nullptr;
        for (auto& piece : track->listShowTerrain)
            if (piece->GetComponent<TerrainInformationHandler>()->codeTerrain == "C15")
                wall = piece->FindChild("Contents/RideableWall");
        ASSERT_TRUE(wall && wall->activeSelf()) << "C15 has its wall";
        const float halfLength = wall->GetComponent<BarrierControllerScript>()->lengthBarrier / 2;
        if (board) {
            MC::totalSkis = 3;
            hero->UseSkis();
            ASSERT_TRUE(game.RunUntil([&] { return wall->transform().position().z - halfLength < 0.5f; }, 10));
            hero->MoveRight(false);
            ASSERT_TRUE(game.RunUntil([&] { return hero->handleJumpSkisWall != 0; }, 1)) << "the ride starts";
            EXPECT_EQ(hero->handleJumpSkisWall, 2) << "on the wall to the right";
            EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::wallRightSkis);
            ASSERT_TRUE(hero->skisNow);
            auto* sparks = hero->skisNow->GetComponent<PlaySparksSkis>();
            ASSERT_NE(sparks, nullptr);
            auto* right = sparks->parRight->GetComponent<fl::ParticleSystem>();
            EXPECT_TRUE(right && right->IsPlaying()) << "sparks fly on the wall's side";
            ASSERT_TRUE(game.RunUntil([&] { return hero->handleJumpSkisWall == 0 && hero->doneBackHero; }, 3));
            EXPECT_NEAR(Position().x, 0, 0.05f) << "back in its lane after the ride";
            EXPECT_EQ(MC::statusGame, StatusGame::play);
        } else {
            hero->MoveRight(false);
            ASSERT_TRUE(game.RunUntil([] { return MC::statusGame == StatusGame::over; }, 10)) << "the wall stops the run";
            EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::dieBack) << "thrown back";
            EXPECT_EQ(hero->statusHero, StatusHero::fallA);
        }
        game.Stop();
    }
}

TEST_F(SequencesTest, ARunLeftOnTheBonusRoadStartsAgainOnANormalStreet) {
    ASSERT_NO_FATAL_FAILURE(StartOn("C15", 12));
    ASSERT_TRUE(Approach(Shown(TypeItems::roadBonus), 1, nullptr));
    ASSERT_TRUE(game.RunUntil([] { return MC::useBonus && MC::statusGame == StatusGame::play; }, 15));
    game.Run(1);
    // The pause dialog's home button keeps where the run was.
    ModulesControllerSave::UpdateIndexRunTerrain(track->GetPointRunTerrain(), track->listCodeTerrain);
    game.Stop();
    ASSERT_TRUE(game.Launch());
    game.Run(0.2);
    track = game.world->FindObjectOfType<TerrainController>();
    const auto& normal = track->listIndexScenesNormal;
    EXPECT_NE(std::find(normal.begin(), normal.end(), track->indexScenesNow), normal.end());
    EXPECT_FALSE(MC::useBonus);
    ASSERT_TRUE(game.StartRun());
    game.Run(1);  // nothing stands within take-off range of the rebuilt street
    EXPECT_EQ(MC::statusGame, StatusGame::play);
    EXPECT_NEAR(Position().y, 0, 0.3f) << "the runner runs on the street";
    EXPECT_TRUE(RunnerShown());
}

}  // namespace
}  // namespace game::test

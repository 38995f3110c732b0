// The run flow on a small main scene read from flow_scene.json (camera with the main controller,
// touch area and follow camera; menu and play overlays; the guide panel; page roots and dialogs
// that log what they are asked), on a real physics world with the first character.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimModule.h"
#include "engine/app/AppConfig.h"
#include "engine/app/Input.h"
#include "engine/content/Assets.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/Registration.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/platform/DataFolder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderModule.h"
#include "engine/time/Time.h"
#include "engine/ui/UiModule.h"
#include "game/GameModule.h"
#include "game/core/ModulesController.h"
#include "game/flow/PageMainGameController.h"
#include "game/runner/HeroControllerScript.h"
#include "tests/prefs/TempDir.h"

namespace game::test {

using MC = ModulesController;

// Stands in for a page, dialog or text of another part: writes down what it is asked to do.
struct PageLog : fl::Component {
    std::vector<std::string> calls;
    void CallStart() { calls.push_back("CallStart"); }
    void ShowMessageBox() { calls.push_back("ShowMessageBox"); }
    void StartShowMessage() { calls.push_back("StartShowMessage"); }
    template <class V>
    void Visit(V& v) {
        v.Method("CallStart", &PageLog::CallStart);
        v.Method("ShowMessageBox", &PageLog::ShowMessageBox);
        v.Method("StartShowMessage", &PageLog::StartShowMessage);
    }
};

struct FlowFixture : ::testing::Test {
    fl::test::TempDir dir;
    fl::World world;
    PageMainGameController* page = nullptr;
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        fl::DataFolder::SetDataDir(dir.path);
        MC::ResetToClassDefaults();
        MC::listHeroUse.clear();
        fl::Time::SetTimeScale(1);
        fl::Input::Reset();
        fl::ContentLoader::Install(world);
        static const bool registered = [] {
            fl::RegisterPhysicsComponents();
            fl::RegisterRenderComponents();
            fl::RegisterAnimComponents();
            fl::RegisterUiComponents();
            RegisterGameComponents();
            fl::RegisterComponent<PageLog>("PageLog");
            return true;
        }();
        (void)registered;
        fl::InstallPhysics(world, fl::AppConfig{});
        fl::InstallAnimation(world, fl::AppConfig{});
    }
    void TearDown() override {
        MC::mainCharacter.Reset();
        MC::listHeroUse.clear();
        fl::Input::Reset();
        fl::Time::SetTimeScale(1);
        fl::PlayerPrefs::Close();
        fl::DataFolder::SetDataDir({});
        fl::Assets::ClearAll();  // cached prefabs go while the object table still stands
    }
    // Loads the scene; the main controller resets the run when it starts.
    void LoadScene(const char* file = FL_FLOW_SCENE) {
        std::vector<std::unique_ptr<fl::GameObject>> roots;
        const std::string error = fl::ContentLoader::LoadSceneFile(file, roots);
        ASSERT_EQ(error, "");
        for (auto& r : roots) world.Adopt(std::move(r));
        page = world.FindObjectOfType<PageMainGameController>();
        ASSERT_TRUE(page);
        world.Tick(kFrame);
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) Frame();
    }
    void Frame() {
        world.Tick(kFrame);
        fl::Input::BeginFrame();
    }
    HeroControllerScript* Hero() const {
        fl::GameObject* r = MC::mainCharacter.Get();
        return r ? r->GetComponent<HeroControllerScript>() : nullptr;
    }
    fl::GameObject* Find(const char* path) const { return world.Find(path); }
    const std::vector<std::string>& Log(const char* path) const {
        return Find(path)->GetComponent<PageLog>()->calls;
    }
    // Tap to play and wait for the intro walk to end.
    void StartRun() {
        page->ClickPlayGame(true);
        for (int i = 0; i < 600 && MC::statusGame != StatusGame::play; ++i) Frame();
        ASSERT_EQ(MC::statusGame, StatusGame::play);
    }
};

}  // namespace game::test

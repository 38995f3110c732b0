// The shipped scenes and prefabs as the game loads them: every file loads (every handle and every
// name bound to an operation resolves, or the loader refuses it), every handle the readers of a
// scene need is set, and every handle the game's code calls through has the component and the
// parts that code uses. Where a handle is left unset on purpose, the table below says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/CallReport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/chaser/EnemyControllerScript.h"
#include "game/flow/MessageBuyKeysHolder.h"
#include "game/flow/MessagePauseGameHandler.h"
#include "game/flow/MessageRateHandler.h"
#include "game/flow/MessageSaveMeHandler.h"
#include "game/flow/MessageTimeCount.h"
#include "game/flow/PageAchievement.h"
#include "game/flow/PageHighScore.h"
#include "game/items/HighItemsControllerManager.h"
#include "game/runner/ShadowFixed.h"
#include "tests/support/ShippedGame.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;
using MC = ModulesController;

// Handle fields a shipped scene leaves unset, by component type and field, and why. Anything not
// here must be set.
const std::map<std::string, std::string, std::less<>>& UnsetOnPurpose() {
    static const std::map<std::string, std::string, std::less<>> table = {
        // Set while the game runs, never in a file.
        {"CameraControllerScript.objectFollow", "the runner, made at every return to the menu"},
        {"MessageTimeCount.effectTimeShow", "given by the pause dialog before each count"},
        {"UpdateCountTime.parentMe", "given to each copy of the count effect"},
        {"ItemInformationHolder.objectOther", "an item's alternative, set when its piece is built"},
        {"ItemInformationHolder.pointFllow", "set while the magnet pulls the item"},
        {"PageAchievement.panelTopCountry", "the drawn country list, built when its answer arrives"},
        {"PageAchievement.panelTopWorld", "the drawn world list, built when its answer arrives"},
        {"PageAchievement.panelTopMultiplayer", "the drawn online-race list, built when its answer arrives"},
        // Optional with a fallback.
        {"Button.targetGraphic", "a button tints its own graphic when none is named"},
        {"EffectUpScoreManager.myText", "the count-up writes to the text on its own object"},
        {"PageMainGameController.panelCrackGlass", "optional: the crash's cracked glass shows when present"},
        {"PageMainGameController.parentCam", "the camera has no rig above it; it follows the runner itself"},
        {"PageMainGameController.butShareVideo", "no screen recorder on this platform"},
        {"ButtonDownItem.objParent", "optional: a card near the screen's bottom pulls its content up when set"},
        {"ButtonDownItem.myScrollrect", "optional: the shop's cards fit the screen without a scroll view"},
        {"PageShopItems.textBuyCoins", "the coin packs are sold for money: no store to pay in, not shown"},
        {"PageShopItems.textBuyKeys", "the key packs are sold for money: no store to pay in, not shown"},
        // Pages, dialogs and panels whose screens are still to be built.
        {"PageMainGameController.shareFBBox", "the share dialogs are still to come"},
        {"PageMainGameController.inviteFBBox", "the share dialogs are still to come"},
        // The menu's captions of buttons still to come.
        {"PageMainGameController.textUpVideo", "menu button still to come"},
        {"PageMainGameController.textFindOpponents", "menu button still to come"},
    };
    return table;
}

// What is wrong with the handles of the trees of one scene file: each unset handle not in the table.
std::vector<std::string> UnsetHandles(const fs::path& sceneFile) {
    std::vector<std::unique_ptr<fl::GameObject>> roots;
    const std::string error = fl::ContentLoader::LoadSceneFile(sceneFile, roots);
    if (!error.empty()) return {error};
    std::vector<std::string> problems;
    auto walk = [&](auto& self, fl::GameObject& object) -> void {
        for (const auto& c : object.components()) {
            if (!c->type().listRefs) continue;
            fl::RefFieldLister lister;
            c->type().listRefs(*c, lister);
            for (const auto& entry : lister.entries) {
                const std::string key = c->type().name + "." + entry.field;
                if (!entry.target && !UnsetOnPurpose().contains(key))
                    problems.push_back(sceneFile.filename().string() + ": " + fl::ObjectPath(&object) + ": " + key +
                                       " is not set");
            }
        }
        for (const auto& child : object.children()) self(self, *child);
    };
    for (auto& root : roots) walk(walk, *root);
    return problems;
}

std::vector<fs::path> Files(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fl::Assets::ContentDir() / folder))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ShippedContentTest, EveryShippedSceneAndPrefabLoads) {
    ShippedGame game;  // the engine's and the game's components registered, as the binary has them
    ASSERT_TRUE(game.Launch());
    for (const char* folder : {"ui/screens", "ui/dialogs", "characters", "items"})
        for (const fs::path& file : Files(folder)) {
            std::string error;
            EXPECT_TRUE(fl::ContentLoader::LoadPrefabFile(file, error)) << error;
        }
    for (const fs::path& file : Files("scenes")) {
        std::vector<std::unique_ptr<fl::GameObject>> roots;
        EXPECT_EQ(fl::ContentLoader::LoadSceneFile(file, roots), "");
    }
}

TEST(ShippedContentTest, TheScenesSetEveryHandleTheirReadersNeed) {
    ShippedGame game;
    ASSERT_TRUE(game.Launch());
    for (const fs::path& file : Files("scenes")) {
        const auto problems = UnsetHandles(file);
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    }
}

// The check is not blind: the main scene with one handle taken out fails it, naming the handle.
TEST(ShippedContentTest, AHandleTakenOutOfTheMainSceneIsNamed) {
    ShippedGame game;
    ASSERT_TRUE(game.Launch());
    const fs::path scene = game.dir.path / "MainGame.json";
    const auto before = UnsetHandles(fl::Assets::ContentDir() / "scenes" / "MainGame.json");
    {
        std::ifstream in(fl::Assets::ContentDir() / "scenes" / "MainGame.json");
        nlohmann::json doc = nlohmann::json::parse(in);
        for (auto& root : doc["objects"])
            if (root["name"] == "Main Camera")
                for (auto& c : root["components"])
                    if (c["type"] == "PageMainGameController") c.erase("mesSaveMeBox");
        std::ofstream(scene) << doc.dump(1);
    }
    auto problems = UnsetHandles(scene);
    std::erase_if(problems, [&](const std::string& p) { return std::find(before.begin(), before.end(), p) != before.end(); });
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    EXPECT_NE(problems[0].find("PageMainGameController.mesSaveMeBox"), std::string::npos) << problems[0];
}

// Where the game's code reaches an object through a handle, the object has what the code uses:
// the component it calls, the parts it finds by name. A missing one would make the call do nothing.
TEST(ShippedContentTest, HandlesHaveWhatTheirCallersUse) {
    ShippedGame game;
    ASSERT_TRUE(game.Launch());
    PageMainGameController* page = game.Page();
    ASSERT_TRUE(page);
    auto pageCamera = [](const fl::Ref<fl::GameObject>& root) {
        return root ? root->FindChild("MainCamera") : nullptr;
    };
    struct Need {
        const char* handle;
        fl::GameObject* object;
        bool has;
    };
    auto has = [](fl::GameObject* g, auto* component) { return g && component; };
    fl::GameObject* saveMe = MC::mesSaveMeBox.Get();
    const Need needs[] = {
        {"mesSaveMeBox: MessageSaveMeHandler", saveMe, has(saveMe, fl::ComponentOf<MessageSaveMeHandler>(MC::mesSaveMeBox))},
        {"mesSaveMeBox: Animator", saveMe, has(saveMe, fl::ComponentOf<fl::Animator>(MC::mesSaveMeBox))},
        {"mesNotEnoughKey: MessageBuyKeysHolder", MC::mesNotEnoughKey.Get(),
         has(MC::mesNotEnoughKey.Get(), fl::ComponentOf<MessageBuyKeysHolder>(MC::mesNotEnoughKey))},
        {"mesPauseGame: MessagePauseGameHandler", page->mesPauseGame.Get(),
         has(page->mesPauseGame.Get(), fl::ComponentOf<MessagePauseGameHandler>(page->mesPauseGame))},
        {"mesCountTime: MessageTimeCount", page->mesCountTime.Get(),
         has(page->mesCountTime.Get(), fl::ComponentOf<MessageTimeCount>(page->mesCountTime))},
        {"rateBox: MessageRateHandler", page->rateBox.Get(),
         has(page->rateBox.Get(), fl::ComponentOf<MessageRateHandler>(page->rateBox))},
        {"buttonPause: Button", page->buttonPause.Get(),
         has(page->buttonPause.Get(), fl::ComponentOf<fl::ui::Button>(page->buttonPause))},
        {"poolOthers: HighItemsControllerManager", MC::poolOthers.Get(),
         has(MC::poolOthers.Get(), fl::ComponentOf<HighItemsControllerManager>(MC::poolOthers))},
        {"parReborn: ParticleSystem", MC::parReborn.Get(),
         has(MC::parReborn.Get(), fl::ComponentOf<fl::ParticleSystem>(MC::parReborn))},
        {"parSpeedFly: ParticleSystem", MC::parSpeedFly.Get(),
         has(MC::parSpeedFly.Get(), fl::ComponentOf<fl::ParticleSystem>(MC::parSpeedFly))},
        {"parSkisCollider: ParticleSystem", MC::parSkisCollider.Get(),
         has(MC::parSkisCollider.Get(), MC::parSkisCollider ? MC::parSkisCollider->GetComponentInChildren<fl::ParticleSystem>(true) : nullptr)},
        {"containAchievement/MainCamera: PageAchievement", pageCamera(MC::containAchievement),
         has(pageCamera(MC::containAchievement),
             pageCamera(MC::containAchievement) ? pageCamera(MC::containAchievement)->GetComponent<PageAchievement>() : nullptr)},
        {"containHighScore/MainCamera: PageHighScore", pageCamera(page->containHighScore),
         has(pageCamera(page->containHighScore),
             pageCamera(page->containHighScore) ? pageCamera(page->containHighScore)->GetComponent<PageHighScore>() : nullptr)},
        {"mainCharacter: HeroControllerScript", MC::mainCharacter.Get(),
         has(MC::mainCharacter.Get(), fl::ComponentOf<HeroControllerScript>(MC::mainCharacter))},
        {"mainCharacter: ShadowFixed", MC::mainCharacter.Get(),
         has(MC::mainCharacter.Get(), fl::ComponentOf<ShadowFixed>(MC::mainCharacter))},
        {"createEnemyLeft: EnemyControllerScript", page->createEnemyLeft.Get(),
         has(page->createEnemyLeft.Get(), fl::ComponentOf<EnemyControllerScript>(page->createEnemyLeft))},
    };
    for (const Need& n : needs) {
        EXPECT_TRUE(n.object) << n.handle << ": the handle names nothing";
        EXPECT_TRUE(n.has) << n.handle << ": the object lacks it";
    }
    // Parts the code finds by name below a handle.
    struct Part {
        const char* handle;
        const fl::Ref<fl::GameObject>& root;
        std::vector<const char*> children;
    };
    const Part parts[] = {
        {"panelShowEatItemsLeft", MC::panelShowEatItemsLeft, {"Icon", "RunTime", "Number"}},
        {"panelShowEatItemsRight", MC::panelShowEatItemsRight, {"Icon", "RunTime", "Number"}},
        {"panelShowBuyItems", page->panelShowBuyItems, {"Icon", "IconLock", "Number"}},
        {"panelGameGuide", MC::panelGameGuide, {"ArrowGuide", "TextGuide"}},
        {"containAchievement", MC::containAchievement, {"MainCamera"}},
        {"containHighScore", page->containHighScore, {"MainCamera"}},
    };
    for (const Part& p : parts) {
        ASSERT_TRUE(p.root) << p.handle << ": the handle names nothing";
        for (const char* child : p.children) EXPECT_TRUE(p.root->FindChild(child)) << p.handle << " has no '" << child << "'";
    }
}

TEST_F(ShippedGameTest, TheMenuComesUpAndARunStarts) {
    ASSERT_TRUE(game.Launch());
    ASSERT_TRUE(game.StartRun());
    game.Run(0.5);
    EXPECT_GT(MC::scorePlayer, 0) << "the track streams and scores";
}

}  // namespace
}  // namespace game::test

// The flow tests run on the shipped game. For the pages and the dialog its main scene does not have
// yet (character, shop and mystery-box pages, settings dialog) stand_ins.json adds stand-ins that
// write down what they are asked, handed to the main controller and the registry as the scene's own
// would be. Only the tests that route into those places add them.
#pragma once

#include <string>
#include <vector>

#include "engine/content/Registration.h"
#include "tests/support/ShippedGame.h"

namespace game::test {

using MC = ModulesController;

// Stands in for a page or dialog the shipped scene lacks: writes down what it is asked to do.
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

struct FlowTest : ShippedGameTest {
    // Adds the stand-ins to the launched game: "StandIns/Hero", "StandIns/Shop", "StandIns/OpenBox"
    // (pages, each with its "MainCamera") and "StandIns/Setting" (the settings dialog).
    void AddStandIns() {
        static const bool registered = [] {
            fl::RegisterComponent<PageLog>("PageLog");
            return true;
        }();
        (void)registered;
        ASSERT_EQ(game.AddObjects(FL_STAND_INS).size(), 1u);
        PageMainGameController& page = *game.Page();
        page.containHeroConstruct = MC::containHeroConstruct = game.Find("StandIns/Hero");
        page.containShopItem = MC::containShopItem = game.Find("StandIns/Shop");
        page.containOpenBox = MC::containOpenBox = game.Find("StandIns/OpenBox");
        page.mesSetting = game.Find("StandIns/Setting");
    }
    // What the stand-in at `path` (a dialog, or a page's "MainCamera") was asked.
    const std::vector<std::string>& Log(const char* path) const {
        return game.Find(path)->GetComponent<PageLog>()->calls;
    }
};

}  // namespace game::test

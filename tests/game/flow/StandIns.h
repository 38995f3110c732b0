// The flow tests run on the shipped game. For the pages and the dialog its main scene does not have
// yet (shop and mystery-box pages, settings dialog) stand_ins.json adds empty stand-ins,
// handed to the main controller and the registry as the scene's own would be, so a test sees them
// opened. Only the tests that route into those places add them.
#pragma once

#include "engine/content/Registration.h"
#include "tests/support/ShippedGame.h"

namespace game::test {

using MC = ModulesController;

// Marks a stand-in for a page or dialog the shipped scene lacks.
struct StandIn : fl::Component {};

struct FlowTest : ShippedGameTest {
    // Adds the stand-ins to the launched game: "StandIns/Shop", "StandIns/OpenBox"
    // (pages, each with its "MainCamera") and "StandIns/Setting" (the settings dialog).
    void AddStandIns() {
        static const bool registered = [] {
            fl::RegisterComponent<StandIn>("StandIn");
            return true;
        }();
        (void)registered;
        ASSERT_EQ(game.AddObjects(FL_STAND_INS).size(), 1u);
        PageMainGameController& page = *game.Page();
        page.containShopItem = MC::containShopItem = game.Find("StandIns/Shop");
        page.containOpenBox = MC::containOpenBox = game.Find("StandIns/OpenBox");
        page.mesSetting = game.Find("StandIns/Setting");
    }
};

}  // namespace game::test

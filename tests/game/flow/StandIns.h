// The flow tests run on the shipped game. For the page its main scene does not have yet (the
// mystery-box page) stand_ins.json adds an empty stand-in,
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
    // Adds the stand-in to the launched game: "StandIns/OpenBox" (a page with its "MainCamera").
    void AddStandIns() {
        static const bool registered = [] {
            fl::RegisterComponent<StandIn>("StandIn");
            return true;
        }();
        (void)registered;
        ASSERT_EQ(game.AddObjects(FL_STAND_INS).size(), 1u);
        PageMainGameController& page = *game.Page();
        page.containOpenBox = MC::containOpenBox = game.Find("StandIns/OpenBox");
    }
};

}  // namespace game::test

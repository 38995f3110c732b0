// The curved world's stored switch at start-up and its drift during a run.
#include "game/language/CurvedControllerScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/core/ModulesController.h"

namespace game {

using MC = ModulesController;

void CurvedControllerScript::Awake() {
    curvedWorld = gameObject().GetComponent<fl::CurvedWorld>();
    if (MC::curvedWorld == 0) gameObject().SetActive(false);
}

// The step that draws a rate leaves the value alone; movement begins on the next one. The run
// speed is taken in at the draw, so a later change of speed shows at the next draw. With highest
// 1, a value of 0.995 and a rate of 0.01, the sum 1.005 is set back to 1 and the next step draws
// again.
void CurvedControllerScript::Drift(float& parameter, bool& moving, float& rate, fl::Vec2 speed, float lowest,
                                   float highest) {
    if (!moving) {
        rate = fl::Random::Range(speed.x, speed.y) * MC::speedGame;
        moving = true;
        return;
    }
    parameter += rate;
    if (parameter > highest) {
        parameter = highest;
        moving = false;
    } else if (parameter < lowest) {
        parameter = lowest;
        moving = false;
    }
}

void CurvedControllerScript::FixedUpdate() {
    fl::CurvedWorld* bend = curvedWorld.Get();
    // Rates and moving flags are kept outside play, so a drift resumes where it stopped.
    if (!bend || MC::statusGame != StatusGame::play) return;
    Drift(bend->xBend, mesRunXBend, valueXBend, speedXBend, minXBend, maxXBend);
    Drift(bend->yBend, mesRunYBend, valueYBend, speedYBend, minYBend, maxYBend);
    Drift(bend->xBias, mesRunXBias, valueXBias, speedXBias, minXBias, maxXBias);
    Drift(bend->yBias, mesRunYBias, valueYBias, speedYBias, minYBias, maxYBias);
}

}  // namespace game

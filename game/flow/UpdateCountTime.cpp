// Counting effect: 3, 2, 1, then play goes on.
#include "game/flow/UpdateCountTime.h"

#include <string>

#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "game/core/ModulesController.h"
#include "game/core/UiTexts.h"

namespace game {

using MC = ModulesController;

// Shows the starting number at once, before the animation's first step, so with timeBegin 3 the
// player sees 3 here.
void UpdateCountTime::Start() {
    myText = gameObject().GetComponent<fl::ui::Text>();
    SetText(myText, std::to_string(timeBegin));
    MC::PlayAudioClipFree(audioStep, false);
}

// Counts down before showing: from 3, the calls show 2, 1 and 0. The first two play the step sound
// and return; the third ends the countdown.
void UpdateCountTime::UpdateValueCount() {
    --timeBegin;
    SetText(myText, std::to_string(timeBegin));
    if (timeBegin > 0) {
        MC::PlayAudioClipFree(audioStep, false);
        return;
    }
    MC::PlayAudioClipFree(audioGo, false);
    fl::Time::SetTimeScale(1);
    if (fl::GameObject* holder = parentMe.Get()) holder->SetActive(false);
    fl::World::Current().Destroy(&gameObject());
}

}  // namespace game

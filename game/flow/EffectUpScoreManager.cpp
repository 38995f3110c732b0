// Count-up effect: a tenth of the target per fixed step, the pulse in two halves, the exact
// target on the last step.
#include "game/flow/EffectUpScoreManager.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "game/core/GameTypes.h"

namespace game {

void EffectUpScoreManager::Awake() {
    if (!myText) myText = gameObject().GetComponent<fl::ui::Text>();
}

void EffectUpScoreManager::Start() {
    Remember();
}

// The text's own look is read once, before any pulse has touched it (a page may start the effect
// in the same frame it was switched on, before Start).
void EffectUpScoreManager::Remember() {
    if (remembered_) return;
    remembered_ = true;
    timeHalfEffect = timeEffect / 2;
    if (const fl::ui::Text* text = myText.Get()) {
        oldColor = text->color;
        oldSize = static_cast<float>(text->fontSize);
    }
}

void EffectUpScoreManager::StartEffect(float score) {
    Remember();
    if (mesEffect) Finish();  // a new count starts from the text's own look
    scoreNew = score;
    scoreRun = 0;
    runTime = 0;
    runUp = true;
    if (timeEffect <= 0 || timeHalfEffect <= 0) {  // no steps to run: show the target at once
        Finish();
        return;
    }
    stepScore = score / static_cast<float>(timeEffect);
    const float half = static_cast<float>(timeHalfEffect);
    stepSize = static_cast<float>(addSizeFont) / half;
    stepColor = (fl::Vec4(colorEffect.r, colorEffect.g, colorEffect.b, colorEffect.a) -
                 fl::Vec4(oldColor.r, oldColor.g, oldColor.b, oldColor.a)) /
                half;
    mesEffect = true;
}

void EffectUpScoreManager::StepLook(float sign) {
    fl::ui::Text* text = myText.Get();
    if (!text) return;
    text->color = {text->color.r + sign * stepColor.x, text->color.g + sign * stepColor.y,
                   text->color.b + sign * stepColor.z, text->color.a + sign * stepColor.w};
    text->fontSize = RoundHalfEven(static_cast<float>(text->fontSize) + sign * stepSize);
}

void EffectUpScoreManager::FixedUpdate() {
    if (!mesEffect) return;
    // The pulse takes two steps more than the count: the count stops on its target instead of
    // running past it and dropping back when the pulse ends.
    scoreRun = std::min(scoreRun + stepScore, scoreNew);
    if (fl::ui::Text* text = myText.Get()) text->text = std::to_string(RoundHalfEven(scoreRun));
    if (runTime < timeHalfEffect) {
        ++runTime;
        StepLook(runUp ? 1.0f : -1.0f);
    } else if (runUp) {
        runUp = false;
        runTime = 0;
    } else {
        Finish();
    }
}

// Ends the count on its target with the text's own colour and size (also when the page closes
// mid-count, so the text is never left swollen).
void EffectUpScoreManager::Finish() {
    mesEffect = false;
    fl::ui::Text* text = myText.Get();
    if (!text) return;
    text->text = std::to_string(RoundHalfEven(scoreNew));
    text->color = oldColor;
    text->fontSize = RoundHalfEven(oldSize);
}

void EffectUpScoreManager::OnDisable() {
    if (mesEffect) Finish();
}

}  // namespace game

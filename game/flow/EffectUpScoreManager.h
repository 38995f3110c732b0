// Count-up effect on a text element: the number runs up to its target in fixed steps while the
// text swells and turns yellow for the first half and shrinks back for the second.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class EffectUpScoreManager : public fl::Component {
  public:
    int timeEffect = 10;  // fixed steps over which the number runs up
    int timeHalfEffect = 5;
    fl::Color colorEffect{1, 235 / 255.0f, 4 / 255.0f, 1};
    int addSizeFont = 5;
    fl::Ref<fl::ui::Text> myText;

    // ---- State ----
    bool mesEffect = false, runUp = false;
    fl::Color oldColor{1, 1, 1, 1};
    float oldSize = 0;
    float stepScore = 0, stepSize = 0;
    fl::Vec4 stepColor{0, 0, 0, 0};
    int runTime = 0;
    float scoreNew = 0, scoreRun = 0;

    template <class V>
    void Visit(V& v) {
        v.Field("timeEffect", timeEffect);
        v.Field("colorEffect", colorEffect);
        v.Field("addSizeFont", addSizeFont);
        v.Field("myText", myText);
        v.Method("StartEffect", &EffectUpScoreManager::StartEffect);
    }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;

    void StartEffect(float score);

  private:
    void Remember();
    void Finish();
    void StepLook(float sign);
    bool remembered_ = false;
};

}  // namespace game

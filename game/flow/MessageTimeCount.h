// The "Resume in" countdown holder: shows its caption and a counting effect that counts 3, 2, 1
// on real time and restarts the game at 0.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class MessageTimeCount : public fl::Component {
  public:
    fl::Ref<fl::GameObject> effectTimeShow;  // template of the counting effect, set before each count
    fl::Vec3 pointShow{0, -35, 0};           // where the effect appears, in this object's space
    int numberBegin = 3;
    fl::Ref<fl::ui::Text> textStartIn;

    template <class V>
    void Visit(V& v) {
        v.Field("effectTimeShow", effectTimeShow);
        v.Field("pointShow", pointShow);
        v.Field("numberBegin", numberBegin);
        v.Field("textStartIn", textStartIn);
        v.Method("StartCount", &MessageTimeCount::StartCount);
        v.Method("StopCount", &MessageTimeCount::StopCount);
    }
    void StartCount();
    // Ends a count under way without resuming: its effect goes and the holder hides.
    void StopCount();
};

}  // namespace game

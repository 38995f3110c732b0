// The counting effect of the resume countdown: its animation (on real time) calls UpdateValueCount
// once per step; at 0 game time runs again, the holder hides and the effect goes.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/content/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class UpdateCountTime : public fl::Component {
  public:
    fl::Ref<fl::GameObject> parentMe;                // the holder to hide when the count ends
    int timeBegin = 3;                               // the number shown
    fl::Ref<fl::ui::Text> myText;                    // this object's text, found when the effect starts
    fl::AssetRef<fl::AudioClip> audioStep, audioGo;  // each number shown, and the count's end

    template <class V>
    void Visit(V& v) {
        v.Field("parentMe", parentMe);
        v.Field("timeBegin", timeBegin);
        v.Field("audioStep", audioStep);
        v.Field("audioGo", audioGo);
        v.Method("UpdateValueCount", &UpdateCountTime::UpdateValueCount);
    }
    void Start() override;
    void UpdateValueCount();
};

}  // namespace game

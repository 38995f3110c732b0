// A signal light by the rails that cycles red, green and (when it has one) yellow at random intervals.
#pragma once

#include "engine/content/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace fl {
class MeshRenderer;
}

namespace game {

class ChangeLightFenceHandler : public fl::Component {
public:
    fl::AssetRef<fl::Material> lightRed, lightGreen, lightYellow;
    fl::Vec2 timeChange{5, 10};
    bool lightRedNow = true;
    bool lightYellowNow = false;

    void Start() override;
    void ChangeLight();

    template <class V>
    void Visit(V& v) {
        v.Field("lightRed", lightRed);
        v.Field("lightGreen", lightGreen);
        v.Field("lightYellow", lightYellow);
        v.Field("timeChange", timeChange);
        v.Method("ChangeLight", &ChangeLightFenceHandler::ChangeLight);
    }

private:
    void Show(const fl::AssetRef<fl::Material>& material);
    void ScheduleNext();
    fl::MeshRenderer* myMesh_ = nullptr;
};

}  // namespace game

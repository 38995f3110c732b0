// Outline: draws the graphic on its object four more times underneath, shifted by `effectDistance`
// each way in `effectColor`, so a text keeps its edge against any picture behind it (a bright title
// over a bright scene). It uses the graphic's mesh modifier, as a gradient does: one of the two on
// an object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace fl::ui {

class Outline : public Component {
  public:
    Color effectColor{0, 0, 0, 0.85f};
    Vec2 effectDistance{2, 2};  // canvas units, right and down and their opposites

    template <class V>
    void Visit(V& v) {
        v.Field("effectColor", effectColor);
        v.Field("effectDistance", effectDistance);
    }

    void OnEnable() override;
    void OnDisable() override;
    // Call after changing the colour or distance at run time.
    void Refresh();
};

}  // namespace fl::ui

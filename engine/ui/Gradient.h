// Gradient: tints the vertices of the graphic on its object from one colour to another, top to
// bottom or left to right across the element's rectangle (a title that fades from yellow to orange).
// It uses the graphic's mesh modifier, so it works the same on images and on texts.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace fl::ui {

class Gradient : public Component {
  public:
    Color topOrLeft{1, 1, 1, 1};
    Color bottomOrRight{1, 1, 1, 1};
    bool horizontal = false;

    template <class V>
    void Visit(V& v) {
        v.Field("topOrLeft", topOrLeft);
        v.Field("bottomOrRight", bottomOrRight);
        v.Field("horizontal", horizontal);
    }

    void OnEnable() override;
    void OnDisable() override;
    // Call after changing the colours at run time.
    void Refresh();
};

}  // namespace fl::ui

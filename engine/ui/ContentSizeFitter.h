// ContentSizeFitter: sizes its own element to its content's minimum or preferred size on each axis
// (a scroll list's content grows with its rows; a label box grows with its text). The pivot stays
// where it is, so a fitted element grows away from its pivot.
#pragma once

#include "engine/core/Component.h"

namespace fl::ui {

enum class FitMode : uint8_t { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public Component {
  public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    template <class V>
    void Visit(V& v) {
        v.Field("horizontalFit", horizontalFit);
        v.Field("verticalFit", verticalFit);
    }
    FitMode fit(int axis) const { return axis == 0 ? horizontalFit : verticalFit; }
};

}  // namespace fl::ui

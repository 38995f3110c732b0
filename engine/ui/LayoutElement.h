// LayoutElement: overrides the sizes a layout group or size fitter reads from an element. A value
// below 0 leaves that size to the element's own content (its text or sprite).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace fl::ui {

class LayoutElement : public Component {
  public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;

    template <class V>
    void Visit(V& v) {
        v.Field("ignoreLayout", ignoreLayout);
        v.Field("minWidth", minWidth);
        v.Field("minHeight", minHeight);
        v.Field("preferredWidth", preferredWidth);
        v.Field("preferredHeight", preferredHeight);
        v.Field("flexibleWidth", flexibleWidth);
        v.Field("flexibleHeight", flexibleHeight);
    }

    float min(int axis) const { return axis == 0 ? minWidth : minHeight; }
    float preferred(int axis) const { return axis == 0 ? preferredWidth : preferredHeight; }
    float flexible(int axis) const { return axis == 0 ? flexibleWidth : flexibleHeight; }
};

}  // namespace fl::ui

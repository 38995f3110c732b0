// HorizontalLayoutGroup: children side by side, left to right.
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace fl::ui {

class HorizontalLayoutGroup : public LayoutGroup {
  public:
    using BaseComponent = LayoutGroup;
    template <class V>
    void Visit(V& v) {
        VisitGroup(v);
    }
    int mainAxis() const override { return 0; }
};

}  // namespace fl::ui

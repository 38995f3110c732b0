// VerticalLayoutGroup: children stacked top to bottom.
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace fl::ui {

class VerticalLayoutGroup : public LayoutGroup {
  public:
    using BaseComponent = LayoutGroup;
    template <class V>
    void Visit(V& v) {
        VisitGroup(v);
    }
    int mainAxis() const override { return 1; }
};

}  // namespace fl::ui

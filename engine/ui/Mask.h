// Mask: clips everything below it in the hierarchy to its rectangle (scroll views). Clipping is a
// rectangle on screen (the box around the mask when it is turned); pointer events outside it do not
// reach the clipped elements either.
#pragma once

#include "engine/core/Component.h"

namespace fl::ui {

class Mask : public Component {
  public:
    template <class V>
    void Visit(V&) {}
};

}  // namespace fl::ui

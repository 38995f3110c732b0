// PageScript: what every page's script on its "MainCamera" object is to the run flow. Opening a page
// starts it through this, so the flow can open pages that live in layers above it.
#pragma once

#include "engine/core/Component.h"

namespace game {

class PageScript : public fl::Component {
  public:
    using BaseComponent = PageScript;
    // Fills the page for what the player has now; runs each time the page opens.
    virtual void CallStart() = 0;
};

}  // namespace game

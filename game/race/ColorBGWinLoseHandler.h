// The backdrop behind the online result: its background and glow take the win or the lose colours.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace game {

class ColorBGWinLoseHandler : public fl::Component {
  public:
    fl::Ref<fl::ui::Image> background, glow;
    // See-through: the runner standing (or lying) on the track shows behind the result.
    fl::Color colorWinBackground{0.16f, 0.55f, 0.22f, 0.4f}, colorWinGlow{0.55f, 1, 0.45f, 0.3f};
    fl::Color colorLoseBackground{0.55f, 0.14f, 0.14f, 0.4f}, colorLoseGlow{1, 0.45f, 0.35f, 0.3f};

    template <class V>
    void Visit(V& v) {
        v.Field("background", background);
        v.Field("glow", glow);
        v.Field("colorWinBackground", colorWinBackground);
        v.Field("colorWinGlow", colorWinGlow);
        v.Field("colorLoseBackground", colorLoseBackground);
        v.Field("colorLoseGlow", colorLoseGlow);
        v.Method("SetWinLose", &ColorBGWinLoseHandler::SetWinLose);
    }
    void SetWinLose(bool win);
};

}  // namespace game

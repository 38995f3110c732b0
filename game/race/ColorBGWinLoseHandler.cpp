// The online result's backdrop colours.
#include "game/race/ColorBGWinLoseHandler.h"

namespace game {

void ColorBGWinLoseHandler::SetWinLose(bool win) {
    if (fl::ui::Image* image = background.Get())
        image->color = win ? colorWinBackground : colorLoseBackground;
    if (fl::ui::Image* image = glow.Get()) image->color = win ? colorWinGlow : colorLoseGlow;
}

}  // namespace game

// The screen a windowed run shows when it cannot go on (a scene that will not load): the game is
// stopped and a plain page says what failed, until the player closes the window.
#pragma once

#include <string>

namespace fl {

class World;

// Deactivates everything in `world` and shows `title` over `message` (drawn as written: no rich
// text, so a file name with "<" in it reads as it is).
void ShowErrorScreen(World& world, const std::string& title, const std::string& message);

}  // namespace fl

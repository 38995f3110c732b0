// ferrolane: the game's executable.
#include "engine/app/App.h"
#include "game/GameModule.h"

int main(int argc, char** argv) {
    fl::GameHooks hooks;
    hooks.title = "Ferrolane";
    hooks.firstScene = "Loading";
    hooks.registerComponents = [] { game::RegisterGameComponents(); };
    return fl::RunApp(argc, argv, hooks);
}

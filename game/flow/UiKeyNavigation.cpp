// Focus keys to the UI's focus.
#include "game/flow/UiKeyNavigation.h"

#include "engine/time/Time.h"
#include "engine/ui/UiSystem.h"
#include "game/core/ModulesController.h"
#include "game/input/KeyBindings.h"

namespace game {

using MC = ModulesController;

// Shares the swipe keys between the runner and the menus. Each frame Update asks
// KeysSteerTheRunner: during a live run it drops the focus and leaves the keys alone, otherwise
// they move the focus and Press activates it. The time scale is tested before the status because a
// paused run keeps its play status.
bool UiKeyNavigation::KeysSteerTheRunner() {
    if (fl::Time::timeScale() == 0) return false;  // paused: the pause dialog is up
    switch (MC::statusGame) {
        case StatusGame::start:
        case StatusGame::play:
        case StatusGame::flyScene:
        case StatusGame::bonusEffect:
            return true;
        default:
            return false;
    }
}

void UiKeyNavigation::Update() {
    fl::ui::UiSystem* ui = fl::ui::UiSystem::Current();
    if (!ui) return;
    if (KeysSteerTheRunner()) {
        // Also drops a focus left over from the pause dialog on the first frame after the run
        // resumes.
        if (ui->focus().focused()) ui->ClearFocus();
        return;
    }
    struct Move {
        InputCommand command;
        fl::ui::FocusDirection direction;
    };
    static constexpr Move kMoves[] = {{InputCommand::SwipeLeft, fl::ui::FocusDirection::Left},
                                      {InputCommand::SwipeRight, fl::ui::FocusDirection::Right},
                                      {InputCommand::SwipeUp, fl::ui::FocusDirection::Up},
                                      {InputCommand::SwipeDown, fl::ui::FocusDirection::Down}};
    // Each key is tested on its own, so two pressed in the same frame both move the focus, in
    // table order.
    for (const Move& m : kMoves)
        if (CommandDown(m.command)) ui->MoveFocus(m.direction);
    // Return with nothing focused shows where the focus starts; the next Return presses it.
    if (CommandDown(InputCommand::Press) && !ui->PressFocused()) ui->MoveFocus(fl::ui::FocusDirection::Down);
}

}  // namespace game

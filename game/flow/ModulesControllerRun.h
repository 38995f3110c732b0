// The registry's run operations: a run from the menu to the game over and back (reset, continue,
// game over and its page routing, the first-game bonus, the win/lose banner, the mission and
// challenge bonus). They open pages and dialogs and reach the runner, the track and the chaser, so
// they belong to the flow, the top layer; the fields they change are the registry's
// (core/ModulesController.h).
#pragma once

#include <string>

namespace fl {
class GameObject;
}

namespace game {

class ModulesControllerRun {
  public:
    static void ResetGame();
    static void RebornGame();
    // A continue bought with keys (1, 2, 4... per run): false and nothing changed when the keys do
    // not reach.
    static bool HandleReborn();
    static void HandleGameOver();
    // What a run leaves when it is left, however it ends: the track where it stopped (the menu shows
    // it and the next run resumes from it), its coins paid into the total and its score kept as the
    // best when higher, each stored at once. True when the score is a new best.
    static bool KeepRunProgress();
    static void ShowBonusFirst();
    // A fatal crash has played out: the screen recording stops and, unless an online race runs or
    // the run was continued meanwhile, the continue offer opens (the run ends when the scene has none).
    static void OfferContinue();
    // The end of a run that was not continued: the first-game bonus once, else the game over.
    static void EndRunWithoutContinue();
    static void ShowMessageWinLose(int typeMessage, const std::string& textTitle, int valueBonus);
    // Recomputes the swipe thresholds of the main scene's touch area from valueSensitivity.
    static void UpdateValueSensitivity();
    // Opens a menu page: hides containMainGame, shows `root`, starts the page on its "MainCamera" child.
    static void OpenPage(fl::GameObject* root);
    // Opens a page that follows a run; the results page stands in for one the scene does not have.
    static void OpenPageAfterRun(fl::GameObject* root);
    // Leaves page `root` for the menu page: after a run through a full reset, to the next run when
    // play was asked for, else to the menu as it was left.
    static void LeavePageForMenu(fl::GameObject* root);
    // Pays a mission, challenge or reward-box bonus of kind `indexBonus` (0 coins, 1 keys,
    // 2 hoverboards, 3 head starts, 4 score boosters), saves the changed total and shows it on panelBonus.
    static void BonusMissionsChallenge(int indexBonus, const std::string& title, int valueBonus);
};

}  // namespace game

// Resource hand-over at start-up.
#include "game/loading/ListResourcesGame.h"

#include "engine/time/Time.h"
#include "game/language/AllLanguagesManager.h"
#include "game/online/ScoreServerLink.h"

namespace game {

using MC = ModulesController;

// The members are assigned, not moved, so this component's own lists stay filled and listFontLangB
// can still be read further down. A resource added to the class needs its line here as well, or
// the registry keeps its old value.
void ListResourcesGame::Start() {
    // First, so the game's own score server starts on its thread while the loading bar fills.
    MC::linkServer = linkServer;
    // Connect is handed no address, so linkServer has to be in the registry before this call.
    ScoreServerLink::Connect();
    AllLanguagesManager::listIconLang = listIconLang;
    AllLanguagesManager::listFontLangA = listFontLangA;
    AllLanguagesManager::listFontLangB = listFontLangB;
    MC::listIconItem = listIconItem;
    MC::listIconBonus = listIconBonus;
    MC::listMissions = listMissions;
    MC::listChallenge = listChallenge;
    MC::iconHeadStart = iconHeadStart;
    MC::iconScoreBooster = iconScoreBooster;
    MC::iconAvatarNull = iconAvatarNull;
    MC::audioSource = audioSource;
    MC::audioBackgrond = audioBackgrond;
    MC::audioRoadBonus = audioRoadBonus;
    MC::audioButton = audioButton;
    MC::audioTapPlay = audioTapPlay;
    MC::audioOpenBox = audioOpenBox;
    MC::audioSwipeMove = audioSwipeMove;
    MC::audioSwipeUp = audioSwipeUp;
    MC::audioSwipeDown = audioSwipeDown;
    MC::audioUpSkis = audioUpSkis;
    MC::audioColliderDie = audioColliderDie;
    MC::audioCollider = audioCollider;
    MC::audioSurprise = audioSurprise;
    MC::audioShowMessage = audioShowMessage;
    MC::audioRocket = audioRocket;
    MC::audioCable = audioCable;
    MC::audioTrapoline = audioTrapoline;
    MC::audioBrokenGlass = audioBrokenGlass;
    MC::audioParReborn = audioParReborn;
    MC::audioParColSkis = audioParColSkis;
    MC::audioBonusText = audioBonusText;
    MC::audioEatBonusBox = audioEatBonusBox;
    MC::audioPoStart = audioPoStart;
    MC::audioPoNear = audioPoNear;
    MC::audioPoFar = audioPoFar;

    // The waiting text is set from here because it belongs to this scene. The index picks from
    // listFontLangB: index 3 takes the fourth font. A negative index, or one past the end of the
    // list, leaves the font the scene gave the text, while the wording is still looked up.
    const int language = MC::indexLanguage;
    if (fl::ui::Text* wait = textWaitAMoment.Get()) {
        if (language >= 0 && language < static_cast<int>(listFontLangB.size())) wait->font = listFontLangB[language];
        wait->text = AllLanguagesManager::Get("menuWaitMoment");
    }
    fl::Time::SetTargetFrameRate(60);
    fl::Time::SetVSyncCount(0);
}

}  // namespace game

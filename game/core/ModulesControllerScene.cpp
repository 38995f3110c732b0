// The registry's scene handles: empty until the scenes assign them, empty again once their objects go.
#include "engine/ui/Text.h"
#include "game/core/ModulesController.h"

namespace game {

using MC = ModulesController;
using Handle = fl::Ref<fl::GameObject>;

// Defines the static handles through which the rest of the registry reaches scene objects, along
// with the hero and skis lists. ResetSceneHandles empties them together, and users such as the
// panel updates test Get() for null before touching an object. The reset names each handle by
// hand, so a handle added here must be added there as well, or it will keep its old value.
Handle MC::containMainGame, MC::containHeroConstruct, MC::containAchievement, MC::containShopItem,
    MC::containHighScore, MC::containOpenBox;
Handle MC::containMesItems, MC::containButtonBuy, MC::containEffectAddPoint;
Handle MC::panelShowEatItemsLeft, MC::panelShowEatItemsRight, MC::panelEffectAddPoint;
Handle MC::panelHighScoreNow, MC::panelViewEnemy, MC::panelGameGuide, MC::panelMissions, MC::panelChallenge,
    MC::panelBonus, MC::panelCrackGlass, MC::panelBGEffectBonus, MC::panelTextEffectBonus, MC::panelTextEffectWinLose,
    MC::panelFakeCity;
Handle MC::parSpeedFly, MC::parReborn, MC::parSkisCollider;
Handle MC::mesSaveMeBox, MC::mesNotEnoughKey, MC::bonusFirstBox, MC::resultOnlineBox, MC::parentResultOnline;
Handle MC::itemShoeLeft, MC::itemShoeRight, MC::itemMagnet, MC::itemRocket, MC::itemCable;
Handle MC::mainCharacter;
Handle MC::mainPage;
Handle MC::mainCamera;
Handle MC::mainTrack;
// These lists hold asset references, not scene handles, so the reset clears the vectors instead of
// resetting entries.
std::vector<fl::AssetRef<fl::GameObject>> MC::listHeroUse;
std::vector<fl::AssetRef<fl::GameObject>> MC::listSkisUse;
fl::Ref<CreatePoolTerrainsController> MC::poolTerrains;
Handle MC::poolOthers;
fl::Ref<fl::ui::Text> MC::textCoinPlay, MC::textScorePlay, MC::textXPointPlay, MC::textHighScore;

// Only lets go of the references; it destroys no object. Methods that test their handle then
// return early until a scene assigns it again.
void MC::ResetSceneHandles() {
    for (Handle* h : {&containMainGame, &containHeroConstruct, &containAchievement, &containShopItem, &containHighScore,
                      &containOpenBox, &containMesItems, &containButtonBuy, &containEffectAddPoint,
                      &panelShowEatItemsLeft, &panelShowEatItemsRight, &panelEffectAddPoint, &panelHighScoreNow,
                      &panelViewEnemy, &panelGameGuide, &panelMissions, &panelChallenge, &panelBonus, &panelCrackGlass,
                      &panelBGEffectBonus, &panelTextEffectBonus, &panelTextEffectWinLose, &panelFakeCity, &parSpeedFly,
                      &parReborn, &parSkisCollider, &mesSaveMeBox, &mesNotEnoughKey, &bonusFirstBox, &resultOnlineBox,
                      &parentResultOnline, &itemShoeLeft, &itemShoeRight, &itemMagnet, &itemRocket, &itemCable,
                      &mainCharacter, &mainPage, &mainCamera, &mainTrack, &poolOthers})
        h->Reset();
    // Text handles have a different type from Handle, so they cannot share the list above;
    // poolTerrains is reset separately for the same reason.
    for (fl::Ref<fl::ui::Text>* t : {&textCoinPlay, &textScorePlay, &textXPointPlay, &textHighScore}) t->Reset();
    poolTerrains.Reset();
    listHeroUse.clear();
    listSkisUse.clear();
}

// Does nothing when the handle yields no text, so callers need no check of their own.
void MC::SetText(const fl::Ref<fl::ui::Text>& text, const std::string& value) {
    if (fl::ui::Text* t = text.Get()) t->text = value;
}

}  // namespace game

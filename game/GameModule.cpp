// Registers the game's component classes so scene and prefab files can name them, and joins the
// layers: each upper layer answers the hooks of the layers below it.
#include "game/GameModule.h"

#include "engine/content/Registration.h"
#include "game/camera/CameraControllerScript.h"
#include "game/chaser/EnemyControllerScript.h"
#include "game/core/ItemAddHeroManager.h"
#include "game/core/Persistent.h"
#include "game/core/SkisController.h"
#include "game/flow/ButtonItemBuyHandler.h"
#include "game/flow/DeactiveMessageBox.h"
#include "game/flow/EffectUpScoreManager.h"
#include "game/flow/JoinFlow.h"
#include "game/flow/MessageBonusFirstHandler.h"
#include "game/flow/MessageBuyKeysHolder.h"
#include "game/flow/MessagePauseGameHandler.h"
#include "game/flow/MessageRateHandler.h"
#include "game/flow/MessageSaveMeHandler.h"
#include "game/flow/MessageSettingHandler.h"
#include "game/flow/MessageListCountryHandler.h"
#include "game/flow/MessageListLanguageHandler.h"
#include "game/flow/MenuPageRoot.h"
#include "game/flow/MenuScreenButtons.h"
#include "game/flow/UiKeyNavigation.h"
#include "game/flow/MessageTimeCount.h"
#include "game/flow/PageAchievement.h"
#include "game/flow/ChangeImageClick.h"
#include "game/flow/PageConstructHero.h"
#include "game/flow/RotateZModelsScript.h"
#include "game/flow/PageHighScore.h"
#include "game/flow/PageMainGameController.h"
#include "game/flow/UpdateCountTime.h"
#include "game/input/SwipeInputController.h"
#include "game/items/ChangeMeshHoverboard.h"
#include "game/items/CheckUseSkisController.h"
#include "game/items/HighItemsControllerManager.h"
#include "game/items/ItemInformationHolder.h"
#include "game/items/MagnetControllerScript.h"
#include "game/items/MoveToMagnetScript.h"
#include "game/language/CurvedControllerScript.h"
#include "game/loading/ListCharacterUseScript.h"
#include "game/loading/ListResourcesGame.h"
#include "game/loading/LoadDataGame.h"
#include "game/loading/LoadingController.h"
#include "game/missions/ChallengeControllerScript.h"
#include "game/missions/MissionsController.h"
#include "game/progression/ButtonBuyItem.h"
#include "game/progression/ButtonDownItem.h"
#include "game/progression/ButtonUpgradesItem.h"
#include "game/progression/BuyItemController.h"
#include "game/progression/CooldownReward.h"
#include "game/progression/ItemBonusInformation.h"
#include "game/progression/PageOpenMysteryBox.h"
#include "game/progression/PageShopItems.h"
#include "game/progression/UpgradesController.h"
#include "game/runner/HeroControllerScript.h"
#include "game/race/JoinRace.h"
#include "game/runner/JoinRunner.h"
#include "game/runner/PanelShowUseItemController.h"
#include "game/runner/ShadowFixed.h"
#include "game/track/BarrierControllerScript.h"
#include "game/track/BarrierInformationHolder.h"
#include "game/track/BonusRoadDownController.h"
#include "game/camera/ChangeHeightFog.h"
#include "game/items/PlaySparksSkis.h"
#include "game/track/ChangeLightFenceHandler.h"
#include "game/track/CreatePoolTerrainsController.h"
#include "game/track/JoinTrack.h"
#include "game/track/PieceSet.h"
#include "game/track/TerrainController.h"
#include "game/track/TerrainInformationHandler.h"

namespace game {

// Gives the game's component classes the names that scene and prefab files use, then connects the
// game's layers. One call does the whole set-up: the components listed here, the piece set loader,
// the race components, which register through their own function, and finally JoinLayers. It has
// to run before a scene or prefab that uses these names is loaded. The calls return nothing that
// is checked here.
void RegisterGameComponents() {
    // The string is what the files hold, and the template argument is the class it stands for.
    // Renaming a class in C++ can leave its string alone, but changing a string cuts off the files
    // that still use it. A new component needs its own line: without one the code still builds,
    // but files can't name the class.
    fl::RegisterComponent<LoadDataGame>("LoadDataGame");
    fl::RegisterComponent<LoadingController>("LoadingController");
    fl::RegisterComponent<ListResourcesGame>("ListResourcesGame");
    fl::RegisterComponent<ListCharacterUseScript>("ListCharacterUseScript");
    fl::RegisterComponent<SkisController>("SkisController");
    fl::RegisterComponent<ChangeMeshHoverboard>("ChangeMeshHoverboard");
    fl::RegisterComponent<PageConstructHero>("PageConstructHero");
    fl::RegisterComponent<ChangeImageClick>("ChangeImageClick");
    fl::RegisterComponent<RotateZModelsScript>("RotateZModelsScript");
    fl::RegisterComponent<ItemAddHeroManager>("ItemAddHeroManager");
    fl::RegisterComponent<PanelShowUseItemController>("PanelShowUseItemController");
    fl::RegisterComponent<MagnetControllerScript>("MagnetControllerScript");
    fl::RegisterComponent<MoveToMagnetScript>("MoveToMagnetScript");
    // Not to be confused with ButtonBuyItem further down: that is a separate class with its own
    // name, and files may use either.
    fl::RegisterComponent<ButtonItemBuyHandler>("ButtonItemBuyHandler");
    fl::RegisterComponent<CheckUseSkisController>("CheckUseSkisController");
    fl::RegisterComponent<Persistent>("Persistent");
    fl::RegisterComponent<CreatePoolTerrainsController>("CreatePoolTerrainsController");
    fl::RegisterComponent<TerrainInformationHandler>("TerrainInformationHandler");
    fl::RegisterComponent<TerrainController>("TerrainController");
    // The one call in this run that registers a loader instead of a component, so it takes no name
    // here. It belongs to the same set-up and must stay ahead of the first request for a piece
    // set.
    PieceSetBuilder::RegisterLoader();
    fl::RegisterComponent<BarrierControllerScript>("BarrierControllerScript");
    fl::RegisterComponent<BarrierInformationHolder>("BarrierInformationHolder");
    fl::RegisterComponent<BonusRoadDownController>("BonusRoadDownController");
    // The list doesn't strictly follow the folders: this class comes from the camera folder and
    // the next from items, though both stand among the track classes. Search the whole list before
    // adding a name, so that it isn't registered twice.
    fl::RegisterComponent<ChangeHeightFog>("ChangeHeightFog");
    fl::RegisterComponent<PlaySparksSkis>("PlaySparksSkis");
    fl::RegisterComponent<ChangeLightFenceHandler>("ChangeLightFenceHandler");
    fl::RegisterComponent<ItemInformationHolder>("ItemInformationHolder");
    fl::RegisterComponent<HighItemsControllerManager>("HighItemsControllerManager");
    fl::RegisterComponent<SwipeInputController>("SwipeInputController");
    fl::RegisterComponent<CameraControllerScript>("CameraControllerScript");
    fl::RegisterComponent<EnemyControllerScript>("EnemyControllerScript");
    fl::RegisterComponent<HeroControllerScript>("HeroControllerScript");
    fl::RegisterComponent<ShadowFixed>("ShadowFixed");
    fl::RegisterComponent<PageMainGameController>("PageMainGameController");
    fl::RegisterComponent<MessageBonusFirstHandler>("MessageBonusFirstHandler");
    fl::RegisterComponent<DeactiveMessageBox>("DeactiveMessageBox");
    fl::RegisterComponent<MessageBuyKeysHolder>("MessageBuyKeysHolder");
    fl::RegisterComponent<MessagePauseGameHandler>("MessagePauseGameHandler");
    fl::RegisterComponent<MessageRateHandler>("MessageRateHandler");
    fl::RegisterComponent<MessageSaveMeHandler>("MessageSaveMeHandler");
    fl::RegisterComponent<MessageSettingHandler>("MessageSettingHandler");
    fl::RegisterComponent<MessageListLanguageHandler>("MessageListLanguageHandler");
    // Registered apart from the message handler above it, since a name covers just one class. No
    // included header is called after this button, so look for its class in a header with another
    // name; the same goes for ButtonCountry.
    fl::RegisterComponent<ButtonLanguage>("ButtonLanguage");
    fl::RegisterComponent<MessageListCountryHandler>("MessageListCountryHandler");
    fl::RegisterComponent<ButtonCountry>("ButtonCountry");
    fl::RegisterComponent<MenuPageRoot>("MenuPageRoot");
    fl::RegisterComponent<MenuScreenButtons>("MenuScreenButtons");
    fl::RegisterComponent<UiKeyNavigation>("UiKeyNavigation");
    fl::RegisterComponent<MessageTimeCount>("MessageTimeCount");
    fl::RegisterComponent<UpdateCountTime>("UpdateCountTime");
    fl::RegisterComponent<PageHighScore>("PageHighScore");
    fl::RegisterComponent<CurvedControllerScript>("CurvedControllerScript");
    fl::RegisterComponent<PageAchievement>("PageAchievement");
    fl::RegisterComponent<EffectUpScoreManager>("EffectUpScoreManager");
    fl::RegisterComponent<PageShopItems>("PageShopItems");
    fl::RegisterComponent<BuyItemController>("BuyItemController");
    fl::RegisterComponent<ButtonBuyItem>("ButtonBuyItem");
    fl::RegisterComponent<UpgradesController>("UpgradesController");
    fl::RegisterComponent<ButtonDownItem>("ButtonDownItem");
    fl::RegisterComponent<ButtonUpgradesItem>("ButtonUpgradesItem");
    fl::RegisterComponent<PageOpenMysteryBox>("PageOpenMysteryBox");
    fl::RegisterComponent<ItemBonusInformation>("ItemBonusInformation");
    // Two classes with a name each, so files choose between them directly. No header bears either
    // name, and there is no entry for a shared cooldown name.
    fl::RegisterComponent<CooldownKey>("CooldownKey");
    fl::RegisterComponent<CooldownSkis>("CooldownSkis");
    fl::RegisterComponent<MissionsController>("MissionsController");
    fl::RegisterComponent<ChallengeControllerScript>("ChallengeControllerScript");
    // The race code keeps its own list of names, so a new race component is added there and not
    // above.
    RegisterRaceComponents();
    // Comes last, when the names above are already registered. Callers of this function therefore
    // get the layers joined as well and need no second call.
    JoinLayers();
}

// Runs the four join functions in a fixed order: track, runner, flow, then race. It registers no
// component names itself, so calling it alone doesn't make scene files loadable. A new layer with
// hooks to answer needs its join call here; RegisterGameComponents then picks it up without a
// change.
void JoinLayers() {
    JoinTrack();
    JoinRunner();
    JoinFlow();
    JoinRace();
}

}  // namespace game

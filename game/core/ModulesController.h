// The one static registry of state the game's components share: stored totals and settings, the
// counters of the current run, power-up flags, tuning values, server endpoints, and the utilities
// every component uses. Readers go to the registry whenever they need a value; nobody keeps a copy.
#pragma once

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/content/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/platform/LocalClock.h"

namespace fl {
class AudioSource;
namespace ui {
class Text;
struct Sprite;
}  // namespace ui
}  // namespace fl

namespace game {

class CreatePoolTerrainsController;

// A mission token kind: its icon and the token model shown in the lanes.
struct ListMissionsClass {
    fl::AssetRef<fl::ui::Sprite> icon;
    fl::AssetRef<fl::GameObject> model;
    template <class V>
    void Visit(V& v) {
        v.Field("icon", icon);
        v.Field("model", model);
    }
};

// A challenge letter and the model that shows it in the lanes.
struct ListChallengeClass {
    std::string value;
    fl::AssetRef<fl::GameObject> model;
    template <class V>
    void Visit(V& v) {
        v.Field("value", value);
        v.Field("model", model);
    }
};

// The game state; transitions belong to the run flow.
enum class StatusGame {
    menu = 0,
    start = 1,
    play = 2,
    pause = 3,
    flyScene = 4,
    over = 5,
    bonusEffect = 6,
    stop = 7
};

// Item kinds picked up in the lanes.
enum class TypeItems {
    coin = 0,
    key = 1,
    sneaker = 2,
    magnet = 3,
    jetpack = 4,
    trampoline = 5,
    xpoint = 6,
    hoverboard = 7,
    scoreBooster = 8,
    headStart = 9,
    mysteryBox = 10,
    hoverbike = 11,
    balloon = 12,
    missions = 13,
    challenge = 14,
    nextGate = 15,
    roadBonus = 16,
    boxBonus = 17,
    startTunner = 18,
    endTunner = 19
};

class ModulesController {
  public:
    // ---- Stored totals and choices (loaded by LoadDataSave, persistence/ModulesControllerSave.h) ----
    static constexpr int versionCode = 2;  // layout of the stored data
    static int totalCoin, totalKey, totalSkis, totalHeadStart, totalScoreBooster;
    static float totalScore;  // the best score
    static constexpr int maxHoverboard = 9999, maxHeadstart = 10, maxScorebooster = 7;
    static std::string codeHeroUse, codeSkisUse;
    static std::vector<std::string> listHeroUnlock, listSkisUnlock;
    static inline const std::string codeSkisReward = "002";
    static int levelUpgradePower, levelUpgradeMagnet, levelUpgradeRocket, levelUpgradeXPoint,
        levelUpgradeCable, levelUpgradeSkis;
    static constexpr int maxLevelItem = 10;
    static constexpr float timeAddPerLevel = 3.0f;
    static std::string gameGuide;
    static constexpr int coinBonusInvite = 300;
    static int bonusFirst, bonusWin, totalWin;
    static std::string namePlayOnline, nameRoomOnline;
    static std::string fbName;  // the name scores are posted with: namePlayOnline once the store is read
    static inline const std::string fbLinkAvatar = "Null";
    // The player's country, an ISO 3166-1 alpha-2 code chosen in the settings dialog (stored as
    // "CodeCountry"); empty while none is chosen.
    static std::string codeCountry;
    // The country the score post and the country list send: the code, or "Null" while none is chosen.
    static std::string CodeCountrySent() { return codeCountry.empty() ? std::string("Null") : codeCountry; }

    // ---- Settings (stored) ----
    static int indexLanguage, volumeBackground, volumeAction, reducedEffect, skyEffect, valueSensitivity,
        countryEnemy, curvedWorld, clickRate, autoCheckLang, totalUseGame;

    // ---- Terrain resume (stored) ----
    static int indexTypeTerrain, indexRunTerrain;
    static float pointRunTerrain, pointHeroTerrain;
    static std::string listCodeTerrain;

    // ---- Run counters and flags ----
    static StatusGame statusGame;
    static int coinPlayer, xPointPlayer, numberXpoint, timeSaveMe, totalMysteryBox, distanceEnemy, stepGuide;
    static float scorePlayer, totalScoreNow, speedAddMoreUse;
    static bool showScorePlay, autoTapPlay, startBonusRoad, runAffterDownBonus, runGameOverEffect,
        getPointFirst, allowUseHoverbike;
    static bool useSkis, usePower, useMagnet, useRocket, useJumper, useXPoint, useCable, useBonus;
    static float pitchCoin, oldTime, oldTimePlayCoin;  // coin-sound pitch ramp

    // ---- Tuning values ----
    static float speedGame, maxSpeedGame, moreSpeedAni, maxSpeedAni, speedSlowCollider, speedAddUseRocket;
    static int timeFarEnemy, oldTypeMessage;
    static float rangeReborn, rangeRunObj, rangeShowCoin, rangeTakeOff, rangeHireBack, timeShowChest;
    static glm::vec2 timeUseSkis, timeUsePower, timeUseMagnet, timeUseRocket, timeUseXPoint, timeUseCable;
    static float maxPitchCoin, minPitchCoin, numChangePith;
    static glm::vec2 KTCScenes;
    static glm::vec4 colorListLine;
    static float requestTime, maxTime;

    // ---- Server endpoints and store page (settings; see SetServerBaseAddress) ----
    static std::string linkPost, linkGet, linkGetCountry, linkGetDataMultiplayer, linkGetMissions,
        linkGetChallenge, linkChange, linkStoreGame, linkIconGame;
    // The score server's base address as a setting ("" none: the game runs its own); --server and
    // FERROLANE_SERVER come before it (game/online/ScoreServerLink.h).
    static std::string linkServer;

    // ---- Missions and challenges ----
    static bool newMissions, newChallenge, autoGetMissions, autoGetChallenge;
    static std::string dataMissionsUse, dataMissionsNew, dataMissionsOld, dataChallengeUse, dataChallengeNew,
        dataChallengeOld;
    static int indexItemMissions, totalItemMissions, runItemMissions, indexBonusMissions, totalBonusMissions;
    static int indexBonusChallenge, totalBonusChallenge;
    static std::vector<std::string> listTextRequire, listTextColect;

    // ---- Online rival and match ----
    static std::vector<std::string> fbAvatarEnemy, fbNameEnemy, listNamePlayer;
    static std::vector<float> fbHighScore;
    static bool startViewOnline;
    static int winNow, loseNow, failNow;
    static std::string itemBonusViewAds;
    // Where the mystery-box page goes when no box is left: "ShowAchievement" (the results page) or
    // "ShopItems" (the shop, after a chest box bought there).
    static std::string nextPageOpenBox;

    // ---- Scene handles (weak: they read as empty once their objects are gone) ----
    // Page roots, panels, containers, templates and dialogs of the main scene, assigned by the main
    // scene controller; the runner and the pools. Typed handles (texts, sprites, clips, sources)
    // are declared next to the modules that define their types.
    static fl::Ref<fl::GameObject> containMainGame, containHeroConstruct, containAchievement, containShopItem,
        containHighScore, containOpenBox;
    static fl::Ref<fl::GameObject> containMesItems, containButtonBuy, containEffectAddPoint;
    static fl::Ref<fl::GameObject> panelShowEatItemsLeft, panelShowEatItemsRight, panelEffectAddPoint;
    static fl::Ref<fl::GameObject> panelHighScoreNow, panelViewEnemy, panelGameGuide, panelMissions, panelChallenge,
        panelBonus, panelCrackGlass, panelBGEffectBonus, panelTextEffectBonus, panelTextEffectWinLose, panelFakeCity;
    static fl::Ref<fl::GameObject> parSpeedFly, parReborn, parSkisCollider;
    static fl::Ref<fl::GameObject> mesSaveMeBox, mesNotEnoughKey, bonusFirstBox, resultOnlineBox, parentResultOnline;
    static fl::Ref<fl::GameObject> itemShoeLeft, itemShoeRight, itemMagnet, itemRocket, itemCable;
    static fl::Ref<fl::GameObject> mainCharacter;
    // The main scene's controller, follow camera and track: each hands itself over when it wakes.
    static fl::Ref<fl::GameObject> mainPage, mainCamera, mainTrack;
    static fl::Ref<CreatePoolTerrainsController> poolTerrains;
    static fl::Ref<fl::GameObject> poolOthers;

    // ---- Start-up resources (handed over by ListResourcesGame) ----
    static std::vector<fl::AssetRef<fl::ui::Sprite>> listIconItem;   // power-up icons by TypeItems order
    static std::vector<fl::AssetRef<fl::ui::Sprite>> listIconBonus;  // reward icons
    static std::vector<ListMissionsClass> listMissions;
    static std::vector<ListChallengeClass> listChallenge;
    static fl::AssetRef<fl::ui::Sprite> iconHeadStart, iconScoreBooster, iconAvatarNull, fbMyAvatar, fbEnemyAvatar;

    // ---- Object utilities ----
    // First descendant with that exact name, depth first through the children in order (not the object itself).
    static fl::GameObject* GetChildGameObject(fl::GameObject& object, std::string_view name);
    // Attaches a copy of `itemTemplate` named `nameItem` to the bone its ItemAddHeroManager names for
    // `codeBody`; null when the template has no entry for that body or the bone is missing.
    static fl::GameObject* SetModelUseItem(fl::Transform& character, const std::string& codeBody,
                                           const fl::GameObject* itemTemplate, const std::string& nameItem,
                                           bool autoScale);
    static void RemoveModelUseItem(fl::Transform& character, std::string_view nameItem);
    static fl::GameObject* HideModelUseItem(fl::Transform& character, std::string_view nameItem);
    // Switches the renderer of `root` and, recursively, of every child subtree whose root name is not
    // in `nameStop`.
    static void SetAllRenderer(fl::Transform& root, const std::vector<std::string>& nameStop, bool status);
    static void SetLayer(fl::GameObject& object, std::string_view layerName, bool includeChildren);
    // Where an object sits in its parent: a UI element by its anchored position, anything else by its
    // local position.
    static void SetPlaceInParent(fl::GameObject& object, const glm::vec3& point);
    static glm::vec3 PlaceInParent(const fl::GameObject& object);
    // The share-video button is usable only when the screen recorder holds a recorded video.
    static void SetStatusButShareVideo(fl::GameObject* button);
    // The screen recorder: recording is not available on this platform, so no video is ever held.
    static bool screenRecordAvailable, screenRecordStarted;

    // ---- In-run texts (assigned by the main scene controller) ----
    static fl::Ref<fl::ui::Text> textCoinPlay, textScorePlay, textXPointPlay, textHighScore;
    // Sets a text element's text when the handle still names one.
    static void SetText(const fl::Ref<fl::ui::Text>& text, const std::string& value);

    // ---- Sounds (handed over by the loading scene) ----
    static std::vector<fl::Ref<fl::AudioSource>> audioSource;  // the one-shot voice pool
    static fl::AssetRef<fl::AudioClip> audioBackgrond, audioRoadBonus, audioButton, audioTapPlay, audioOpenBox,
        audioSwipeMove, audioSwipeUp, audioSwipeDown, audioUpSkis, audioColliderDie, audioCollider, audioSurprise,
        audioShowMessage, audioRocket, audioCable, audioTrapoline, audioBrokenGlass, audioParReborn, audioParColSkis,
        audioBonusText, audioEatBonusBox, audioPoStart, audioPoNear, audioPoFar;
    // Plays a one-shot on the first free voice (the first voice when all are busy); coin sounds are
    // throttled to one per 0.1 s and ramp their pitch. Nothing plays with sound effects off.
    static void PlayAudioClipFree(const fl::AssetRef<fl::AudioClip>& clip, bool typeCoin);
    // Loops `clip` on the object's audio source (added when missing) at the music volume.
    static void PlayAudioClipLoop(const fl::AssetRef<fl::AudioClip>& clip, fl::GameObject& target);

    // ---- Joins with the language tables (set by them when they load) ----
    // Step 7 of LoadDataSave: the start-up language choice (reads "SaveSetLanguage", may store settings).
    static std::function<void()> startUpLanguageChoice;
    // The stored short code of a language index ("EN" for 0); SaveSettingValue writes it.
    static std::function<std::string(int)> languageShortCode;

    // ---- Utilities ----
    // Decimal value of a digit string in 32-bit wrapping arithmetic; no sign, no checks, "" gives 0.
    static int IntParseFast(std::string_view text);
    // Adds a gain to a stored total, held at `cap`: a total never wraps round, however large the
    // gain (a long run's coins, a reward read from the server). A negative gain adds nothing.
    static void AddToTotal(int& total, int gain, int cap = std::numeric_limits<int>::max());
    // Fixed simulation steps in `seconds`: seconds / fixed step length rounded up (0 for a step that
    // is not positive). The one-argument form uses the loop's fixed step.
    static int SecondsToTimePerFrame(int seconds);
    static int SecondsToTimePerFrame(int seconds, float fixedStep);
    // (shortest, longest) seconds a power-up lasts at its current upgrade level.
    static glm::vec2 GetTimeItemUse(TypeItems item);

    // One step of the coin-sound pitch ramp at game time `now`, from the given ramp state.
    struct CoinPitch {
        bool play = false;       // false: a coin sound played less than 0.1 s ago; change nothing
        float pitchCoin = 0.0f;  // the pitch to play at; becomes the registry's pitchCoin
        float oldTime = 0.0f;    // becomes the registry's oldTime
    };
    static CoinPitch NextCoinPitch(float now, float pitchCoin, float oldTime, float oldTimePlayCoin);

    // The slot of a new power-up timer panel given the slots in use; `reserved` keeps the left column
    // free (odd slots only) while head starts or score boosters are owned.
    static int ChoosePanelSlot(std::vector<int> usedSlots, bool reserved);
    static bool IsPanelColumnReserved() { return totalHeadStart != 0 || totalScoreBooster != 0; }
    // Local position of a panel in its container: right column (odd) x 250, left (even) x -490, rows of 60.
    static glm::vec3 PanelSlotPosition(int slot);

    // ---- Missions and challenges (the records are read by game/core/OfferRecords.h) ----
    // Loads the active mission record into its counters and starts its token count at 0.
    static void ResetMissions();
    // Loads the active challenge: its letters, none collected, its bonus kind and a freshly drawn
    // amount (from the low amount up to but not including the bound).
    static void ResetChallenge();
    // The mission panel: the token kind's icon and "collected/total".
    static void UpdateValueMissions();
    // The challenge panel's letter row: collected letters yellow, the rest dark blue.
    static void UpdateValueChallenge();
    // Whether the letter has a token model (the first listChallenge entry whose value it is).
    static bool HasChallengeLetter(char letter);

    // Forms the six server addresses from `base` (http:// or https://); false and no change otherwise.
    static bool SetServerBaseAddress(std::string_view base);
    // linkChange = `page` (http:// or https://, or empty) followed by the application identifier.
    static bool SetStorePageAddress(std::string_view page);
    // The privacy policy's page (a setting, FERROLANE_PRIVACY_POLICY): an http:// or https://
    // address the settings dialog opens, or empty (its button is then hidden). False and no change
    // for anything else.
    static std::string linkPrivacyPolicy;
    static bool SetPrivacyPolicyAddress(std::string_view page);


    // ---- Run support (the run's own operations are the flow's, flow/ModulesControllerRun.h) ----
    // Character templates by catalogue order (the character list holder replaces them).
    static std::vector<fl::AssetRef<fl::GameObject>> listHeroUse;
    // Hoverboard templates by catalogue order (each with a SkisController), from the same holder.
    static std::vector<fl::AssetRef<fl::GameObject>> listSkisUse;
    // The head start may be bought during the run (false under roofs and in tunnels): stores the
    // permission and shows or hides the lock on the head-start buy buttons in containButtonBuy.
    static void SetAllowHoverbike(bool valueSet);
    // Floating "+N" text: a copy of panelEffectAddPoint under `parent` at `position` (local), gone after
    // `timeDestroy` seconds.
    static void ShowPanelEffectAddPoint(int pointAdd, const glm::vec3& position, fl::GameObject* parent,
                                        float timeDestroy);

    // Puts every field back to its class default. For tests only: the game never calls it.
    // Every field back to what the class starts with: totals, settings and run counters, tuning, and
    // the scene handles, sounds and pictures the scenes hand over. A new world and one reset are a
    // clean slate. The hooks other layers join in (the language choice) are wiring, not state: kept.
    static void ResetToClassDefaults();
    // The parts of the reset kept with the fields they clear (scene assets: the icons and token
    // models the loading scene hands over).
    static void ResetSceneHandles();
    static void ResetSounds();
    static void ResetSceneAssets();

    // `prefix` followed by a random number 0..999: the name used while none is stored.
    static std::string RandomName(const std::string& prefix);
};

}  // namespace game

// The run screens' captions in English, under the keys of the language tables. The screens read
// them through here so that the language tables can take over in one place.
#pragma once

namespace game::RunText {

// Holds the captions as compile-time pointers to string literals, each named exactly like the key
// that callers pass to AllLanguagesManager::Get, such as "menuHero". Being inline, they can be
// included from several sources without duplicate definitions.
inline constexpr const char* menuTapToPlay = "Tap to play";
inline constexpr const char* menuGetFree = "Get free Keys, Hoverboard";
inline constexpr const char* menuMissions = "MISSIONS";
inline constexpr const char* menuChallenge = "CHALLENGE";
inline constexpr const char* menuTopRun = "TOP RUN";
inline constexpr const char* menuHero = "HERO";
inline constexpr const char* menuShop = "SHOP";
inline constexpr const char* menuOnline = "ONLINE";
inline constexpr const char* menuUpVideo = "SHARE VIDEO";
inline constexpr const char* menuApply = "Apply";
inline constexpr const char* menuCancel = "Cancel";
inline constexpr const char* menuFindOpponents = "FIND OPPONENTS";
inline constexpr const char* playHighScore = "HIGH SCORE";
inline constexpr const char* playSwipeLeft = "Swipe left";
inline constexpr const char* playSwipeRight = "Swipe right";
inline constexpr const char* playSwipeUp = "Swipe up";
inline constexpr const char* playSwipeDown = "Swipe down";
// The line break and the color tags are part of the string; a changed wording has to keep each
// opening tag with its closing one.
inline constexpr const char* playUseHoverboard = "Double tap to\nuse <color=lime>HOVERBOARD</color>";
inline constexpr const char* playUseHoverbike =
    "To use <color=lime>HOVERBIKE</color>\nTap the button with the icon";
inline constexpr const char* playBeginMove = "Gorgeous moves!\n<color=lime>Let's GO!</color>";
// Has no trailing space because UpdateNeedKeys adds one before the number: a total of 3 gives
// "NEED KEYS: 3".
inline constexpr const char* playKeyNeed = "NEED KEYS:";
inline constexpr const char* playBonus = "BONUS";
inline constexpr const char* playRoad = "ROAD";
inline constexpr const char* playYouWin = "YOU WIN";
inline constexpr const char* playYouLose = "YOU LOSE";
inline constexpr const char* playCoins = "coins";
inline constexpr const char* playBonusTitle = "BONUS";
inline constexpr const char* playBonusButton = "OKAY";
// The adjacent literals join into one string, so the space ending a piece is what separates
// "first" from "time" and "time" from "play".
inline constexpr const char* playBonusContent =
    "You get <color=orange>5000</color> coins and unlock the <color=green>Outspace SL</color> for the first "
    "time "
    "play.";

}  // namespace game::RunText

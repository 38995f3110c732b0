// The mission and challenge records the score server hands out, read strictly: a record that does
// not have exactly its fields, whose numbers are not plain digits or whose kinds name nothing the
// game has, is refused as a whole (it is never shown, stored or counted).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// Bonus kinds: 0 coins, 1 keys, 2 hoverboards, 3 head starts, 4 score boosters.
inline constexpr int kBonusKinds = 5;

// "date;title;token;count;bonus;amount".
struct MissionRecord {
    int token = 0;   // index into the registry's mission token kinds
    int count = 0;   // tokens to collect, at least 1
    int bonus = 0;   // bonus kind
    int amount = 0;  // bonus amount
};

// "date;title;WORD;bonus;low,high".
struct ChallengeRecord {
    std::string word;  // the letters to collect, in order
    int bonus = 0;
    int low = 0;   // lowest amount
    int high = 0;  // exclusive bound of the highest amount (above low)
};

// `tokenKinds`: how many token kinds the game has (the token must index one).
std::optional<MissionRecord> ParseMissionRecord(std::string_view text, std::size_t tokenKinds);
// `hasLetter`: whether the game has a model for a letter (every letter of the word must).
std::optional<ChallengeRecord> ParseChallengeRecord(std::string_view text, bool (*hasLetter)(char));

}  // namespace game

// The lane-map marks a piece set may use and the rules for the special ones (balloon, bonus road,
// reward box, gate, tunnel marks, hoverbike, rideable barriers, bonus-road platforms and lights):
// a map that breaks one is refused with the piece and the row named.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

// Every mark a lane map may hold.
inline constexpr std::string_view kLaneMarks = ".cojrbTM/kspmtxh?qwARXG[]HSVzWdL";

// Marks that make one object of a run of rows in a lane.
inline bool MergesRows(char k) {
    return k == 'T' || k == 'M' || k == '/' || k == 'W' || k == 'd';
}

// Checks the special marks of piece `code`; `bonusSet` for the bonus road's pieces. False and
// `error` ("piece <code>: row <n> '<row>': ...", rows counted from 1 at the far end) when one is
// misplaced.
bool CheckLaneMarks(const std::string& code, const std::vector<std::string>& lanes, bool tunnel, bool bonusSet,
                    std::string& error);

}  // namespace game

// Placement rules of the special lane-map marks.
#include "game/track/LaneMarks.h"

namespace game {

namespace {

// Checks a lane map row by row and stops at the first broken rule, leaving its message in error.
// The small predicates group the marks by rule, and NameOf supplies the wording. Rules on a single
// mark are settled during the scan, while the tunnel pair is compared afterwards, once both rows
// are known.
const char* NameOf(char k) {
    switch (k) {
        case 'A': return "a balloon";
        case 'R': return "a bonus road";
        case 'X': return "a reward box";
        case 'G': return "a gate";
        case '[': return "a tunnel start";
        case ']': return "a tunnel end";
        case 'V': return "a hoverbike";
        case 'W': return "a rideable barrier";
        case 'd': return "a bonus-road platform";
        case 'L': return "a signal light";
        default: return "this mark";
    }
}

// A mark in neither this list nor the next, such as 'W', is allowed on both kinds of road.
bool OnlyOnBonusRoad(char k) { return k == 'X' || k == 'd' || k == 'L'; }
bool NeverOnBonusRoad(char k) { return k == 'A' || k == 'R' || k == 'G' || k == '[' || k == ']' || k == 'V'; }
// The runner is pulled into the lane of these: nothing else may stand in their row.
bool NeedsRowAlone(char k) { return k == 'A' || k == 'R' || k == 'G'; }

}  // namespace

// Each row must hold at least three characters, as lanes 0 to 2 are read directly. On success
// error is left untouched.
bool CheckLaneMarks(const std::string& code, const std::vector<std::string>& lanes, bool tunnel, bool bonusSet,
                    std::string& error) {
    const int rows = static_cast<int>(lanes.size());
    auto fail = [&](int row, const std::string& why) {
        error = "piece " + code + ": row " + std::to_string(row + 1) + " '" + lanes[row] + "': " + why;
        return false;
    };
    // Rows counted from 0, with -1 for not seen yet; messages add 1.
    int sequenceStarts = -1, tunnelStart = -1, tunnelEnd = -1;
    for (int row = 0; row < rows; ++row) {
        const std::string& r = lanes[row];
        for (int lane = 0; lane < 3; ++lane) {
            const char k = r[lane];
            if (OnlyOnBonusRoad(k) && !bonusSet) return fail(row, std::string(NameOf(k)) + " belongs on the bonus road");
            if (NeverOnBonusRoad(k) && bonusSet) return fail(row, std::string(NameOf(k)) + " has no place on the bonus road");
            if (NeedsRowAlone(k)) {
                for (int other = 0; other < 3; ++other)
                    if (other != lane && r[other] != '.')
                        return fail(row, std::string(NameOf(k)) + " needs its row to itself");
                // Gates are exempt from the limit, so a piece may have several in separate rows.
                // Balloons and bonus roads share one slot, so one of each is refused too.
                if (k != 'G') {
                    if (sequenceStarts >= 0)
                        return fail(row, "one balloon or bonus road to a piece (another is in row " +
                                             std::to_string(sequenceStarts + 1) + ")");
                    sequenceStarts = row;
                }
            }
            if (k == 'V' && tunnel) return fail(row, "a hoverbike cannot be ridden under the tunnel's roof");
            if (k == '[' || k == ']') {
                if (!tunnel) return fail(row, std::string(NameOf(k)) + " belongs on a tunnel piece");
                // Refers to the slot of the mark at hand, so the duplicate test and the store
                // below serve both ends.
                int& seen = k == '[' ? tunnelStart : tunnelEnd;
                if (seen >= 0) return fail(row, std::string("one ") + (k == '[' ? "tunnel start" : "tunnel end") +
                                                    " to a piece");
                seen = row;
            }
            if (k == 'W') {
                // A run is measured once, from its first row. With 'W' in rows 4 to 6, row 4 finds
                // end = 6 and length 3, which passes; rows 5 and 6 are skipped.
                const bool startsRun = row == 0 || lanes[row - 1][lane] != 'W';
                if (startsRun) {
                    int end = row;
                    while (end + 1 < rows && lanes[end + 1][lane] == 'W') ++end;
                    if (end - row + 1 < 3) return fail(row, "a rideable barrier needs at least 3 rows to ride along");
                }
            }
        }
    }
    // The runner meets the near end (the last rows) first: the start must be nearer than the end.
    if (tunnelStart >= 0 && tunnelEnd < 0) return fail(tunnelStart, "a tunnel start needs a tunnel end farther on");
    if (tunnelEnd >= 0 && tunnelStart < 0) return fail(tunnelEnd, "a tunnel end needs a tunnel start nearer");
    // Half pairs are already refused, so both rows are set here or neither is. A start in row 9
    // with an end in row 2 passes; the same row in different lanes does not.
    if (tunnelStart >= 0 && tunnelStart <= tunnelEnd)
        return fail(tunnelStart, "the tunnel start must be nearer than its end (a lower row)");
    return true;
}

}  // namespace game

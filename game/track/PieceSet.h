// A set of terrain pieces written as lane maps, built into piece templates for the pool.
//
// A piece set file ("track/<name>.json") lists pieces; each piece is a lane map read like the
// screen: the first line is the far end of the piece, the last the near end, each line one row of
// `rowLength` units with one character per lane (left, middle, right):
//   .  nothing            c  coin               o  coin at train-roof height
//   j  low barrier (jump) r  high barrier (roll) b  block (change lanes)
//   T  parked train       M  oncoming train      /  ramp up onto a train roof (before a T)
//   k  key  s sneakers  m magnet  p jetpack  t trampoline  x multiplier  h hoverboard  ?  mystery box
//   H  head start  S score booster  V hoverbike  A balloon  R bonus road  G gate (the camera looks back)
//   [  tunnel start  ]  tunnel end (the hoverbike is locked between them; tunnel pieces only)
//   w  slowing obstacle (holds the runner, the chaser closes in)
//   W  rideable barrier (the hoverboard rides along its side; head-on it throws the runner back)
//   and on the bonus road only ("bonus": true): X reward box, d platform that drops away, L signal light
// Runs of T, M, /, W and d in a lane make one object as long as the run. LaneMarks.h has the rules
// the special marks follow. Every piece gets its road, rails,
// lane markings, buildings on both sides and the edge walls that stop a runner beyond the outer lanes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace game {

struct PieceSet {
    std::string name;
    std::string file;  // where the set was read from, for errors that name it
    std::vector<std::shared_ptr<fl::GameObject>> templates;
};

class PieceSetBuilder {
public:
    // Builds every piece of a piece set document; null and `error` (naming the piece and row) on bad data.
    static std::shared_ptr<PieceSet> Build(const std::string& label, const std::string& jsonText, std::string& error);
    // The asset loader for "track/<name>.json".
    static void RegisterLoader();
};

}  // namespace game

// Kinds shared by the runner, the track and the items.
#pragma once

namespace game {

// How an obstacle reacts to a contact.
enum class TypeBarrier { normal = 0, alwaysFall = 1, neverFall = 2, slowSpeed = 3 };

// The crash a head-on hit causes.
enum class TypeFalling { front = 0, back = 1, backScene = 2, policeCatch = 3 };

// Which side of the runner a contact touched.
enum class TypeCollider { top = 0, bottom = 1, right = 2, left = 3, front = 4, slower = 5 };

// Rounds to the nearest integer, halves to even: how counters are shown, saved and posted.
int RoundHalfEven(double value);

}  // namespace game

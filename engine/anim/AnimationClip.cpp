// Sampling of keyframe curves.
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace fl {

// Finds the two keys around `time` and blends their values, holding the first or last key outside
// the curve; it needs at least one key, in time order.
void AnimTrack::Sample(float time, float* out) const {
    const AnimKey& first = keys.front();
    const AnimKey& last = keys.back();
    const AnimKey* a = &first;
    const AnimKey* b = &first;
    if (time >= last.time) {
        a = b = &last;
    } else if (time > first.time) {
        auto it = std::upper_bound(keys.begin(), keys.end(), time,
                                   [](float t, const AnimKey& k) { return t < k.time; });
        b = &*it;
        a = &*(it - 1);
    }
    float u = 0;
    // Between keys at 1 and 3, time 1.5 gives u = 0.25, which Smooth eases to about 0.16.
    if (b != a && b->time > a->time) u = (time - a->time) / (b->time - a->time);
    if (interpolation == Interpolation::Step) u = 0;
    if (interpolation == Interpolation::Smooth) u = u * u * (3 - 2 * u);
    for (int i = 0; i < size; ++i) out[i] = a->value[i] + (b->value[i] - a->value[i]) * u;
}

}  // namespace fl

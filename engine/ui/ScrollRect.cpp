// Scrolling: drag with rubber-banding past the edges, inertia after release, spring back into place.
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

namespace fl::ui {

namespace {

// Resistance past an edge: the further out, the less the content follows the finger.
float RubberDelta(float overStretch, float viewSize) {
    // Also keeps the division below away from zero.
    if (viewSize <= 0) return 0;
    // The result keeps the sign of overStretch and nears viewSize without reaching it: in a view
    // of 100, a stretch of 100 gives about 35.5.
    return (1 - 1 / (std::abs(overStretch) * 0.55f / viewSize + 1)) * viewSize *
           (overStretch < 0 ? -1.0f : 1.0f);
}

// A critically damped spring toward `target` (the usual smooth-damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps a smoothTime of 0 from dividing by zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // A cheap approximation of exp(-x), which stays between 0 and 1 however long the frame is.
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the output has passed the target: going from 0 to 10, a result of 10.5 is set to
    // 10 and the velocity becomes 0.
    if ((target - current > 0) == (output > target)) {  // never overshoot
        output = target;
        velocity = dt > 0 ? (output - target) / dt : 0;
    }
    return output;
}

}  // namespace

const RectTransform* ScrollRect::View() const {
    if (const RectTransform* v = viewport.Get()) return v;
    return gameObject().GetComponent<RectTransform>();
}

// View, Bounds and the content are dereferenced without checks elsewhere, so callers ask this
// first.
bool ScrollRect::Ready() const {
    const RectTransform* v = View();
    const RectTransform* c = content.Get();
    return v && c && v->laidOut() && c->laidOut();
}

void ScrollRect::Bounds(UiRect& contentBounds, UiRect& viewBounds) const {
    const RectTransform& view = *View();
    const RectTransform& c = *content.Get();
    viewBounds = view.rect();
    contentBounds = TransformBounds(view.toLocal() * c.toCanvas(), c.rect());
    // The matrices date from the last layout, so moves made since are added here; otherwise a
    // second move in one frame would be measured from an old place.
    contentBounds.min += c.anchoredPosition - c.laidOutAnchoredPosition();
    // Content smaller than the view counts as the view's size, grown about the content's pivot.
    for (int axis = 0; axis < 2; ++axis) {
        // With a view of 100, content of 60 and a pivot of 0.5, 40 is missing: the start moves
        // back by 20 and the size becomes 100.
        const float missing = viewBounds.size[axis] - contentBounds.size[axis];
        if (missing > 0) {
            contentBounds.min[axis] -= missing * c.pivot[axis];
            contentBounds.size[axis] = viewBounds.size[axis];
        }
    }
}

Vec2 ScrollRect::Offset(Vec2 delta) const {
    UiRect c, v;
    Bounds(c, v);
    Vec2 offset(0, 0);
    for (int axis = 0; axis < 2; ++axis) {
        if (!moves(axis) || movementType == ScrollMovement::Unrestricted) continue;
        // With a view of 0 to 100 and content of 0 to 300, a delta of 20 leaves a gap at the low
        // end and gives -20; a delta of -220 puts the high end at 80 and gives 20.
        const float lo = c.min[axis] + delta[axis], hi = c.min[axis] + c.size[axis] + delta[axis];
        const float fromLow = v.min[axis] - lo, fromHigh = v.min[axis] + v.size[axis] - hi;
        // The small tolerance keeps rounding errors from counting as being past an edge.
        if (fromLow < -0.001f)
            offset[axis] = fromLow;
        else if (fromHigh > 0.001f)
            offset[axis] = fromHigh;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vec2 position) {
    RectTransform& c = *content.Get();
    // An axis that is switched off keeps its present position, whatever the caller worked out.
    if (!horizontal) position.x = c.anchoredPosition.x;
    if (!vertical) position.y = c.anchoredPosition.y;
    c.anchoredPosition = position;
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
    if (!Ready()) return;
    dragging_ = true;
    velocity_ = {0, 0};
    // From where the press began, so the content keeps up with the finger from the first move.
    pointerStart_ = View()->ScreenToLocal(e.pressPosition);
    contentStart_ = content->anchoredPosition;
    previousPosition_ = contentStart_;
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    // A drag that began before the layout was ready never set its start points, so it is ignored
    // to the end.
    if (!dragging_ || !Ready()) return;
    const Vec2 pointer = View()->ScreenToLocal(e.position);
    Vec2 position = contentStart_ + (pointer - pointerStart_);
    // Bounds already includes the content's present position, so only the difference from it is
    // passed on.
    const Vec2 offset = Offset(position - content->anchoredPosition);
    // This puts the content exactly at the edge; the elastic case then gives part of the stretch
    // back. A finger 100 past the edge of a view of 100 leaves the content about 35.5 past it.
    position += offset;
    if (movementType == ScrollMovement::Elastic) {
        UiRect c, v;
        Bounds(c, v);
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0) position[axis] -= RubberDelta(offset[axis], v.size[axis]);
    }
    SetContentPosition(position);
}

void ScrollRect::Step(float dt) {
    // A dt of 0 would also break the division that measures the drag speed below.
    if (!Ready() || dt <= 0) return;
    RectTransform& c = *content.Get();
    const Vec2 offset = Offset({0, 0});
    if (!dragging_ && (offset != Vec2(0, 0) || velocity_ != Vec2(0, 0))) {
        Vec2 position = c.anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            if (!moves(axis)) continue;
            if (movementType == ScrollMovement::Elastic && offset[axis] != 0) {
                // The spring starts from the scroll's own speed, so flung content runs on past the
                // edge before it turns back.
                float speed = velocity_[axis];
                position[axis] =
                    SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, dt);
                velocity_[axis] = std::abs(speed) < 1 ? 0 : speed;
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of the frame rate: at
                // 0.135, a speed of 1000 is 135 after one second, in however many steps.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                // The decay alone would never reach zero, so slow movement is cut off here.
                if (std::abs(velocity_[axis]) < 1) velocity_[axis] = 0;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        // Offset is measured at the new position, so content that would pass an edge stops on it
        // within the same step.
        if (movementType == ScrollMovement::Clamped) position += Offset(position - c.anchoredPosition);
        SetContentPosition(position);
    }
    if (dragging_ && inertia) {
        const Vec2 now = (c.anchoredPosition - previousPosition_) / dt;
        // The speed is smoothed, so one uneven frame does not decide the fling: at 60 frames a
        // second each step takes about a sixth of the difference. Release leaves this speed for
        // the inertia above.
        velocity_ += (now - velocity_) * std::min(1.0f, dt * 10);
    }
    previousPosition_ = c.anchoredPosition;
}

void ScrollRect::LateUpdate() {
    Step(Time::unscaledDeltaTime());
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {0, 0};
}

float ScrollRect::NormalizedPosition(int axis) const {
    if (!Ready()) return 0;
    UiRect c, v;
    Bounds(c, v);
    const float range = c.size[axis] - v.size[axis];
    // Content no larger than the view has no range, as Bounds has grown it to the view's size.
    if (range <= 0) return 0;
    // With content of 300 starting at -50 in a view of 100 starting at 0, this is 50 / 200 = 0.25.
    return (v.min[axis] - c.min[axis]) / range;
}

void ScrollRect::SetNormalizedPosition(int axis, float t) {
    if (!Ready()) return;
    UiRect c, v;
    Bounds(c, v);
    const float range = c.size[axis] - v.size[axis];
    // The reverse of NormalizedPosition: 0.25 with a range of 200 wants the content to start 50
    // below the view's start.
    const float wantMin = v.min[axis] - std::clamp(t, 0.0f, 1.0f) * std::max(range, 0.0f);
    content->anchoredPosition[axis] += wantMin - c.min[axis];
    // Left over speed would carry the content away from the place just set.
    velocity_[axis] = 0;
}

}  // namespace fl::ui

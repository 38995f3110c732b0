// Layout: gather, measure (bottom up), place (top down) per axis, then matrices and clipping.
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace fl::ui {

namespace {

// The search starts at the parent. A canvas nested under an enabled one is not a root of its own:
// its object is gathered as a node of the outer canvas, and listing it too would lay it out twice.
bool HasCanvasAbove(const GameObject& object) {
    for (const GameObject* p = object.parent(); p; p = p->parent())
        if (const Canvas* c = p->GetComponent<Canvas>(); c && c->enabled()) return true;
    return false;
}

template <class T>
T* EnabledComponent(const GameObject& object) {
    T* c = object.GetComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

// Maps the node's space, with its origin at the pivot, into its parent's. Only the turn within the
// screen plane is kept, read from where the rotated x axis points. A 90 degree turn with scale (2,
// 1) gives the columns (0, 2) and (-1, 0).
glm::mat3 LocalMatrix(const UiNode& n) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(n.pivotPos, 1);
    const Transform& t = n.object->transform();
    const Quat& q = t.localRotation();
    const Vec3& s = t.localScale();
    if (q != Quat(1, 0, 0, 0)) {
        const Vec3 x = q * Vec3(1, 0, 0);
        const float angle = std::atan2(x.y, x.x);
        const float c = std::cos(angle), sn = std::sin(angle);
        m[0] = glm::vec3(c * s.x, sn * s.x, 0);
        m[1] = glm::vec3(-sn * s.y, c * s.y, 0);
    } else if (s.x != 1 || s.y != 1) {
        m[0].x = s.x;
        m[1].y = s.y;
    }
    return m;
}

}  // namespace

void UiLayout::Run(Vec2 screen, const UiBuildContext& context) {
    nodes_.clear();
    canvases_.clear();
    order_.clear();
    for (Canvas* c : Canvas::Enabled())
        if (c->gameObject().inWorld() && !HasCanvasAbove(c->gameObject())) order_.push_back(c);
    // By sorting order, canvases of equal order as they were enabled; insertion sort keeps that order
    // without the buffer stable_sort allocates (there are only a handful of canvases).
    for (size_t i = 1; i < order_.size(); ++i)
        for (size_t j = i; j > 0 && order_[j]->sortingOrder < order_[j - 1]->sortingOrder; --j)
            std::swap(order_[j], order_[j - 1]);
    for (Canvas* c : order_) {
        UiCanvasEntry entry;
        entry.canvas = c;
        entry.scale = c->ScaleFor(screen);
        // A 960 x 1600 screen at scale 2 gives a canvas of 480 x 800 units.
        entry.size = screen / entry.scale;
        entry.first = uint32_t(nodes_.size());
        // The entry is pushed only after gathering, so the present list size is the index it will
        // get.
        Gather(c->gameObject(), -1, int(canvases_.size()));
        entry.end = uint32_t(nodes_.size());
        canvases_.push_back(entry);
    }
    // Place(0) has to finish before Measure(1), which hands each node's final width to its
    // graphic.
    for (int axis = 0; axis < 2; ++axis) {
        Measure(axis, context);
        Place(axis);
    }
    Finish();
}

void UiLayout::Gather(GameObject& object, int parent, int canvas) {
    // Kept as an index because the recursion below grows nodes_, which can move the nodes and
    // leave a reference dangling.
    const auto index = uint32_t(nodes_.size());
    nodes_.emplace_back();
    {
        UiNode& n = nodes_.back();
        n.object = &object;
        n.parent = parent;
        n.canvas = canvas;
        n.rect = object.GetComponent<RectTransform>();
        n.graphic = EnabledComponent<Graphic>(object);
        n.group = EnabledComponent<LayoutGroup>(object);
        n.element = EnabledComponent<LayoutElement>(object);
        n.fitter = EnabledComponent<ContentSizeFitter>(object);
        n.mask = EnabledComponent<Mask>(object) != nullptr;
        n.ignoreLayout = n.element && n.element->ignoreLayout;
        // A root's pivot is its lower-left corner, which puts the origin of canvas space there.
        n.pivot = parent < 0 ? Vec2(0, 0) : n.rect ? n.rect->pivot : Vec2(0.5f, 0.5f);
    }
    for (const auto& child : object.children())
        if (child->activeInHierarchy()) Gather(*child, int(index), canvas);
    // With a root at 0, a child at 1 holding node 2, and a second child at 3, the ends are 4, 3, 3
    // and 4. Jumping from a child to its end therefore lands on its next sibling.
    nodes_[index].end = uint32_t(nodes_.size());
}

void UiLayout::Measure(int axis, const UiBuildContext& context) {
    // Children follow their parent in the list, so walking backwards has their sizes ready when a
    // group asks for them.
    for (size_t k = nodes_.size(); k-- > 0;) {
        UiNode& n = nodes_[k];
        LayoutSizes s;
        if (n.group) {
            childSizes_.clear();
            childOwn_.clear();
            for (uint32_t c = uint32_t(k) + 1; c < n.end; c = nodes_[c].end) {
                if (nodes_[c].ignoreLayout) continue;
                childSizes_.push_back(nodes_[c].sizes[axis]);
                childOwn_.push_back(nodes_[c].rect ? nodes_[c].rect->sizeDelta[axis] : 0.0f);
            }
            s = n.group->Measure(axis, childSizes_, childOwn_);
        } else if (n.graphic &&
                   (n.fitter || (n.parent >= 0 && nodes_[size_t(n.parent)].group && !n.ignoreLayout))) {
            // Only asked when someone reads it: a text measures by shaping.
            const Vec2 minPref = n.graphic->LayoutSize(axis, n.size.x, context);
            s = {minPref.x, minPref.y, 0};
        }
        // A negative value in the element means not set and keeps the measured size; zero is a
        // real override.
        if (n.element) {
            if (n.element->min(axis) >= 0) s.min = n.element->min(axis);
            if (n.element->preferred(axis) >= 0) s.preferred = n.element->preferred(axis);
            if (n.element->flexible(axis) >= 0) s.flexible = n.element->flexible(axis);
        }
        // A minimum of 80 with a preferred size of 50 gives a preferred size of 80.
        s.preferred = std::max(s.preferred, s.min);
        n.sizes[axis] = s;
        n.driven[axis] = false;
    }
}

void UiLayout::Place(int axis) {
    // Walking forwards settles a parent's size, and the slots its group hands out, before its
    // children are reached.
    for (uint32_t k = 0; k < nodes_.size(); ++k) {
        UiNode& n = nodes_[k];
        if (n.parent < 0) {
            n.size[axis] = canvases_[size_t(n.canvas)].size[axis];
            n.pivotPos[axis] = 0;
        } else if (n.driven[axis]) {
            n.size[axis] = n.slot[axis].size;
            // The slot is measured from the parent's pivot. One starting at -100 with size 50 and
            // a pivot of 0.5 puts the child's pivot at -75.
            n.pivotPos[axis] = n.slot[axis].min + n.size[axis] * n.pivot[axis];
        } else {
            const UiNode& p = nodes_[size_t(n.parent)];
            // In a parent 200 wide with pivot 0.5 the low edge is -100. Anchors 0 and 1 then give
            // -100 and 100, and a sizeDelta of -20 makes the child 180 wide.
            const float parentMin = -p.pivot[axis] * p.size[axis];
            const Vec2 aMin = n.rect ? n.rect->anchorMin : Vec2(0, 0);
            const Vec2 aMax = n.rect ? n.rect->anchorMax : Vec2(1, 1);
            const float a0 = parentMin + aMin[axis] * p.size[axis];
            const float a1 = parentMin + aMax[axis] * p.size[axis];
            n.size[axis] = a1 - a0 + (n.rect ? n.rect->sizeDelta[axis] : 0.0f);
            n.pivotPos[axis] =
                a0 + (a1 - a0) * n.pivot[axis] + (n.rect ? n.rect->anchoredPosition[axis] : 0.0f);
            // Reached only by nodes that no group drives. The pivot position is already set, so
            // the fitted size grows or shrinks around the pivot.
            if (n.fitter && n.fitter->fit(axis) != FitMode::Unconstrained)
                n.size[axis] =
                    n.fitter->fit(axis) == FitMode::MinSize ? n.sizes[axis].min : n.sizes[axis].preferred;
        }
        // Must follow the sizing above, as the group divides up this node's final size.
        if (n.group) ArrangeChildren(axis, k);
    }
}

void UiLayout::ArrangeChildren(int axis, uint32_t index) {
    const UiNode& g = nodes_[index];
    childSizes_.clear();
    childOwn_.clear();
    childIndex_.clear();
    for (uint32_t c = index + 1; c < g.end; c = nodes_[c].end) {
        if (nodes_[c].ignoreLayout) continue;
        childIndex_.push_back(c);
        childSizes_.push_back(nodes_[c].sizes[axis]);
        childOwn_.push_back(nodes_[c].rect ? nodes_[c].rect->sizeDelta[axis] : 0.0f);
    }
    // Slots are matched to children by position, so the three child lists must skip the same
    // ignored nodes and stay in step.
    g.group->Arrange(axis, -g.pivot[axis] * g.size[axis], g.size[axis], childSizes_, childOwn_, slots_);
    for (size_t i = 0; i < childIndex_.size(); ++i) {
        UiNode& c = nodes_[childIndex_[i]];
        c.driven[axis] = true;
        c.slot[axis] = slots_[i];
    }
}

void UiLayout::Finish() {
    // List order again guarantees that the parent's matrix and child clip are finished before they
    // are used here.
    for (UiNode& n : nodes_) {
        if (n.parent < 0) {
            n.toCanvas = glm::mat3(1.0f);
            n.clipped = false;
        } else {
            const UiNode& p = nodes_[size_t(n.parent)];
            n.toCanvas = p.toCanvas * LocalMatrix(n);
            n.clipped = p.clipsChildren;
            n.clip = p.childClip;
        }
        n.toLocal = glm::inverse(n.toCanvas);
        // A mask narrows the clip of its children only; its own clip stays the one inherited from
        // above.
        n.clipsChildren = n.clipped;
        n.childClip = n.clip;
        if (n.mask) {
            // The clip is an upright box, so a rotated mask clips to its bounding box, not to its
            // turned outline.
            const UiRect own = TransformBounds(n.toCanvas, n.localRect());
            n.childClip = n.clipped ? n.clip.Intersect(own) : own;
            n.clipsChildren = true;
        }
        if (n.rect)
            n.rect->SetLayoutResult(n.localRect(), n.toCanvas, n.toLocal, canvases_[size_t(n.canvas)].scale);
    }
}

// The clip is tested in canvas units and the rectangle in the node's own space, so rotated
// elements are hit by their true shape. At scale 2 the pixel (300, 500) is tested as (150, 250).
bool UiLayout::HitsNode(const UiNode& n, Vec2 screen) const {
    const Vec2 p = screen / canvases_[size_t(n.canvas)].scale;
    if (n.clipped && !n.clip.Contains(p)) return false;
    return n.localRect().Contains(TransformPoint(n.toLocal, p));
}

// Runs backwards through canvases and nodes because what is drawn later lies on top. Disabled
// graphics were gathered as null and let the point through.
int UiLayout::Raycast(Vec2 screen) const {
    for (size_t c = canvases_.size(); c-- > 0;) {
        const UiCanvasEntry& canvas = canvases_[c];
        for (uint32_t k = canvas.end; k-- > canvas.first;) {
            const UiNode& n = nodes_[k];
            if (n.graphic && n.graphic->raycastTarget && HitsNode(n, screen)) return int(k);
        }
    }
    return -1;
}

}  // namespace fl::ui

// The property registry and the built-in transform and active-flag bindings.
#include "engine/anim/AnimProperty.h"

#include <map>

namespace fl {
namespace {

using Key = std::pair<std::string, std::string>;

// Maps a component name and a property name to the function that writes the value, in one table
// for the whole process. The transform and active-flag entries are stored under an empty component
// name, and Find turns "Transform" and "GameObject" into that empty name before it searches. Other
// modules fill the same table through Add.
struct KeyLess {
    using is_transparent = void;
    // Accepts pairs of string and of string_view alike, which lets Find search without building
    // two strings.
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return std::tie(a.first, a.second) < std::tie(b.first, b.second);
    }
};

using Table = std::map<std::pair<std::string, std::string>, AnimProperty::Binding, KeyLess>;

enum class Part { Position, Rotation, Scale };

Vec3 Read(const Transform& t, Part part) {
    switch (part) {
        case Part::Position:
            return t.localPosition();
        case Part::Rotation:
            return t.localEulerAngles();
        case Part::Scale:
            return t.localScale();
    }
    return {};
}

void Write(Transform& t, Part part, const Vec3& v) {
    switch (part) {
        case Part::Position:
            t.SetLocalPosition(v);
            break;
        case Part::Rotation:
            t.SetLocalEulerAngles(v);
            break;
        case Part::Scale:
            t.SetLocalScale(v);
            break;
    }
}

// Whole vectors, or one axis (the other two are read back from the transform first).
AnimProperty::Binding TransformBinding(Part part, int axis) {
    AnimProperty::Binding b;
    b.size = axis < 0 ? 3 : 1;
    b.apply = [part, axis](GameObject& go, Component*, const float* v) {
        Transform& t = go.transform();
        if (axis < 0) {
            Write(t, part, {v[0], v[1], v[2]});
            return;
        }
        // The transform is written as a whole vector, so the other axes have to be read first:
        // "position.y" with 5 on (1, 2, 3) writes (1, 5, 3).
        Vec3 now = Read(t, part);
        now[axis] = v[0];
        Write(t, part, now);
    };
    return b;
}

Table MakeBuiltIns() {
    Table table;
    const std::pair<const char*, Part> parts[] = {
        {"position", Part::Position}, {"rotation", Part::Rotation}, {"scale", Part::Scale}};
    const char* axes[] = {"x", "y", "z"};
    for (auto& [name, part] : parts) {
        table[{"", name}] = TransformBinding(part, -1);
        for (int a = 0; a < 3; ++a)
            table[{"", std::string(name) + "." + axes[a]}] = TransformBinding(part, a);
    }
    AnimProperty::Binding active;
    active.size = 1;
    active.stepped = true;
    active.apply = [](GameObject& go, Component*, const float* v) {
        const bool on = v[0] >= 0.5f;
        // Tracks apply the flag again and again; SetActive is called just when the state really
        // changes. A value of exactly 0.5 counts as on.
        if (go.activeSelf() != on) go.SetActive(on);
    };
    table[{"", "active"}] = std::move(active);
    return table;
}

Table& Properties() {
    // Built on first use, so the built-ins are present before the first Add, whichever module
    // registers first.
    static Table table = MakeBuiltIns();
    return table;
}

}  // namespace

void AnimProperty::Add(std::string component, std::string property, Binding binding) {
    // A pair that is already present is replaced, so the last registration wins.
    Properties()[{std::move(component), std::move(property)}] = std::move(binding);
}

const AnimProperty::Binding* AnimProperty::Find(std::string_view component, std::string_view property) {
    if (IsBuiltIn(component)) component = {};
    auto& table = Properties();
    auto it = table.find(std::pair<std::string_view, std::string_view>{component, property});
    // Map entries keep their address when others are added, so the pointer stays valid across
    // later Add calls.
    return it == table.end() ? nullptr : &it->second;
}

}  // namespace fl

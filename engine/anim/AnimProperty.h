// The properties animation tracks can drive. The transform (position, rotation as Euler degrees,
// scale, and their single axes such as "position.y") and the active flag are built in; other
// modules add their components' properties once at start-up, for example
//
//   AnimProperty::Register<Image>("Image", "color.a", 1, [](Image& i, const float* v) { i.color.a = v[0]; });
//
// A track names (child path, component type name, property name); it is resolved against the
// object tree when a clip starts playing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"

namespace fl {

class AnimProperty {
  public:
    // Sets the property on `object` (and `component`, null for the built-ins) from `size` values.
    using Apply = std::function<void(GameObject& object, Component* component, const float* values)>;

    struct Binding {
        const ComponentType* type = nullptr;  // null: the property belongs to the object itself
        int size = 1;
        bool stepped = false;  // on/off values: never blended between keys
        Apply apply;
    };

    template <class T>
    static void Register(std::string component, std::string property, int size,
                         std::function<void(T&, const float*)> setter) {
        Binding b;
        b.type = &TypeOf<T>();
        b.size = size;
        b.apply = [setter = std::move(setter)](GameObject&, Component* c, const float* v) {
            setter(static_cast<T&>(*c), v);
        };
        Add(std::move(component), std::move(property), std::move(b));
    }
    static void Add(std::string component, std::string property, Binding binding);

    // The binding for a track's component and property; null when nothing registered it.
    static const Binding* Find(std::string_view component, std::string_view property);
    static bool IsBuiltIn(std::string_view component) {
        return component.empty() || component == "Transform" || component == "GameObject";
    }
};

}  // namespace fl

// Registering a component class by name makes it usable in prefab and scene files and by name.
#pragma once

#include "engine/content/JsonFields.h"

namespace fl {

template <class T>
void RegisterComponent(const char* name) {
    ComponentType& type = TypeOf<T>();
    type.name = name;
    if constexpr (Visitable<T> && !std::is_abstract_v<T>) {
        type.readFields = [](Component& c, const Json& j, LoadContext& ctx) {
            // "type" and "enabled" are the loader's own keys, never fields, even where a class has a
            // field of that name.
            Json fields = j;
            fields.erase("type");
            fields.erase("enabled");
            JsonFieldReader reader{fields, ctx};
            static_cast<T&>(c).Visit(reader);
            return reader.ok && reader.Finish();
        };
    }
    ComponentRegistry::Add(type);
}

}  // namespace fl

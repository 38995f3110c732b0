// Reading component fields from prefab and scene files. Every field type a Visit member may name
// has a reader here: numbers, bools, strings, enums (as integers), vectors, colours, lists, handles
// to objects of the same file, assets by path, and plain structs with their own Visit member.
#pragma once

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/core/GameObject.h"

namespace fl {

using Json = nlohmann::json;

// Carries JSON values into the fields a Visit member names. A JsonFieldReader is passed to Visit,
// its Field looks each name up, and ReadValue picks the conversion from the field's type at
// compile time, calling itself for list elements and making a nested reader for plain structs.
// Failures and unresolved handles gather in the shared LoadContext. Finish must come after Visit,
// since it compares the object's keys with those Visit asked for.
struct LoadContext {
    std::string file;
    std::string objectPath;
    std::string component;
    std::string error;  // the first error; loading stops at it

    // A handle field waiting for the whole file to be built: {"ref": "Root/Child"}.
    struct Fixup {
        // Raw address of the handle, so whatever holds it must neither move nor be freed before
        // the fixup is applied.
        void* field;
        // Restores the handle type that `field` has lost; a plain function pointer is enough
        // because the lambda captures nothing.
        void (*assign)(void* field, Object* target);
        const ComponentType* component;  // null: the field is a Ref<GameObject>
        std::string path;
        // Location taken while reading, because the context will have moved on to other objects by
        // the time the path is resolved.
        std::string where;
    };
    std::vector<Fixup> fixups;

    bool Fail(const std::string& field, const std::string& message);
    std::string Where(const std::string& field) const;
};

template <class T>
struct IsAssetRef : std::false_type {};
// Matches only shared pointers to const, and exposes the pointee so that ReadValue can name it to
// Assets::Load.
template <class U>
struct IsAssetRef<std::shared_ptr<const U>> : std::true_type {
    using Asset = U;
};

bool ReadColor(const Json& j, Color& c);
bool ReadFloats(const Json& j, float* out, size_t n);

template <class T>
bool ReadValue(const Json& j, T& value, LoadContext& ctx, const std::string& field);

struct JsonFieldReader {
    JsonFieldReader(const Json& obj, LoadContext& context) : object(obj), ctx(context) {}
    // Both are references: the JSON object and the context must outlive the reader.
    const Json& object;
    LoadContext& ctx;
    std::set<std::string> seen;
    bool ok = true;

    template <class F>
    void Field(const char* name, F& value) {
        if (!ok) return;
        auto it = object.find(name);
        // An absent key is no error: the field keeps the value it had, such as its default.
        if (it == object.end()) return;
        seen.insert(name);
        if (!ReadValue(*it, value, ctx, name)) ok = false;
    }
    // Operations hold no data to read; this exists so that a Visit member listing them compiles
    // with this reader.
    template <class M>
    void Method(const char*, M) {}

    // Fails on keys the visited type does not have (`ignored` lists the loader's own keys).
    bool Finish(std::initializer_list<const char*> ignored = {});
};

template <class T>
bool ReadValue(const Json& j, T& value, LoadContext& ctx, const std::string& field) {
    // Must precede the integral case: bool is an integral type in C++, but JSON true is not an
    // integer and would be refused there.
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return ctx.Fail(field, "expected true or false");
        value = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        if (!j.is_number_integer()) return ctx.Fail(field, "expected an integer");
        value = static_cast<T>(j.get<std::underlying_type_t<T>>());
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) return ctx.Fail(field, "expected an integer");
        value = j.get<T>();
    } else if constexpr (std::is_floating_point_v<T>) {
        // Whole numbers pass too, so 3 is as good as 3.0 for a float field.
        if (!j.is_number()) return ctx.Fail(field, "expected a number");
        value = j.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return ctx.Fail(field, "expected a string");
        value = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4>) {
        if (!ReadFloats(j, &value[0], T::length())) return ctx.Fail(field, "expected an array of numbers");
    } else if constexpr (std::is_same_v<T, Quat>) {
        Vec3 euler;
        if (!ReadFloats(j, &euler[0], 3)) return ctx.Fail(field, "expected Euler angles [x, y, z] in degrees");
        value = QuatFromEuler(euler);
    } else if constexpr (std::is_same_v<T, Color>) {
        if (!ReadColor(j, value)) return ctx.Fail(field, "expected a colour: [r, g, b(, a)] or \"#rrggbb(aa)\"");
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return ctx.Fail(field, "expected a list");
        value.clear();
        // Sized in full before any element is read, since fixups keep element addresses and
        // growing the list step by step would move them. The clear above makes every element start
        // from its default rather than from an old value.
        value.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            if (!ReadValue(j[i], value[i], ctx, field + "[" + std::to_string(i) + "]")) return false;
    } else if constexpr (IsRef<T>::value) {
        using U = typename IsRef<T>::Target;
        // Cleared first, so null in the file empties a handle that already had a target.
        value.Reset();
        if (j.is_null()) return true;
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
            return ctx.Fail(field, "expected {\"ref\": \"Path/To/Object\"} or null");
        const ComponentType* type = nullptr;
        // For a component handle the fixup records which class is wanted; a GameObject handle
        // leaves this null.
        if constexpr (!std::is_same_v<U, GameObject>) type = &TypeOf<U>();
        // The target may not be built yet, so only its path is noted here and the handle stays
        // empty until `assign` runs.
        ctx.fixups.push_back({&value, [](void* f, Object* target) { *static_cast<T*>(f) = T(static_cast<U*>(target)); },
                              type, j["ref"].get<std::string>(), ctx.Where(field)});
    } else if constexpr (IsAssetRef<T>::value) {
        using A = typename IsAssetRef<T>::Asset;
        value.reset();
        if (j.is_null()) return true;
        if (!j.is_string()) return ctx.Fail(field, "expected an asset path");
        std::string err;
        value = Assets::Load<A>(j.get<std::string>(), &err);
        if (!value) return ctx.Fail(field, "asset '" + j.get<std::string>() + "': " + err);
    } else if constexpr (Visitable<T>) {
        if (!j.is_object()) return ctx.Fail(field, "expected an object");
        JsonFieldReader nested{j, ctx};
        value.Visit(nested);
        if (!nested.ok) return false;
        std::string saved = ctx.component;
        // Unknown keys in a struct are reported under a dotted name: field `area` of component
        // `Spawner` shows as `Spawner.area`. The old name is put back so that later fields are not
        // reported under it.
        ctx.component += "." + field;
        bool ok = nested.Finish();
        ctx.component = saved;
        return ok;
    } else {
        // The condition depends on T, so it fails the build only for a type that reaches this
        // branch.
        static_assert(sizeof(T) == 0, "this field type cannot be read from content files");
    }
    return true;
}

}  // namespace fl

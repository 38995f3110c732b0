// What the engine knows about a component class: its name, which hooks it overrides, how to
// create one, and the fields and operations its Visit member describes. One instance per class,
// built the first time the class is used.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Message.h"

namespace fl {

class Component;
struct FieldList;
struct RemapTable;
struct RefFieldLister;
struct LoadContext;

enum Hook : uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
};

struct MethodInfo {
    std::string name;
    MethodSignature signature = MethodSignature::None;
    void (Component::*none)() = nullptr;
    void (Component::*withInt)(int) = nullptr;
    void (Component::*withFloat)(float) = nullptr;
    void (Component::*withBool)(bool) = nullptr;
    void (Component::*withString)(const std::string&) = nullptr;

    // Calls the operation on `target` if `arg` fits its signature (an int fits a float operation).
    bool Call(Component& target, const MessageArg& arg) const;
    // Whether Call would take `arg`.
    bool Accepts(const MessageArg& arg) const;
};

struct ComponentType {
    std::string name;  // empty until registered by name
    const ComponentType* base = nullptr;
    uint32_t hooks = 0;
    std::unique_ptr<Component> (*create)() = nullptr;
    void (*collectFields)(Component&, FieldList&) = nullptr;
    void (*remapRefs)(Component&, const RemapTable&) = nullptr;
    void (*listRefs)(Component&, RefFieldLister&) = nullptr;
    // Set when the class is registered by name: reads the class's fields from a prefab or scene file.
    bool (*readFields)(Component&, const nlohmann::json&, LoadContext&) = nullptr;
    std::map<std::string, MethodInfo, std::less<>> methods;

    const MethodInfo* FindMethod(std::string_view methodName) const;
    const MethodInfo* FindMethod(void (Component::*op)()) const;
    bool IsA(const ComponentType& other) const;
};

// The registry of component classes by name, filled by each module's registration function.
class ComponentRegistry {
public:
    static void Add(ComponentType& type);
    static const ComponentType* Find(std::string_view name);

private:
    static std::map<std::string, ComponentType*, std::less<>>& Types();
};

}  // namespace fl

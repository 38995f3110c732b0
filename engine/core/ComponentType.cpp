// Component classes by name, and calling their operations by name.
#include "engine/core/ComponentType.h"

#include <cstdio>

#include "engine/core/Component.h"

namespace fl {

// Finds operations and classes by name and calls them with loosely typed arguments. A type
// searches its own methods and then its base chain, and the MethodInfo found there converts the
// argument and makes the call. Accepts answers the same question as Call without calling, so a
// conversion added to one must be added to the other.
bool MethodInfo::Accepts(const MessageArg& arg) const {
    switch (signature) {
        case MethodSignature::None:
            return true;
        case MethodSignature::Int:
            return std::holds_alternative<int>(arg) || std::holds_alternative<bool>(arg);
        case MethodSignature::Float:
            return std::holds_alternative<float>(arg) || std::holds_alternative<int>(arg);
        case MethodSignature::Bool:
            return std::holds_alternative<bool>(arg);
        case MethodSignature::String:
            return std::holds_alternative<std::string>(arg);
    }
    return false;
}

bool MethodInfo::Call(Component& target, const MessageArg& arg) const {
    switch (signature) {
        case MethodSignature::None:
            (target.*none)();
            return true;
        case MethodSignature::Int:
            // The comma runs the void operation and then yields true.
            if (auto* i = std::get_if<int>(&arg)) return (target.*withInt)(*i), true;
            // get_if matches the exact alternative held, so a bool needs its own step and arrives
            // as 1 or 0.
            if (auto* b = std::get_if<bool>(&arg)) return (target.*withInt)(*b ? 1 : 0), true;
            return false;
        case MethodSignature::Float:
            if (auto* f = std::get_if<float>(&arg)) return (target.*withFloat)(*f), true;
            if (auto* i = std::get_if<int>(&arg)) return (target.*withFloat)(static_cast<float>(*i)), true;
            return false;
        case MethodSignature::Bool:
            if (auto* b = std::get_if<bool>(&arg)) return (target.*withBool)(*b), true;
            return false;
        case MethodSignature::String:
            if (auto* s = std::get_if<std::string>(&arg)) return (target.*withString)(*s), true;
            return false;
    }
    return false;
}

// The most derived class is searched first, so its entry hides a base entry of the same name.
const MethodInfo* ComponentType::FindMethod(std::string_view methodName) const {
    for (const ComponentType* t = this; t; t = t->base) {
        auto it = t->methods.find(methodName);
        if (it != t->methods.end()) return &it->second;
    }
    return nullptr;
}

// Reverse lookup from pointer to entry. The signature is checked first because `none` is
// meaningful only for operations without parameters.
const MethodInfo* ComponentType::FindMethod(void (Component::*op)()) const {
    for (const ComponentType* t = this; t; t = t->base)
        for (auto& [name, info] : t->methods)
            if (info.signature == MethodSignature::None && info.none == op) return &info;
    return nullptr;
}

// Compares addresses, which works because each class has a single ComponentType; a type also
// counts as being itself.
bool ComponentType::IsA(const ComponentType& other) const {
    for (const ComponentType* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// Built on first use, so registration does not depend on static initialisation order. The
// transparent comparison lets Find search by string_view without making a string.
std::map<std::string, ComponentType*, std::less<>>& ComponentRegistry::Types() {
    static std::map<std::string, ComponentType*, std::less<>> types;
    return types;
}

// Stores the address, so the type must outlive the registry's use. Set the name before adding; a
// second type under the same name replaces the first.
void ComponentRegistry::Add(ComponentType& type) { Types()[type.name] = &type; }

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : it->second;
}

}  // namespace fl

// The field and operation description a component (or a plain data struct) gives with its Visit
// member, and the visitors the engine runs over it: listing fields for copying, remapping handles
// when a subtree is copied, and collecting operations callable by name.
//
//   template <class V> void Visit(V& v) {
//       v.Field("moveSpeed", moveSpeed);
//       v.Method("MoveLeft", &Runner::MoveLeft);
//   }
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"

namespace fl {

// A visitor that accepts anything; used to ask whether a type has a Visit member.
struct AnyVisitor {
    template <class F>
    void Field(const char*, F&) {}
    template <class M>
    void Method(const char*, M) {}
};

template <class T>
concept Visitable = requires(T& t, AnyVisitor& v) { t.Visit(v); };

template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {
    using Target = U;
};

template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {
    using Element = U;
};

// Fields of one component, in the order Visit names them.
struct FieldList {
    struct Slot {
        const char* name;
        void* value;
        void (*copy)(void* dst, const void* src);
    };
    std::vector<Slot> slots;

    template <class F>
    void Field(const char* name, F& value) {
        slots.push_back({name, &value, [](void* d, const void* s) { *static_cast<F*>(d) = *static_cast<const F*>(s); }});
    }
    template <class M>
    void Method(const char*, M) {}
};

// Maps every object and component of a copied subtree to its copy.
struct RemapTable {
    std::unordered_map<uint64_t, Object*> map;
    static uint64_t Key(Handle h) { return (uint64_t(h.index) << 32) | h.generation; }
    void Add(const Object& from, Object& to) { map[Key(from.handle())] = &to; }
    Object* Find(Handle h) const {
        auto it = map.find(Key(h));
        return it == map.end() ? nullptr : it->second;
    }
};

template <class T>
void RemapValue(T& value, const RemapTable& table);

struct RemapVisitor {
    const RemapTable& table;
    template <class F>
    void Field(const char*, F& value) {
        RemapValue(value, table);
    }
    template <class M>
    void Method(const char*, M) {}
};

template <class T>
void RemapValue(T& value, const RemapTable& table) {
    if constexpr (IsRef<T>::value) {
        using U = typename IsRef<T>::Target;
        if (Object* copy = table.Find(value.handle())) value = Ref<U>(static_cast<U*>(copy));
    } else if constexpr (IsVector<T>::value) {
        for (auto& element : value) RemapValue(element, table);
    } else if constexpr (Visitable<T>) {
        RemapVisitor v{table};
        value.Visit(v);
    }
}

// Lists a component's handle fields, in lists and nested structs too ("onClick[0].target"), with
// the object each names now (null: unset or gone). Content checks read it.
struct RefFieldLister {
    struct Entry {
        std::string field;
        const Object* target;
    };
    std::vector<Entry> entries;
    std::string prefix;

    template <class F>
    void Field(const char* name, F& value) {
        Add(prefix + name, value);
    }
    template <class M>
    void Method(const char*, M) {}

private:
    template <class T>
    void Add(const std::string& name, T& value) {
        if constexpr (IsRef<T>::value) {
            entries.push_back({name, value.Get()});
        } else if constexpr (IsVector<T>::value) {
            for (size_t i = 0; i < value.size(); ++i) Add(name + "[" + std::to_string(i) + "]", value[i]);
        } else if constexpr (Visitable<T>) {
            const std::string saved = prefix;
            prefix = name + ".";
            value.Visit(*this);
            prefix = saved;
        }
    }
};

// Collects the operations a component class offers by name.
struct MethodCollector {
    ComponentType& type;
    template <class F>
    void Field(const char*, F&) {}

    template <class C>
    void Method(const char* name, void (C::*op)()) {
        Add(name, MethodSignature::None).none = static_cast<void (Component::*)()>(op);
    }
    template <class C>
    void Method(const char* name, void (C::*op)(int)) {
        Add(name, MethodSignature::Int).withInt = static_cast<void (Component::*)(int)>(op);
    }
    template <class C>
    void Method(const char* name, void (C::*op)(float)) {
        Add(name, MethodSignature::Float).withFloat = static_cast<void (Component::*)(float)>(op);
    }
    template <class C>
    void Method(const char* name, void (C::*op)(bool)) {
        Add(name, MethodSignature::Bool).withBool = static_cast<void (Component::*)(bool)>(op);
    }
    template <class C>
    void Method(const char* name, void (C::*op)(const std::string&)) {
        Add(name, MethodSignature::String).withString = static_cast<void (Component::*)(const std::string&)>(op);
    }

private:
    MethodInfo& Add(const char* name, MethodSignature signature) {
        MethodInfo& info = type.methods[name];
        info = MethodInfo{};
        info.name = name;
        info.signature = signature;
        return info;
    }
};

}  // namespace fl

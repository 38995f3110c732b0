// GameObject: a named node of the scene tree with a transform, a layer, an active flag, ordered
// children it owns and components it owns.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace fl {

class World;

// Which hooks a component class overrides: a hook not overridden still names Component's own.
template <class T>
constexpr uint32_t HookMaskOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    return m;
}

template <class T>
ComponentType& TypeOf();

template <class T>
ComponentType MakeComponentType() {
    static_assert(std::is_base_of_v<Component, T>, "components derive from fl::Component");
    ComponentType type;
    type.hooks = HookMaskOf<T>();
    // An engine class with an intermediate base (BoxCollider: Collider) names it as BaseComponent,
    // so GetComponent<Collider>() finds it.
    if constexpr (requires { typename T::BaseComponent; }) {
        if constexpr (!std::is_same_v<typename T::BaseComponent, T>) type.base = &TypeOf<typename T::BaseComponent>();
    }
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        type.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        if constexpr (Visitable<T>) {
            type.collectFields = [](Component& c, FieldList& list) { static_cast<T&>(c).Visit(list); };
            type.remapRefs = [](Component& c, const RemapTable& table) {
                RemapVisitor v{table};
                static_cast<T&>(c).Visit(v);
            };
            type.listRefs = [](Component& c, RefFieldLister& lister) { static_cast<T&>(c).Visit(lister); };
            T probe;
            MethodCollector collector{type};
            probe.Visit(collector);
        }
    }
    return type;
}

template <class T>
ComponentType& TypeOf() {
    static ComponentType type = MakeComponentType<T>();
    return type;
}

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // Hierarchy. Children are owned; the parent is a plain back pointer kept by the tree.
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* FindChild(std::string_view pathOrName) const;  // "a/b/c" or a name at any depth
    GameObject* root();

    // Components.
    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        Attach(std::move(c), TypeOf<T>());
        return raw;
    }
    Component* AddComponent(const ComponentType& type);
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_ && c->type_->IsA(TypeOf<T>())) return static_cast<T*>(c.get());
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->destroyed_ && c->type_->IsA(TypeOf<T>())) out.push_back(static_cast<T*>(c.get()));
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* c = GetComponent<T>()) return c;
        for (auto& child : children_)
            if (T* c = child->GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
    }
    Component* GetComponent(const ComponentType& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named operation on every component that has it. True when at least one did; a
    // message nobody takes is reported (CallReport.h), since it means a name resolves to nothing.
    bool SendMessage(std::string_view op, const MessageArg& arg = {});
    // The same without the report, for callers that say themselves what failed (bound calls).
    bool TrySendMessage(std::string_view op, const MessageArg& arg = {});

    bool inWorld() const { return inWorld_; }
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

private:
    friend class Transform;
    friend class World;

    void Attach(std::unique_ptr<Component> component, const ComponentType& type);
    void RemoveDestroyedComponents();

    std::string name_;
    Transform transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // false until the object is placed in the world
    bool inWorld_ = false;
    bool dontDestroyOnLoad_ = false;
    bool destroyed_ = false;
    int layer_ = 0;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// The component of type T on the object a handle names; null when the handle is empty or the
// object has none.
template <class T>
T* ComponentOf(const Ref<GameObject>& object) {
    GameObject* g = object.Get();
    return g ? g->GetComponent<T>() : nullptr;
}

}  // namespace fl

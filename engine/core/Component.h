// Component: the one base class of every behaviour. Hooks run only while the component is enabled
// and its object is active in the hierarchy; only components that override a hook are visited for
// it. Delayed calls and routines started here belong to this component and die with it.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Message.h"
#include "engine/core/Object.h"

namespace fl {

class GameObject;
class Transform;
class Collider;
class Routine;
struct Collision;
struct ComponentType;

class Component : public Object {
public:
    Component() = default;
    // Copies only what the engine owns that a template carries (the enabled flag); the fields are
    // copied through Visit by Instantiate.
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const ComponentType& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Hooks. Override the ones the behaviour needs; keep overrides public.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}

    // Delayed calls of this component's own operations, on scaled game time.
    template <class T>
    void Invoke(void (T::*op)(), float seconds) {
        InvokeErased(static_cast<void (Component::*)()>(op), seconds, -1.0f);
    }
    template <class T>
    void InvokeRepeating(void (T::*op)(), float first, float every) {
        InvokeErased(static_cast<void (Component::*)()>(op), first, every);
    }
    template <class T>
    void CancelInvoke(void (T::*op)()) {
        CancelInvokeErased(static_cast<void (Component::*)()>(op));
    }
    template <class T>
    bool IsInvoking(void (T::*op)()) const {
        return IsInvokingErased(static_cast<void (Component::*)()>(op));
    }
    void CancelInvoke();
    bool IsInvoking() const;
    // By-name forms for data-bound calls; an unknown name is reported and ignored.
    void Invoke(std::string_view op, float seconds);
    void InvokeRepeating(std::string_view op, float first, float every);
    void CancelInvoke(std::string_view op);
    bool IsInvoking(std::string_view op) const;

    // Routines: started now, run to their first wait, resumed by the frame loop.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

    // Calls the named operation on this component if it has one; false when it does not.
    bool CallMethod(std::string_view op, const MessageArg& arg = {});

    // The names this component's data binds to operations of other objects (a button's calls, a
    // clip's events): empty when every one resolves, otherwise what does not. The loader asks once
    // a scene or prefab is built and refuses the file on the first answer.
    virtual std::string CheckBindings() const { return {}; }

private:
    friend class GameObject;
    friend class World;

    void InvokeErased(void (Component::*op)(), float first, float every);
    void CancelInvokeErased(void (Component::*op)());
    bool IsInvokingErased(void (Component::*op)()) const;
    void (Component::*ResolveNoArgMethod(std::string_view op) const)();

    GameObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledHooksRan_ = false;  // OnEnable ran and OnDisable has not
    bool destroyed_ = false;
    int hookSlots_[3] = {-1, -1, -1};
    int startSlot_ = -1;
};

}  // namespace fl

// Component: enabling, delayed calls and routines, by-name calls.
#include "engine/core/Component.h"

#include "engine/core/CallReport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace fl {

// Forwards a component's requests to the current world, which owns the scheduler and runs the
// routines. Calls by name are first resolved through the component's type to a member pointer,
// then take the same path as the typed templates.
Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Outside the world only the flag changes; the world is told only of components in it and not
    // destroyed.
    if (owner_ && owner_->inWorld() && !destroyed_) World::Current().OnComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::InvokeErased(void (Component::*op)(), float first, float every) {
    // The delay becomes an absolute game time: at time 10 a delay of 2 is due at 12. Invoke passes
    // -1 as `every` for a call that does not repeat.
    World::Current().scheduler().Add(*this, op, Time::State().time + first, every);
}

void Component::CancelInvokeErased(void (Component::*op)()) { World::Current().scheduler().Cancel(*this, op); }

bool Component::IsInvokingErased(void (Component::*op)()) const {
    return World::Current().scheduler().IsPending(*this, op);
}

void Component::CancelInvoke() { World::Current().scheduler().CancelAll(*this); }

bool Component::IsInvoking() const { return World::Current().scheduler().IsPending(*this); }

void (Component::*Component::ResolveNoArgMethod(std::string_view op) const)() {
    const MethodInfo* m = type_ ? type_->FindMethod(op) : nullptr;
    // Delayed calls carry no argument, so an operation that takes one is refused like an unknown
    // name.
    if (!m || m->signature != MethodSignature::None) {
        ReportUnreceivedCall(std::string(type_ && !type_->name.empty() ? type_->name : "component") +
                             " has no operation " + std::string(op) + "() to call later");
        return nullptr;
    }
    return m->none;
}

void Component::Invoke(std::string_view op, float seconds) {
    if (auto m = ResolveNoArgMethod(op)) InvokeErased(m, seconds, -1.0f);
}

void Component::InvokeRepeating(std::string_view op, float first, float every) {
    if (auto m = ResolveNoArgMethod(op)) InvokeErased(m, first, every);
}

void Component::CancelInvoke(std::string_view op) {
    if (auto m = ResolveNoArgMethod(op)) CancelInvokeErased(m);
}

bool Component::IsInvoking(std::string_view op) const {
    // Looks the name up directly rather than through ResolveNoArgMethod, so asking about an
    // unknown name is simply false and reports nothing.
    const MethodInfo* m = type_ ? type_->FindMethod(op) : nullptr;
    return m && m->signature == MethodSignature::None && IsInvokingErased(m->none);
}

void Component::StartRoutine(Routine routine) { World::Current().StartRoutine(*this, std::move(routine)); }

void Component::StopAllRoutines() { World::Current().StopRoutines(*this); }

bool Component::CallMethod(std::string_view op, const MessageArg& arg) {
    const MethodInfo* m = type_ ? type_->FindMethod(op) : nullptr;
    // False also when the operation exists but the argument does not fit it.
    return m && m->Call(*this, arg);
}

}  // namespace fl

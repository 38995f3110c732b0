// Calling bound operations by name.
#include "engine/ui/UiCall.h"

#include "engine/core/CallReport.h"
#include "engine/core/ComponentType.h"

namespace fl::ui {

namespace {

// Delivers calls bound by object, component and operation name. InvokeAll tries its calls in
// order, and Invoke picks the argument and sends it to the whole object or to the components of
// the named type. When nothing takes a call, Check finds the words for the report. CheckAll runs
// that check without calling anything; an empty string means no problem.
MessageArg ArgumentOf(const UiCall& call, const MessageArg& dynamicValue) {
    switch (call.argument) {
        case UiCallArgument::Int:
            return call.intArgument;
        case UiCallArgument::Float:
            return call.floatArgument;
        case UiCallArgument::Bool:
            return call.boolArgument;
        case UiCallArgument::String:
            return call.stringArgument;
        case UiCallArgument::Dynamic:
            return dynamicValue;
        case UiCallArgument::None:
            break;
    }
    return {};
}

}  // namespace

bool UiCall::Invoke(const MessageArg& dynamicValue) const {
    GameObject* object = target.Get();
    if (!object || method.empty()) return false;
    const MessageArg arg = ArgumentOf(*this, dynamicValue);
    if (component.empty()) return object->TrySendMessage(method, arg);
    bool called = false;
    for (const auto& c : object->components())
        if (c->type().name == component) called = c->CallMethod(method, arg) || called;
    return called;
}

std::string UiCall::Check() const {
    const GameObject* object = target.Get();
    if (!object) return "calls '" + method + "' on a target that is not set or is gone";
    if (method.empty()) return "names no operation";
    for (const auto& c : object->components()) {
        if (!component.empty() && c->type().name != component) continue;
        const MethodInfo* m = c->type().FindMethod(method);
        if (!m) continue;
        // The type of a dynamic value is unknown until the event fires, so finding the operation
        // is enough here. The first component that has it settles the answer.
        if (argument == UiCallArgument::Dynamic || m->Accepts(ArgumentOf(*this, {}))) return {};
        return "calls '" + method + "' with an argument its operation on '" + ObjectPath(object) + "' does not take";
    }
    return "calls '" + method + "' but no component" + (component.empty() ? "" : " " + component) + " of '" +
           ObjectPath(object) + "' has it";
}

void InvokeAll(const std::vector<UiCall>& calls, const MessageArg& dynamicValue, const char* owner) {
    for (const UiCall& call : calls) {
        // A call that fails is reported and the rest still run.
        if (call.Invoke(dynamicValue)) continue;
        std::string problem = call.Check();
        // Check lets dynamic arguments pass, so a value refused during the call ends up here
        // without a message.
        if (problem.empty())
            problem = "calls '" + call.method + "' with an argument its operation does not take";
        ReportUnreceivedCall("ui: " + std::string(owner) + ": " + problem);
    }
}

std::string CheckAll(const std::vector<UiCall>& calls, const std::string& field) {
    // Stops at the first problem and names its place, as in "onValueChanged[1] names no
    // operation".
    for (size_t i = 0; i < calls.size(); ++i)
        if (std::string problem = calls[i].Check(); !problem.empty())
            return field + "[" + std::to_string(i) + "] " + problem;
    return {};
}

}  // namespace fl::ui

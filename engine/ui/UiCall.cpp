// Calling bound operations by name.
#include "engine/ui/UiCall.h"

#include <cstdio>
#include <set>

#include "engine/core/ComponentType.h"

namespace fl::ui {

namespace {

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

std::string PathOf(const GameObject* object) {
    if (!object) return "(none)";
    std::string path = object->name();
    for (const GameObject* p = object->parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

void ReportOnce(const std::string& message) {
    static std::set<std::string> said;
    if (said.insert(message).second) std::fprintf(stderr, "ui: %s\n", message.c_str());
}

}  // namespace

bool UiCall::Invoke(const MessageArg& dynamicValue) const {
    GameObject* object = target.Get();
    if (!object || method.empty()) return false;
    const MessageArg arg = ArgumentOf(*this, dynamicValue);
    if (component.empty()) return object->SendMessage(method, arg);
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
        if (c->type().FindMethod(method)) return {};
    }
    return "calls '" + method + "' but no component" + (component.empty() ? "" : " " + component) + " of '" +
           PathOf(object) + "' has it";
}

void InvokeAll(const std::vector<UiCall>& calls, const MessageArg& dynamicValue, const char* owner) {
    for (const UiCall& call : calls) {
        if (call.Invoke(dynamicValue)) continue;
        std::string problem = call.Check();
        if (problem.empty())
            problem = "calls '" + call.method + "' with an argument its operation does not take";
        ReportOnce(std::string(owner) + ": " + problem);
    }
}

void CheckAll(const std::vector<UiCall>& calls, const std::string& owner) {
    for (const UiCall& call : calls)
        if (std::string problem = call.Check(); !problem.empty()) ReportOnce(owner + ": " + problem);
}

}  // namespace fl::ui

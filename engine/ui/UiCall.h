// UiCall: an operation called by name when a control fires — a button's click, a slider's change, a
// touch area's press. The target object's components that have the operation receive it
// (GameObject::SendMessage), or only the component of the named type. The argument is none, a fixed
// int / float / bool / string, or the control's own value ("dynamic": a slider's value, a field's
// text). In files:
//
//   {"target": {"ref": "Dialogs/Settings"}, "method": "ButtonCloseMessage"}
//   {"target": {"ref": "Menu"}, "method": "ChangeLanguage", "argument": 1, "intArgument": 3}
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Message.h"
#include "engine/core/Ref.h"

namespace fl::ui {

enum class UiCallArgument : uint8_t { None, Int, Float, Bool, String, Dynamic };

struct UiCall {
    Ref<GameObject> target;
    std::string method;
    std::string component;  // empty: every component of the target that has `method`
    UiCallArgument argument = UiCallArgument::None;
    int intArgument = 0;
    float floatArgument = 0;
    bool boolArgument = false;
    std::string stringArgument;

    template <class V>
    void Visit(V& v) {
        v.Field("target", target);
        v.Field("method", method);
        v.Field("component", component);
        v.Field("argument", argument);
        v.Field("intArgument", intArgument);
        v.Field("floatArgument", floatArgument);
        v.Field("boolArgument", boolArgument);
        v.Field("stringArgument", stringArgument);
    }

    // Calls the operation; false when the target is gone or nothing took the call.
    bool Invoke(const MessageArg& dynamicValue = {}) const;
    // Empty when the call can be made; otherwise what is wrong (no target, no such operation).
    std::string Check() const;
};

// Calls every entry; reports (CallReport.h) the calls nobody took.
void InvokeAll(const std::vector<UiCall>& calls, const MessageArg& dynamicValue, const char* owner);
// The first entry of the list `field` that cannot work and why, or empty: the loader refuses a file
// with such an entry.
std::string CheckAll(const std::vector<UiCall>& calls, const std::string& field);

}  // namespace fl::ui

// Calls by name that nothing took: a message no component answered, a button or animation event
// naming an operation its target lacks, a delayed call of an unknown operation. Each is said once
// per kind and name on standard error; a listener (tests install one) hears every occurrence, so a
// name that resolves to nothing can never pass unnoticed.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace fl {

class GameObject;

// "Root/Child/Leaf" of an object in its tree, or "(none)".
std::string ObjectPath(const GameObject* object);

// `message` says what made the call and what was missing; it is printed the first time `onceKey`
// is reported (the message itself when no key is given) and handed to the listener every time.
void ReportUnreceivedCall(const std::string& message, const std::string& onceKey = {});

using UnreceivedCallListener = std::function<void(const std::string& message)>;
// Replaces the listener; an empty one removes it. Returns the previous one.
UnreceivedCallListener SetUnreceivedCallListener(UnreceivedCallListener listener);

}  // namespace fl

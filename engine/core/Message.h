// The argument of an operation called by name (messages, buttons, animation events, delayed calls).
#pragma once

#include <string>
#include <variant>

namespace fl {

using MessageArg = std::variant<std::monostate, int, float, bool, std::string>;

enum class MethodSignature { None, Int, Float, Bool, String };

}  // namespace fl

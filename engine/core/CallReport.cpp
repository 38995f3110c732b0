// Reporting calls by name that found no receiver.
#include "engine/core/CallReport.h"

#include <cstdio>
#include <set>

#include "engine/core/GameObject.h"

namespace fl {

namespace {

// Prints a failed call by name once per key and hands each occurrence to the one installed
// listener. The listener is a function-local static, so it exists from the first call on.
UnreceivedCallListener& Listener() {
    static UnreceivedCallListener listener;
    return listener;
}

}  // namespace

std::string ObjectPath(const GameObject* object) {
    if (!object) return "(none)";
    std::string path = object->name();
    for (const GameObject* p = object->parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

void ReportUnreceivedCall(const std::string& message, const std::string& onceKey) {
    static std::set<std::string> said;
    // insert reports true only for a key not yet in the set, which limits the printing.
    if (said.insert(onceKey.empty() ? message : onceKey).second) std::fprintf(stderr, "%s\n", message.c_str());
    if (Listener()) Listener()(message);
}

UnreceivedCallListener SetUnreceivedCallListener(UnreceivedCallListener listener) {
    // Moved out before being overwritten, so the caller can reinstall it later.
    UnreceivedCallListener previous = std::move(Listener());
    Listener() = std::move(listener);
    return previous;
}

}  // namespace fl

// The quit flag is atomic so a signal handler may set it.
#include "engine/platform/Application.h"

#include <atomic>

namespace fl {
namespace {

std::atomic<bool> quitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the quit flag is set from signal handlers");

std::string& IdentifierStorage() {
    static std::string identifier = "org.ferrolane.game";
    return identifier;
}

}  // namespace

void Application::Quit() {
    quitRequested.store(true);
}
bool Application::IsQuitRequested() {
    return quitRequested.load();
}
void Application::ClearQuitRequest() {
    quitRequested.store(false);
}

const std::string& Application::Identifier() {
    return IdentifierStorage();
}
void Application::SetIdentifier(std::string identifier) {
    IdentifierStorage() = std::move(identifier);
}

}  // namespace fl

// The quit flag is atomic so a signal handler may set it.
#include "engine/platform/Application.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace fl {
namespace {

std::atomic<bool> quitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the quit flag is set from signal handlers");

std::atomic<bool> heldToWallClock{false};

// A function-local static is built on first use, so the identifier is ready even for a caller
// running during static initialisation.
std::string& IdentifierStorage() {
    static std::string identifier = "org.ferrolane.game";
    return identifier;
}

}  // namespace

// Only raises a flag, so repeated calls change nothing; it stays raised until ClearQuitRequest.
void Application::Quit() {
    quitRequested.store(true);
}
bool Application::IsQuitRequested() {
    return quitRequested.load();
}
void Application::ClearQuitRequest() {
    quitRequested.store(false);
}

void Application::HoldToWallClock(bool hold) {
    heldToWallClock.store(hold);
}
bool Application::HeldToWallClock() {
    return heldToWallClock.load();
}
void Application::PaceFrame(double frameSeconds) {
    using Clock = std::chrono::steady_clock;
    static std::optional<Clock::time_point> due;  // the loop's thread only
    if (!heldToWallClock.load()) {
        due.reset();
        return;
    }
    const Clock::time_point now = Clock::now();
    // The cast turns fractional seconds into the clock's own ticks, which the stored time point
    // needs.
    due = std::max(due.value_or(now), now) +
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds));
    // Releasing the hold during this sleep does not shorten it; the next call sees the change.
    std::this_thread::sleep_until(*due);
}

// The reference is to the shared string itself, so a later SetIdentifier changes what its holders
// read; no lock guards it.
const std::string& Application::Identifier() {
    return IdentifierStorage();
}
void Application::SetIdentifier(std::string identifier) {
    IdentifierStorage() = std::move(identifier);
}

}  // namespace fl

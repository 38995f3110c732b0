// The race test players.
#include "tests/online/RaceHarness.h"

namespace fl::race::test {

// Drives one race client from the test's own thread. Each wait turns its limit into a deadline and
// calls Pump until its own queue has something. Pump takes one client event at a time and sorts it
// into the message, state or picture queue or the closed flag, so waiting for one kind keeps the
// others in order for later waits. What was queued before the connection closed can still be taken
// afterwards.
std::string KeyFor(const std::string& id) {
    return "key-of-" + id + "-0123456789abcdef";
}

// id_ is declared before key_, so KeyFor(id_) reads a set id_, not the moved-from parameter.
// Connecting waits for the body because MakeHello reads all three strings.
Player::Player(std::uint16_t port, std::string id, std::string name, std::string key, bool sayHello,
               std::string path)
    : id_(std::move(id)), key_(key.empty() ? KeyFor(id_) : std::move(key)), name_(std::move(name)) {
    client_.Connect("127.0.0.1", port, path, sayHello ? std::optional<Hello>(MakeHello()) : std::nullopt);
}

Hello Player::MakeHello() const {
    Hello hello;
    hello.id = id_;
    hello.key = key_;
    hello.name = name_;
    return hello;
}

// True means that one event of some kind was taken, so callers check their own queue again; false
// ends the wait.
bool Player::Pump(std::chrono::steady_clock::time_point deadline) {
    const auto now = std::chrono::steady_clock::now();
    if (closed_ || now >= deadline) return false;
    // The cast rounds down: with less than a millisecond left, this waits 0 ms.
    auto event = client_.Wait(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
    if (!event) return false;
    switch (event->kind) {
        case ClientEvent::Kind::Opened:
            break;
        case ClientEvent::Kind::Closed:
            closed_ = true;
            closedWhy_ = event->closed;
            break;
        case ClientEvent::Kind::Picture:
            pictures_.push_back(std::move(event->picture));
            break;
        case ClientEvent::Kind::Message:
            if (const auto* state = std::get_if<RivalState>(&event->message))
                states_.push_back(state->state);
            else
                messages_.push_back(std::move(event->message));
            break;
    }
    return true;
}

std::optional<ServerMessage> Player::NextMessage(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (messages_.empty())
        if (!Pump(deadline)) return std::nullopt;
    ServerMessage message = std::move(messages_.front());
    messages_.pop_front();
    return message;
}

std::optional<RunState> Player::NextRivalState(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (states_.empty())
        if (!Pump(deadline)) return std::nullopt;
    RunState state = states_.front();
    states_.pop_front();
    return state;
}

std::optional<std::vector<std::uint8_t>> Player::NextPicture(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pictures_.empty())
        if (!Pump(deadline)) return std::nullopt;
    auto picture = std::move(pictures_.front());
    pictures_.pop_front();
    return picture;
}

bool Player::WaitClosed(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!closed_)
        if (!Pump(deadline)) return closed_;
    return true;
}

}  // namespace fl::race::test

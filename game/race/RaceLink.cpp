// The race connection: hello first, the rest held until the welcome.
#include "game/race/RaceLink.h"

#include <iostream>

#include "engine/platform/DeviceId.h"
#include "game/online/InstallKey.h"
#include "game/online/ScoreServerLink.h"

namespace game {

// Holds one race connection and puts its messages in order. Open finds the address and connects,
// Send holds messages back while connecting, and Poll sends them on once the welcome arrives. Poll
// also runs the retry timer, so nothing moves on unless it is called regularly. A refused hello
// that is not retried, a lost connection and Close all lead back to Closed and drop the held
// messages.
RaceLink::RaceLink() = default;
RaceLink::~RaceLink() = default;

bool RaceLink::Open(const std::string& name) {
    // Any open link is kept during a race, even under another name. True can also mean that the
    // welcome is still to come.
    if (stage_ != Stage::Closed && (name == helloName_ || racing)) return true;
    if (!ScoreServerLink::Ready()) return false;
    const auto address = fl::race::RaceAddressFor(ScoreServerLink::BaseAddress());
    if (!address) return false;
    // Done only once the address is known, so a failed Open leaves the earlier link as it was.
    Close();
    hello_ = {};
    hello_.id = fl::DeviceId::Get();
    hello_.key = InstallKey::Get();
    hello_.name = name;
    address_ = address;
    helloName_ = name;
    welcomedName_.clear();
    retries_ = 0;
    Connect();
    return true;
}

void RaceLink::Connect() {
    // A retry comes straight here, so held_ survives it; Open empties held_ through Close first.
    client_.reset();
    client_ = std::make_unique<fl::race::RaceClient>();
    client_->Connect(address_->host, address_->port, address_->path, hello_);
    stage_ = Stage::Connecting;
}

void RaceLink::Send(const fl::race::ClientMessage& message) {
    if (stage_ == Stage::Ready && client_)
        client_->Send(message);
    else if (stage_ == Stage::Connecting)
        held_.push_back(message);
}

void RaceLink::SendPicture(std::vector<std::uint8_t> jpeg) {
    // Pictures are not held: one taken before the welcome is dropped.
    if (stage_ == Stage::Ready && client_) client_->SendPicture(std::move(jpeg));
}

std::vector<fl::race::ClientEvent> RaceLink::Poll() {
    if (retryAt_ && std::chrono::steady_clock::now() >= *retryAt_) {
        retryAt_.reset();
        Connect();
    }
    // Nothing is polled while a retry is pending, so the end of the refused connection is not
    // reported as a lost one.
    if (!client_ || retryAt_) return {};
    std::vector<fl::race::ClientEvent> polled = client_->Poll(), events;
    for (auto& event : polled) {
        // The install's last connection is still being let go by the server (a new name reconnects):
        // the same hello again in a moment, with what waits for the welcome kept.
        if (event.kind == fl::race::ClientEvent::Kind::Message && retries_ < 10)
            if (const auto* refused = std::get_if<fl::race::Refused>(&event.message);
                refused && refused->request == "hello" && refused->reason == "in-use") {
                ++retries_;
                retryAt_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
                // Events behind the refusal are discarded with it; those before it are still
                // handed over.
                break;
            }
        events.push_back(std::move(event));
    }
    for (const auto& event : events) {
        if (event.kind == fl::race::ClientEvent::Kind::Closed) {
            std::cerr << "ferrolane: the race connection closed: " << event.closed << '\n';
            stage_ = Stage::Closed;
            held_.clear();
            racing = false;
        } else if (event.kind == fl::race::ClientEvent::Kind::Message) {
            if (const auto* welcome = std::get_if<fl::race::Welcome>(&event.message)) {
                stage_ = Stage::Ready;
                welcomedName_ = welcome->name;
                // Sent before Poll returns, so they go ahead of whatever the caller sends on
                // seeing the welcome.
                for (const auto& message : held_) client_->Send(message);
                held_.clear();
            } else if (const auto* refused = std::get_if<fl::race::Refused>(&event.message);
                       refused && refused->request == "hello") {
                stage_ = Stage::Closed;  // the server closes after a refused hello
                held_.clear();
            }
        }
    }
    return events;
}

void RaceLink::Close() {
    retryAt_.reset();
    if (client_) client_->Close();
    client_.reset();
    stage_ = Stage::Closed;
    held_.clear();
    racing = false;
}

}  // namespace game

// The race connection: hello first, the rest held until the welcome.
#include "game/race/RaceLink.h"

#include <iostream>

#include "engine/platform/DeviceId.h"
#include "game/online/InstallKey.h"
#include "game/online/ScoreServerLink.h"

namespace game {

RaceLink::RaceLink() = default;
RaceLink::~RaceLink() = default;

bool RaceLink::Open(const std::string& name) {
    if (stage_ != Stage::Closed && (name == helloName_ || racing)) return true;
    if (!ScoreServerLink::Ready()) return false;
    const auto address = fl::race::RaceAddressFor(ScoreServerLink::BaseAddress());
    if (!address) return false;
    Close();
    fl::race::Hello hello;
    hello.id = fl::DeviceId::Get();
    hello.key = InstallKey::Get();
    hello.name = name;
    helloName_ = name;
    welcomedName_.clear();
    client_ = std::make_unique<fl::race::RaceClient>();
    client_->Connect(address->host, address->port, address->path, hello);
    stage_ = Stage::Connecting;
    return true;
}

void RaceLink::Send(const fl::race::ClientMessage& message) {
    if (stage_ == Stage::Ready && client_)
        client_->Send(message);
    else if (stage_ == Stage::Connecting)
        held_.push_back(message);
}

void RaceLink::SendPicture(std::vector<std::uint8_t> jpeg) {
    if (stage_ == Stage::Ready && client_) client_->SendPicture(std::move(jpeg));
}

std::vector<fl::race::ClientEvent> RaceLink::Poll() {
    if (!client_) return {};
    std::vector<fl::race::ClientEvent> events = client_->Poll();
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
    if (client_) client_->Close();
    client_.reset();
    stage_ = Stage::Closed;
    held_.clear();
    racing = false;
}

}  // namespace game

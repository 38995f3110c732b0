// The world's HTTP client, moved on at the start of every frame (before input and game code), so a
// request's done call runs on the game thread and the frame never waits for the network.
#pragma once

#include "engine/core/System.h"
#include "engine/net/HttpClient.h"

namespace fl {

class World;

class NetSystem : public System {
  public:
    void OnFrameStart() override { client_.Pump(); }
    HttpClient& client() { return client_; }

  private:
    HttpClient client_;
};

// Adds the net system to the world (once).
NetSystem& InstallNet(World& world);
// The world's client, or null when the world has no net system.
HttpClient* NetClient(World& world);

}  // namespace fl

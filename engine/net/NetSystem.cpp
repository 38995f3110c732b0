// Installing the net system and finding the world's client.
#include "engine/net/NetSystem.h"

#include "engine/core/World.h"

namespace fl {

NetSystem& InstallNet(World& world) {
    if (auto* net = world.GetSystem<NetSystem>()) return *net;
    return world.AddSystem(std::make_unique<NetSystem>());
}

HttpClient* NetClient(World& world) {
    auto* net = world.GetSystem<NetSystem>();
    return net ? &net->client() : nullptr;
}

}  // namespace fl

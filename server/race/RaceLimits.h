// Limits and timings of the online-race endpoint, part of ServerOptions.
#pragma once

#include <chrono>
#include <cstddef>

namespace fl::server {

struct RaceLimits {
    bool enabled = true;            // the race endpoint beside the score scripts
    double messagesPerSecond = 40;  // per connection (a racer sends 20); 0 = no limit
    double messageBurst = 80;
    std::chrono::milliseconds helloTimeout{10000};  // from the upgrade to the hello
    std::chrono::milliseconds idleTimeout{120000};  // no message outside a race
    std::chrono::milliseconds pingTimeout{10000};   // no frame at all (pings go out at half of it)
    std::chrono::milliseconds silenceLimit{5000};   // no state or picture in a race: the race is failed
    std::chrono::milliseconds countdown{3000};      // from the race message to the start
    std::size_t maxRooms = 10000;
    std::size_t maxQueuedBytes =
        256 * 1024;  // waiting to be sent to one client; relays beyond it are dropped
};

}  // namespace fl::server

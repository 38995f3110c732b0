// Per-address limits: a token bucket of requests per second and a cap on open connections. IPv6
// addresses count by their /64 network, since one host usually owns a whole /64.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace fl::server {

using AddressKey = std::array<std::uint8_t, 16>;  // IPv4 as an IPv4-mapped IPv6 address

class RateLimiter {
  public:
    // perSecond 0 turns request limiting off; maxConnections 0 turns the connection cap off.
    RateLimiter(double perSecond, double burst, int maxConnectionsPerAddress,
                std::size_t maxAddresses = 100000);

    bool AllowRequest(const AddressKey& address);
    // Takes one of the address's connection slots; `cap` lowers the cap below its configured value
    // for this call (the server tightens it while it is nearly full).
    bool OpenConnection(const AddressKey& address, int cap = std::numeric_limits<int>::max());
    void CloseConnection(const AddressKey& address);
    // Forgets addresses with no open connection and a full bucket.
    void Sweep();

    static AddressKey Normalize(const AddressKey& address);

  private:
    struct Entry {
        double tokens = 0;
        std::chrono::steady_clock::time_point refilled{};
        int connections = 0;
    };
    struct KeyHash {
        std::size_t operator()(const AddressKey& key) const;
    };
    struct Shard {
        std::mutex mutex;  // guards entries
        std::unordered_map<AddressKey, Entry, KeyHash> entries;
    };
    static constexpr std::size_t kShards = 64;

    Shard& ShardFor(const AddressKey& key);
    // The address's entry, refilled to now; nullptr when the table is full.
    Entry* Find(Shard& shard, const AddressKey& key, std::chrono::steady_clock::time_point now);

    double perSecond_;
    double burst_;
    int maxConnections_;
    std::size_t maxPerShard_;
    std::array<Shard, kShards> shards_;
};

}  // namespace fl::server

// Sharded token buckets: threads serving different addresses rarely share a lock.
#include "server/RateLimiter.h"

#include <algorithm>

namespace fl::server {

// Keeps one token bucket and one connection count per normalized address, spread over shards with
// a mutex each. Requests, opens and closes find the address's shard and lock it before touching
// its entry; Find refills the bucket lazily from the time passed. A full shard refuses new
// addresses until Sweep drops idle ones. Each successful OpenConnection needs one CloseConnection
// for the same address, or the slot stays taken and Sweep keeps the entry. Burst is raised to at
// least 1, since a smaller bucket could never hold a whole token.
RateLimiter::RateLimiter(double perSecond, double burst, int maxConnectionsPerAddress,
                         std::size_t maxAddresses)
    : perSecond_(perSecond),
      burst_(std::max(burst, 1.0)),
      maxConnections_(maxConnectionsPerAddress),
      maxPerShard_(std::max<std::size_t>(maxAddresses / kShards, 1)) {}

AddressKey RateLimiter::Normalize(const AddressKey& address) {
    static constexpr std::array<std::uint8_t, 12> kMappedPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    // Mapped IPv4 addresses stay whole: zeroing their last 8 bytes would put all IPv4 clients in
    // one bucket.
    if (std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), address.begin())) return address;
    AddressKey network = address;
    std::fill(network.begin() + 8, network.end(), 0);
    return network;
}

std::size_t RateLimiter::KeyHash::operator()(const AddressKey& key) const {
    std::size_t hash = 1469598103934665603ull;  // FNV-1a
    for (std::uint8_t byte : key) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

RateLimiter::Shard& RateLimiter::ShardFor(const AddressKey& key) {
    return shards_[KeyHash{}(key) % kShards];
}

RateLimiter::Entry* RateLimiter::Find(Shard& shard, const AddressKey& key,
                                      std::chrono::steady_clock::time_point now) {
    auto it = shard.entries.find(key);
    if (it == shard.entries.end()) {
        // Only unknown addresses are turned away; those already in the shard go on working. The
        // default 100000 addresses give 100000 / 64 = 1562 per shard.
        if (shard.entries.size() >= maxPerShard_) return nullptr;
        it = shard.entries.emplace(key, Entry{burst_, now, 0}).first;
    }
    Entry& entry = it->second;
    const double elapsed = std::chrono::duration<double>(now - entry.refilled).count();
    // At 5 per second with burst 10, 4 tokens become 6.5 after 0.5 s and stop at 10 after 3 s.
    entry.tokens = std::min(burst_, entry.tokens + elapsed * perSecond_);
    entry.refilled = now;
    return &entry;
}

bool RateLimiter::AllowRequest(const AddressKey& address) {
    if (perSecond_ <= 0) return true;
    const AddressKey key = Normalize(address);
    Shard& shard = ShardFor(key);
    std::lock_guard lock(shard.mutex);
    Entry* entry = Find(shard, key, std::chrono::steady_clock::now());
    if (!entry || entry->tokens < 1.0) return false;
    entry->tokens -= 1.0;
    return true;
}

bool RateLimiter::OpenConnection(const AddressKey& address, int cap) {
    if (maxConnections_ <= 0) return true;
    const AddressKey key = Normalize(address);
    Shard& shard = ShardFor(key);
    std::lock_guard lock(shard.mutex);
    Entry* entry = Find(shard, key, std::chrono::steady_clock::now());
    if (!entry || entry->connections >= std::min(maxConnections_, cap)) return false;
    ++entry->connections;
    return true;
}

void RateLimiter::CloseConnection(const AddressKey& address) {
    // Same test as in OpenConnection, which counts nothing while the cap is off.
    if (maxConnections_ <= 0) return;
    const AddressKey key = Normalize(address);
    Shard& shard = ShardFor(key);
    std::lock_guard lock(shard.mutex);
    const auto it = shard.entries.find(key);
    if (it != shard.entries.end() && it->second.connections > 0) --it->second.connections;
}

void RateLimiter::Sweep() {
    const auto now = std::chrono::steady_clock::now();
    for (Shard& shard : shards_) {
        std::lock_guard lock(shard.mutex);
        std::erase_if(shard.entries, [&](const auto& item) {
            const Entry& entry = item.second;
            const double elapsed = std::chrono::duration<double>(now - entry.refilled).count();
            // Dropping a full bucket loses nothing, because Find would recreate it with burst_
            // tokens.
            const bool full = perSecond_ <= 0 || entry.tokens + elapsed * perSecond_ >= burst_;
            return entry.connections == 0 && full;
        });
    }
}

}  // namespace fl::server

// Claim rule, best-score rule and race totals for one post.
#include "server/ScoreRules.h"

#include <algorithm>

#include "server/KeyHash.h"

namespace fl::server {
namespace {

// Merges one post into the player's stored row, or denies it when the row's key does not match.
// MergePost works on a copy and returns it, so saving is up to the caller. PrepareClaim may run
// earlier to do the hashing; otherwise Claim does it during the merge.
constexpr std::int64_t kMaxTotal = 1'000'000'000'000;

std::int64_t AddCapped(std::int64_t total, std::int64_t more) {
    return std::min(total + more, kMaxTotal);
}

void Claim(PlayerRecord& player, const ScorePost& post) {
    // An existing hash is never replaced, so the first key to claim an id keeps it.
    if (!post.key || !player.keyHash.empty()) return;
    SaltedHash hashed = post.claim ? *post.claim : HashNewKey(*post.key);
    player.keySalt = std::move(hashed.salt);
    player.keyHash = std::move(hashed.hash);
}

}  // namespace

void PrepareClaim(ScorePost& post) {
    if (post.key && !post.claim) post.claim = HashNewKey(*post.key);
}

std::optional<PlayerRecord> MergePost(const std::optional<PlayerRecord>& stored, const ScorePost& post,
                                      std::int64_t nowMs) {
    if (stored && !stored->keyHash.empty() &&
        !(post.key && KeyMatches(stored->keySalt, stored->keyHash, *post.key)))
        return std::nullopt;
    PlayerRecord player;
    if (stored) {
        player = *stored;
    } else {
        player.id = post.idUser;
        player.scoreAt = nowMs;
    }
    player.name = post.name;
    player.avatar = post.avatar;
    player.country = post.country;
    // An equal score keeps the older scoreAt. A new player takes the posted score whatever it is,
    // even 0.
    if (!stored || post.score > player.score) {
        player.score = post.score;
        player.scoreAt = nowMs;
    }
    player.wins = AddCapped(player.wins, post.win);
    player.losses = AddCapped(player.losses, post.lose);
    player.fails = AddCapped(player.fails, post.fail);
    Claim(player, post);
    return player;
}

}  // namespace fl::server

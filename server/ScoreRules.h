// The rules one posted score obeys: who may post for an id (the key claim), the best score kept,
// and the race totals added up.
#pragma once

#include <cstdint>
#include <optional>

#include "server/Requests.h"
#include "server/Storage.h"

namespace fl::server {

// The row after the post, or nullopt when the post must be denied: the id is claimed and the post
// does not carry the claiming key. A post with a key claims an unclaimed id (only a salted hash is
// kept); a post without one leaves an unclaimed id open.
// Draws the salt and hash a post with a key claims its id with, if it turns out to be unclaimed.
// Throws std::runtime_error when no random bytes can be had.
void PrepareClaim(ScorePost& post);

std::optional<PlayerRecord> MergePost(const std::optional<PlayerRecord>& stored, const ScorePost& post,
                                      std::int64_t nowMs);

}  // namespace fl::server

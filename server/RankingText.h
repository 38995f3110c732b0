// One ranking list as the text the game reads: a `name;avatar;value` line per player, each ending
// in a line feed. Built once per cache refresh; a request only copies the first lines it asked for.
#pragma once

#include <string>
#include <vector>

#include "server/Storage.h"

namespace fl::server {

class RankingText {
  public:
    RankingText() = default;
    explicit RankingText(const std::vector<RankEntry>& entries);

    // The first `limit` lines, or "null" for an empty list.
    std::string Answer(int limit) const;
    std::size_t Lines() const { return lineEnds_.size(); }

  private:
    std::string text_;
    std::vector<std::size_t> lineEnds_;  // offset just past each line's line feed
};

}  // namespace fl::server

// Ranking lines are cleaned again here, so a row written by anything other than this server (an
// older version, a manual edit) still cannot break the line format.
#include "server/RankingText.h"

#include "server/InputRules.h"

namespace fl::server {

RankingText::RankingText(const std::vector<RankEntry>& entries) {
    lineEnds_.reserve(entries.size());
    for (const RankEntry& entry : entries) {
        text_.append(CleanName(entry.name)).append(";").append(CleanAvatar(entry.avatar)).append(";");
        text_.append(std::to_string(entry.value)).append("\n");
        lineEnds_.push_back(text_.size());
    }
}

std::string RankingText::Answer(int limit) const {
    if (lineEnds_.empty() || limit <= 0) return "null";
    const std::size_t lines = std::min(static_cast<std::size_t>(limit), lineEnds_.size());
    return text_.substr(0, lineEnds_[lines - 1]);
}

}  // namespace fl::server

// What one HTTP request asks of the score server, decided from its method, path and form alone:
// a score post, a ranking list, the offer of the day, a health check, or a refusal with its answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "server/KeyHash.h"

namespace fl::server {

inline constexpr std::string_view kPostScoreScript = "PostScoreFL.php";
inline constexpr std::string_view kWorldListScript = "GetScoreFL.php";
inline constexpr std::string_view kCountryListScript = "GetScoreCountryFL.php";
inline constexpr std::string_view kWinsListScript = "GetDataMultiplayerFL.php";
inline constexpr std::string_view kMissionsScript = "GetMissions.php";
inline constexpr std::string_view kChallengeScript = "GetChallenge.php";

inline constexpr std::string_view kLeaderboardTable = "useFerrolane";
inline constexpr std::string_view kMissionsTable = "MissionsTovex";
inline constexpr std::string_view kChallengeTable = "ChallengeTovex";

inline constexpr std::string_view kDoneAnswer = "Done";
inline constexpr std::string_view kNullAnswer = "null";
inline constexpr std::string_view kDeniedAnswer = "Denied";

inline constexpr int kMaxListLimit = 100;
inline constexpr std::int64_t kMaxScore = 999'999'999'999;
inline constexpr std::int64_t kMaxRaceCount = 1000;  // races reported by one post

struct ScorePost {
    std::string idUser;
    std::string name;     // cleaned
    std::string avatar;   // cleaned
    std::string country;  // "Null" or two upper-case letters
    std::int64_t score = 0;
    std::int64_t win = 0;
    std::int64_t lose = 0;
    std::int64_t fail = 0;
    std::optional<std::string> key;  // the per-install secret, when the client sent one
    // A fresh salt and hash for the key, drawn on the request thread (PrepareClaim) so the writer
    // need not when the post claims its id; unused when the id is claimed already.
    std::optional<SaltedHash> claim;
};

enum class ListKind { World, Country, Wins };

struct ListQuery {
    ListKind kind = ListKind::World;
    std::string country;  // for ListKind::Country
    int limit = 0;
};

enum class OfferKind { Mission, Challenge };

struct OfferQuery {
    OfferKind kind = OfferKind::Mission;
};

struct HealthQuery {};

struct Refusal {
    int status = 400;
    std::string_view answer = kNullAnswer;
    std::string reason;  // for the log; never sent to the client
};

using Call = std::variant<Refusal, ScorePost, ListQuery, OfferQuery, HealthQuery>;

struct RequestParts {
    std::string_view method;
    std::string_view target;
    std::string_view contentType;  // "" when absent
    std::string_view body;
};

// basePath starts and ends with "/" ("/" or "/scores/").
Call ClassifyRequest(const RequestParts& request, std::string_view basePath);

// The health check's path (any method): balancers probe it often, so it is outside the players'
// request limits.
bool IsHealthPath(std::string_view target);

}  // namespace fl::server

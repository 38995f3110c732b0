// Turns a request into a Call: routing by script name, then form checks per script.
#include "server/Requests.h"

#include <algorithm>
#include <cctype>

#include "server/FormFields.h"
#include "server/InputRules.h"

namespace fl::server {
namespace {

// Decides from a request's method, target, content type and body what it asks for, or why it is
// refused. ClassifyRequest checks path, method and content type, parses the form and hands it to
// ClassifyScript, which uses the script name and the table field to choose a post, a list or an
// offer. The first failed check ends the work with a Refusal, and later steps rely on the earlier
// ones having passed. No state is kept between calls.
Refusal Refuse(int status, std::string reason) {
    return Refusal{status, kNullAnswer, std::move(reason)};
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    // The size test comes first, so that std::equal never reads past the end of text.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // The casts matter because std::tolower is undefined for negative char values.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// Required field: its value, or nullopt (the caller refuses the request naming the field).
std::optional<std::string_view> Need(const FormFields& form, std::string_view name, std::string& missing) {
    auto value = form.Get(name);
    // A later missing field overwrites an earlier one: with idUser and fail both absent, the
    // refusal names fail.
    if (!value) missing = name;
    return value;
}

Call ClassifyPost(const FormFields& form) {
    std::string missing;
    const auto id = Need(form, "idUser", missing);
    const auto name = Need(form, "name", missing);
    const auto avatar = Need(form, "avatar", missing);
    const auto score = Need(form, "score", missing);
    const auto country = Need(form, "country", missing);
    const auto win = Need(form, "win", missing);
    const auto lose = Need(form, "lose", missing);
    const auto fail = Need(form, "fail", missing);
    // Must stay ahead of the dereferences below: an empty `missing` is what proves that all eight
    // values are present.
    if (!missing.empty()) return Refuse(400, "missing field " + missing);
    if (!IsValidIdUser(*id)) return Refuse(400, "bad idUser");
    ScorePost post;
    post.idUser = std::string(*id);
    post.name = CleanName(*name);
    post.avatar = CleanAvatar(*avatar);
    // An unusable country does not cost the player the post; it is stored as kNull. ClassifyList,
    // in contrast, refuses it.
    post.country = NormalizeCountry(*country).value_or(std::string(kNull));
    const auto scoreValue = ParseDecimal(*score, kMaxScore);
    const auto winValue = ParseDecimal(*win, kMaxRaceCount);
    const auto loseValue = ParseDecimal(*lose, kMaxRaceCount);
    const auto failValue = ParseDecimal(*fail, kMaxRaceCount);
    if (!scoreValue || !winValue || !loseValue || !failValue) return Refuse(400, "bad number");
    post.score = *scoreValue;
    post.win = *winValue;
    post.lose = *loseValue;
    post.fail = *failValue;
    // An empty key counts as no key, while a non-empty one must be valid or the whole post is
    // refused.
    if (const auto key = form.Get("key"); key && !key->empty()) {
        if (!IsValidKey(*key)) return Refuse(400, "bad key");
        post.key = std::string(*key);
    }
    return post;
}

Call ClassifyList(const FormFields& form, ListKind kind) {
    const auto limitText = form.Get("limit");
    if (!limitText) return Refuse(400, "missing field limit");
    const auto limit = ParseDecimal(*limitText, kMaxListLimit);
    if (!limit || *limit == 0) return Refuse(400, "bad limit");
    // The country stays empty for World and Wins; only ListKind::Country fills it below.
    ListQuery query{kind, {}, static_cast<int>(*limit)};
    if (kind == ListKind::Country) {
        const auto country = form.Get("country");
        if (!country) return Refuse(400, "missing field country");
        auto code = NormalizeCountry(*country);
        if (!code) return Refuse(400, "bad country");
        query.country = std::move(*code);
    }
    return query;
}

Call ClassifyScript(std::string_view script, const FormFields& form) {
    const auto table = form.Get("table");
    if (!table) return Refuse(400, "missing field table");
    const bool leaderboard = *table == kLeaderboardTable;
    if (script == kPostScoreScript && leaderboard) return ClassifyPost(form);
    if (script == kWorldListScript && leaderboard) return ClassifyList(form, ListKind::World);
    if (script == kCountryListScript && leaderboard) return ClassifyList(form, ListKind::Country);
    if (script == kWinsListScript && leaderboard) return ClassifyList(form, ListKind::Wins);
    if (script == kMissionsScript && *table == kMissionsTable) return OfferQuery{OfferKind::Mission};
    if (script == kChallengeScript && *table == kChallengeTable) return OfferQuery{OfferKind::Challenge};
    // Also reached when a known script comes with another script's table. The client gets status
    // 200 with the body "null", not an error status.
    return Refuse(200, "unknown table");
}

bool IsScript(std::string_view name) {
    return name == kPostScoreScript || name == kWorldListScript || name == kCountryListScript ||
           name == kWinsListScript || name == kMissionsScript || name == kChallengeScript;
}

}  // namespace

bool IsHealthPath(std::string_view target) {
    // Without a '?', find returns npos and substr keeps the whole target; "/healthz?x=1" is cut to
    // "/healthz".
    return target.substr(0, target.find('?')) == "/healthz";
}

Call ClassifyRequest(const RequestParts& request, std::string_view basePath) {
    const std::string_view path = request.target.substr(0, request.target.find('?'));
    // Tested before basePath, so the health check has the same path whatever the base path is.
    if (IsHealthPath(path)) {
        if (request.method != "GET") return Refuse(405, "healthz needs GET");
        return HealthQuery{};
    }
    // The order keeps the second substr in range: once the prefix matches, path is at least as
    // long as basePath. With base "/scores/", the path "/scores/GetMissions.php" leaves
    // "GetMissions.php".
    if (path.substr(0, basePath.size()) != basePath || !IsScript(path.substr(basePath.size())))
        return Refuse(404, "unknown path");
    if (request.method != "POST") return Refuse(405, "method not POST");
    // A missing content type is let through, and the prefix match allows parameters such as a
    // charset after the type.
    if (!request.contentType.empty() &&
        !StartsWithIgnoreCase(request.contentType, "application/x-www-form-urlencoded"))
        return Refuse(415, "content type not a form");
    const auto form = FormFields::Parse(request.body);
    if (!form) return Refuse(400, "malformed form");
    return ClassifyScript(path.substr(basePath.size()), *form);
}

}  // namespace fl::server

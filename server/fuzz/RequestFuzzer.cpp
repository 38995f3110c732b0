// libFuzzer target: arbitrary bytes through the HTTP request parser, the form decoder and the request
// classification, checking that nothing a client sends can put a separator, a line break, a control
// character or invalid UTF-8 into a stored field or a ranking line.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "server/FormFields.h"
#include "server/InputRules.h"
#include "server/RankingText.h"
#include "server/RawRequest.h"
#include "server/Requests.h"

namespace {

using namespace fl::server;

// Drives the server's parsing code with each input and aborts the process when a result breaks a
// rule, which libFuzzer records as a crash. The bytes go first through the raw HTTP parser, then
// as a POST body to three scripts, and last straight into the form decoder and the name and avatar
// cleaners. Classified calls end in CheckCall(), which passes score posts on to CheckPost() for
// the rules on single fields.
void Require(bool condition) {
    if (!condition) std::abort();
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xC3 is binary 11000011, its top three bits are 110, so
        // two bytes are expected. A continuation byte in this place, such as 0x80, fits no pattern
        // and gives 0.
        const std::size_t length = c < 0x80           ? 1
                                   : (c >> 5) == 0x6  ? 2
                                   : (c >> 4) == 0xE  ? 3
                                   : (c >> 3) == 0x1E ? 4
                                                      : 0;
        // Refusing a sequence cut off by the end of the text also keeps the loop below within
        // bounds.
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

bool IsLineSafe(std::string_view text) {
    // The bytes must be unsigned: as negative chars, those of a multi-byte character would count
    // as below 0x20 and be refused.
    for (unsigned char c : text)
        if (c == ';' || c < 0x20 || c == 0x7F) return false;
    return !text.empty() && IsValidUtf8(text);
}

void CheckPost(const ScorePost& post) {
    Require(IsValidIdUser(post.idUser));
    // Cleaning a name that is already clean must leave it unchanged.
    Require(IsLineSafe(post.name) && CleanName(post.name) == post.name);
    Require(post.avatar == "Null" || (post.avatar.rfind("https://", 0) == 0 && IsLineSafe(post.avatar)));
    Require(post.country == "Null" ||
            (post.country.size() == 2 && post.country[0] >= 'A' && post.country[0] <= 'Z' &&
             post.country[1] >= 'A' && post.country[1] <= 'Z'));
    Require(post.score >= 0 && post.score <= kMaxScore && post.win >= 0 && post.win <= kMaxRaceCount);
    Require(!post.key || IsValidKey(*post.key));
    // Renders the post as a ranking of one entry, to test the fields in the form they are sent in:
    // two semicolons between three fields, and one line break at the very end.
    const std::string line = RankingText({{post.name, post.avatar, post.score}}).Answer(1);
    Require(std::count(line.begin(), line.end(), ';') == 2 &&
            std::count(line.begin(), line.end(), '\n') == 1 && line.back() == '\n');
}

void CheckCall(const Call& call) {
    if (const auto* post = std::get_if<ScorePost>(&call)) CheckPost(*post);
    if (const auto* list = std::get_if<ListQuery>(&call))
        Require(list->limit >= 1 && list->limit <= kMaxListLimit);
    if (const auto* refusal = std::get_if<Refusal>(&call)) Require(refusal->answer == kNullAnswer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static const ServerLimits limits;
    if (const auto request = ParseRawRequest(bytes, limits)) {
        CheckCall(ClassifyRequest(
            RequestParts{request->method, request->target, request->contentType, request->body}, "/"));
    }
    // The same bytes as a bare form body, posted to every script.
    for (std::string_view script : {kPostScoreScript, kCountryListScript, kMissionsScript}) {
        const std::string target = "/" + std::string(script);
        CheckCall(ClassifyRequest(RequestParts{"POST", target, "", bytes}, "/"));
    }
    if (const auto form = FormFields::Parse(bytes)) Require(form->Size() <= FormFields::kMaxFields);
    // IsLineSafe() refuses empty text, so CleanName() has to produce a non-empty name even from no
    // bytes at all.
    Require(IsLineSafe(CleanName(bytes)));
    const std::string avatar = CleanAvatar(bytes);
    // An avatar is either kept byte for byte or replaced by the word Null, never repaired.
    Require(avatar == "Null" || avatar == bytes);
    return 0;
}

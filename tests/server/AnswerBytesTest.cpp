// The answer bytes written by hand are exactly those Beast's serializer writes for the same message.
#include <gtest/gtest.h>

#include <boost/beast/http.hpp>

#include <sstream>

#include "server/AnswerBytes.h"

namespace fl::server {
namespace {

// Builds the expected answer with Beast and holds FormatAnswer's output to it byte for byte, over
// 2 versions × 2 keep-alive settings × 11 statuses × 6 bodies = 264 answers.
std::string BeastBytes(int status, unsigned version, bool keepAlive, const std::string& body) {
    namespace http = boost::beast::http;
    http::response<http::string_body> response;
    response.version(version);
    response.result(static_cast<unsigned>(status));
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.body() = body;
    // Needs the version set first: Beast writes "Connection: close" for a closing 1.1 answer, but
    // "Connection: keep-alive" for a 1.0 answer that stays open.
    response.keep_alive(keepAlive);
    // Takes Content-Length from the body, so the body must be set by now; an empty one gives 0.
    response.prepare_payload();
    std::ostringstream out;
    out << response;
    return out.str();
}

TEST(AnswerBytes, MatchBeastsSerializer) {
    const std::string longList(3000, 'x');
    const int statuses[] = {200, 400, 403, 404, 405, 413, 415, 429, 431, 500, 503};
    const std::string bodies[] = {"Done", "Denied", "null", "", "a;Null;5\nb;Null;4\n", longList};
    // One string is reused throughout, so FormatAnswer must replace its old contents, even when
    // the short "Done" follows the 3000-byte list.
    std::string out = "left over from the answer before";
    for (const unsigned version : {10u, 11u})
        for (const bool keepAlive : {true, false})
            for (const int status : statuses)
                for (const std::string& body : bodies) {
                    FormatAnswer(out, status, version, keepAlive, body);
                    EXPECT_EQ(out, BeastBytes(status, version, keepAlive, body))
                        << "HTTP/" << version << " " << status << " keep-alive " << keepAlive;
                }
}

}  // namespace
}  // namespace fl::server

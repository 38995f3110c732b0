// In-memory request parsing on Beast's parser.
#include "server/RawRequest.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace fl::server {

// Feeds the bytes to the parser until one request is complete, then copies its parts out, so the
// result does not depend on the parser. Bytes after that request are not examined.
std::optional<RawRequest> ParseRawRequest(std::string_view bytes, const ServerLimits& limits) {
    namespace http = boost::beast::http;
    http::request_parser<http::string_body> parser;
    ApplyRequestLimits(parser, limits);
    // Without eager mode, put would stop after the header instead of going on into the body.
    parser.eager(true);
    boost::beast::error_code error;
    std::size_t used = 0;
    while (used < bytes.size() && !parser.is_done()) {
        const std::size_t n =
            parser.put(boost::asio::buffer(bytes.data() + used, bytes.size() - used), error);
        if (error == http::error::need_more) break;
        if (error) return std::nullopt;
        if (n == 0) break;
        used += n;
    }
    if (!parser.is_done()) {
        // Empty input ends here; put_eof expects a message to have begun.
        if (!parser.got_some()) return std::nullopt;
        parser.put_eof(error);
        if (error || !parser.is_done()) return std::nullopt;
    }
    const auto& request = parser.get();
    return RawRequest{std::string(request.method_string()), std::string(request.target()),
                      std::string(request[http::field::content_type]), request.body()};
}

}  // namespace fl::server

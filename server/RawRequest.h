// Parses one complete request held in memory with the same Beast parser and the same limits the
// sessions read with: the entry the fuzz target and its corpus test drive.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/ServerOptions.h"

namespace fl::server {

struct RawRequest {
    std::string method;
    std::string target;
    std::string contentType;
    std::string body;
};

// The parser limits every request is read under.
template <class Parser>
void ApplyRequestLimits(Parser& parser, const ServerLimits& limits) {
    parser.header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
    parser.body_limit(limits.maxBodyBytes);
}

// nullopt when the bytes are not one complete, well-formed request within the limits.
std::optional<RawRequest> ParseRawRequest(std::string_view bytes, const ServerLimits& limits);

}  // namespace fl::server

// The bytes of one answer to a request, written in one go: status line, the few headers every
// answer carries and the body, the same bytes Beast's serializer writes for such a message.
#pragma once

#include <string>
#include <string_view>

namespace fl::server {

// Replaces `out` with the answer (its capacity is kept, so a connection's answers reuse one buffer).
// `version` as Beast counts it (11 for HTTP/1.1); `keepAlive` says whether the connection stays open.
void FormatAnswer(std::string& out, int status, unsigned version, bool keepAlive, std::string_view body);

}  // namespace fl::server

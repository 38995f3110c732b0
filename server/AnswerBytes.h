// The bytes of one answer to a request, written in one go: status line, the few headers every
// answer carries and the body, the same bytes Beast's serializer writes for such a message.
#pragma once

#include <string>
#include <string_view>

namespace fl::server {

inline constexpr std::string_view kPlainText = "text/plain; charset=utf-8";

// Replaces `out` with the answer (its capacity is kept, so a connection's answers reuse one buffer).
// `version` as Beast counts it (11 for HTTP/1.1); `keepAlive` says whether the connection stays open.
// `contentType` is the body's (the scripts answer plain text, the page's files their own);
// `allowOrigin`, when not empty, goes out as Access-Control-Allow-Origin.
void FormatAnswer(std::string& out, int status, unsigned version, bool keepAlive, std::string_view body,
                  std::string_view contentType = kPlainText, std::string_view allowOrigin = {});

}  // namespace fl::server

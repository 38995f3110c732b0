// Answer bytes by hand: Beast's message and serializer cost an allocation per header and a walk
// over a chain of buffer views for every answer, for the same few lines each time.
#include "server/AnswerBytes.h"

#include <boost/beast/http/status.hpp>

#include <charconv>

namespace fl::server {
namespace {

void AppendNumber(std::string& out, unsigned long long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

}  // namespace

void FormatAnswer(std::string& out, int status, unsigned version, bool keepAlive, std::string_view body,
                  std::string_view contentType, std::string_view allowOrigin) {
    namespace http = boost::beast::http;
    out.clear();
    out.append("HTTP/");
    AppendNumber(out, version / 10);
    out.push_back('.');
    AppendNumber(out, version % 10);
    out.push_back(' ');
    AppendNumber(out, static_cast<unsigned>(status));
    out.push_back(' ');
    const auto reason = http::obsolete_reason(static_cast<http::status>(status));
    out.append(reason.data(), reason.size());
    out.append("\r\nContent-Type: ");
    out.append(contentType);
    out.append("\r\n");
    if (!allowOrigin.empty()) {
        out.append("Access-Control-Allow-Origin: ");
        out.append(allowOrigin);
        out.append("\r\n");
    }
    // HTTP/1.1 keeps a connection open unless told otherwise, HTTP/1.0 closes it unless told.
    if (version >= 11 && !keepAlive) out.append("Connection: close\r\n");
    if (version < 11 && keepAlive) out.append("Connection: keep-alive\r\n");
    out.append("Content-Length: ");
    AppendNumber(out, body.size());
    out.append("\r\n\r\n");
    out.append(body);
}

}  // namespace fl::server

// What every HTTP client shares: the failure kinds' names and the form encoding.
#include "engine/net/WebRequest.h"

#include <cctype>

namespace fl {

// Turns failure kinds into fixed names, encodes form fields for a POST body and checks addresses
// before a request starts. The functions share no state and can be called in any order.
std::string_view NetErrorName(NetError error) {
    switch (error) {
        case NetError::None: return "none";
        case NetError::BadAddress: return "bad address";
        case NetError::NoRoute: return "no route";
        case NetError::Timeout: return "timeout";
        case NetError::HttpStatus: return "HTTP status";
        case NetError::TooLarge: return "too large";
        case NetError::Truncated: return "truncated";
        case NetError::BadAnswer: return "bad answer";
        case NetError::Tls: return "TLS";
        case NetError::Cancelled: return "cancelled";
        case NetError::Failed: return "failed";
    }
    // Reached only by a value outside the enum.
    return "failed";
}

std::string EncodeForm(const FormFields& fields) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string body;
    const auto put = [&body](std::string_view text) {
        for (const char c : text) {
            // char may be signed; without the cast a byte such as 0xC3 could give a negative index
            // into kHex. As it is, 0xC3 becomes "%C3".
            const auto u = static_cast<unsigned char>(c);
            if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' || c == '.' ||
                c == '_' || c == '~') {
                body += c;
            } else if (c == ' ') {
                // A literal plus takes the branch below and becomes "%2B", so the two stay
                // distinct.
                body += '+';
            } else {
                body += '%';
                body += kHex[u >> 4];
                body += kHex[u & 15];
            }
        }
    };
    for (const auto& [name, value] : fields) {
        // Each field adds at least "=", so the body is empty only before the first one, even if
        // names are empty.
        if (!body.empty()) body += '&';
        put(name);
        body += '=';
        put(value);
    }
    return body;
}

namespace {

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool IsHttpAddress(std::string_view url) {
    const std::size_t scheme = StartsWithNoCase(url, "http://") ? 7 : StartsWithNoCase(url, "https://") ? 8 : 0;
    return scheme != 0 && url.size() > scheme && url.find_first_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace fl

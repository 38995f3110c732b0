// Input checks and cleaning for everything a client posts.
#include "server/InputRules.h"

#include <algorithm>
#include <array>

namespace fl::server {
namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one UTF-8 sequence at text[pos]; advances pos. Overlong forms, surrogates and values above
// U+10FFFF read as kInvalid (and consume one byte), so every byte of hostile input is looked at.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return kInvalid;
    }
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kInvalid;
        }
        value = (value << 6) | (next & 0x3F);
    }
    static constexpr std::array<char32_t, 5> kMinimum{0, 0, 0x80, 0x800, 0x10000};
    if (value < kMinimum[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return kInvalid;
    }
    pos += length;
    return value;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsSpaceLike(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0x85 ||
           c == 0xA0 || c == 0x2028 || c == 0x2029 || c == 0x3000;
}

// Characters that must never reach a ranking line: controls, the field separator, direction
// overrides (they can make one name appear as another), zero-width spaces and the byte-order mark.
bool IsDropped(char32_t c) {
    return c == kInvalid || c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == ';' || c == 0x200B || c == 0x200E ||
           c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF ||
           (c >= 0xFFF9 && c <= 0xFFFF);
}

bool IsAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsAsciiAlnum(char c) {
    return IsAsciiAlpha(c) || IsAsciiDigit(c);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x | 0x20) == (y | 0x20) && IsAsciiAlpha(x) == IsAsciiAlpha(y);
           });
}

bool IsHexDigit(char c) {
    return IsAsciiDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

// A DNS name of at least two labels whose last label is not numeric (so no IPv4 literal).
bool IsNamedHost(std::string_view host) {
    if (host.empty() || host.size() > 253 || EqualsIgnoreCase(host, "localhost")) return false;
    std::size_t labels = 0;
    std::string_view last;
    while (!host.empty()) {
        const std::size_t dot = host.find('.');
        const std::string_view label = host.substr(0, dot);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        if (!std::all_of(label.begin(), label.end(), [](char c) { return IsAsciiAlnum(c) || c == '-'; }))
            return false;
        ++labels;
        last = label;
        host = dot == std::string_view::npos ? std::string_view{} : host.substr(dot + 1);
        if (dot != std::string_view::npos && host.empty()) return false;
    }
    return labels >= 2 && !std::all_of(last.begin(), last.end(), IsAsciiDigit);
}

bool IsPort(std::string_view text) {
    const auto port = ParseDecimal(text, 65535);
    return port && *port > 0;
}

// Path, query and fragment: URL characters without ";" (the field separator), quotes or spaces;
// every "%" starts a two-digit escape.
bool IsSafeUrlTail(std::string_view tail) {
    static constexpr std::string_view kAllowed = "-._~/?#@!$&()*+,=:";
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const char c = tail[i];
        if (c == '%') {
            if (i + 2 >= tail.size() || !IsHexDigit(tail[i + 1]) || !IsHexDigit(tail[i + 2])) return false;
            i += 2;
        } else if (!IsAsciiAlnum(c) && kAllowed.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string CleanName(std::string_view raw) {
    std::string out;
    out.reserve(std::min(raw.size(), kMaxNameCodePoints * 4));
    std::size_t count = 0;
    bool pendingSpace = false;
    for (std::size_t pos = 0; pos < raw.size() && count < kMaxNameCodePoints;) {
        const char32_t c = NextCodePoint(raw, pos);
        if (IsSpaceLike(c)) {
            pendingSpace = count > 0;
            continue;
        }
        if (IsDropped(c)) continue;
        if (pendingSpace) {
            if (count + 2 > kMaxNameCodePoints) break;  // a word cut to nothing leaves no trailing space
            out += ' ';
            ++count;
        }
        pendingSpace = false;
        AppendUtf8(out, c);
        ++count;
    }
    return out.empty() ? std::string(kNoName) : out;
}

std::string CleanAvatar(std::string_view raw) {
    static constexpr std::string_view kScheme = "https://";
    if (raw.size() > kMaxAvatarBytes || raw.substr(0, kScheme.size()) != kScheme) return std::string(kNull);
    const std::string_view rest = raw.substr(kScheme.size());
    const std::size_t hostEnd = std::min(rest.find_first_of("/?#"), rest.size());
    std::string_view authority = rest.substr(0, hostEnd);
    const std::size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
        if (!IsPort(authority.substr(colon + 1))) return std::string(kNull);
        authority = authority.substr(0, colon);
    }
    if (!IsNamedHost(authority) || !IsSafeUrlTail(rest.substr(hostEnd))) return std::string(kNull);
    return std::string(raw);
}

std::optional<std::string> NormalizeCountry(std::string_view raw) {
    if (raw.empty() || EqualsIgnoreCase(raw, "null")) return std::string(kNull);
    if (raw.size() != 2 || !IsAsciiAlpha(raw[0]) || !IsAsciiAlpha(raw[1])) return std::nullopt;
    std::string code(raw);
    for (char& c : code) c = static_cast<char>(c & ~0x20);
    return code;
}

bool IsValidIdUser(std::string_view id) {
    if (id.empty() || id.size() > kMaxIdUserBytes || EqualsIgnoreCase(id, "null")) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return IsAsciiAlnum(c) || c == '.' || c == '_' || c == ':' || c == '-';
    });
}

bool IsValidKey(std::string_view key) {
    static constexpr std::string_view kAllowed = "._~+/=-";
    if (key.size() < kMinKeyBytes || key.size() > kMaxKeyBytes) return false;
    return std::all_of(key.begin(), key.end(),
                       [](char c) { return IsAsciiAlnum(c) || kAllowed.find(c) != std::string_view::npos; });
}

std::optional<std::int64_t> ParseDecimal(std::string_view text, std::int64_t max) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (!IsAsciiDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > max) return std::nullopt;
    return value;
}

}  // namespace fl::server

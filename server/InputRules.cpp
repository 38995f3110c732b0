// Input checks and cleaning for everything a client posts.
#include "server/InputRules.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <span>
#include <vector>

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
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

constexpr char32_t kZeroWidthNonJoiner = 0x200C;
constexpr char32_t kZeroWidthJoiner = 0x200D;

bool IsJoiner(char32_t c) {
    return c == kZeroWidthNonJoiner || c == kZeroWidthJoiner;
}

// Characters that must never reach a ranking line: invalid UTF-8, controls, the field separator, the
// replacement characters and noncharacters, and every format or default-ignorable character
// (direction controls, zero-width spaces, soft hyphens, fillers, variation selectors, tags): they
// are invisible, so with them one name can look like another or like nothing. The two joiners are
// judged by their neighbours instead (KeepJoiner).
bool IsDropped(char32_t c) {
    if (c == kInvalid || c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == ';' || (c >= 0xFFF9 && c <= 0xFFFF))
        return true;
    if (IsJoiner(c)) return false;
    const auto u = static_cast<UChar32>(c);
    return u_charType(u) == U_FORMAT_CHAR || u_hasBinaryProperty(u, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

int JoiningType(char32_t c) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_JOINING_TYPE);
}

// A letter of a script whose letters join (Arabic, Syriac, Mongolian, N'Ko...), where the joiners
// choose between joined and separate forms.
bool IsJoiningLetter(char32_t c) {
    const int type = JoiningType(c);
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_L_MASK) != 0 &&
           (type == U_JT_DUAL_JOINING || type == U_JT_LEFT_JOINING || type == U_JT_RIGHT_JOINING ||
            type == U_JT_JOIN_CAUSING);
}

bool IsPictographic(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EXTENDED_PICTOGRAPHIC);
}

// The last character of one element of an emoji sequence: a pictograph, or its skin-tone modifier.
bool EndsEmojiElement(char32_t c) {
    return IsPictographic(c) || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI_MODIFIER);
}

// A joiner stays only where it changes what is drawn: between two letters of a joining script (marks
// on the letter before it do not count), or a zero-width joiner between two elements of an emoji
// sequence. `kept` is the name so far, `rest` what follows the joiner.
bool KeepJoiner(char32_t joiner, const std::vector<char32_t>& kept, std::span<const char32_t> rest) {
    if (kept.empty()) return false;
    const auto next = std::find_if(rest.begin(), rest.end(), [](char32_t c) { return !IsJoiner(c); });
    if (next == rest.end()) return false;
    if (joiner == kZeroWidthJoiner && EndsEmojiElement(kept.back()) && IsPictographic(*next)) return true;
    auto before = kept.rbegin();
    while (before != kept.rend() && JoiningType(*before) == U_JT_TRANSPARENT) ++before;
    return before != kept.rend() && IsJoiningLetter(*before) && IsJoiningLetter(*next);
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
    std::string out = CleanNameOrEmpty(raw);
    return out.empty() ? std::string(kNoName) : out;
}

std::string CleanNameOrEmpty(std::string_view raw) {
    // First every character that never stays goes and every space becomes ' ', so that a joiner's
    // neighbours are the characters that will be shown beside it.
    std::vector<char32_t> visible;
    visible.reserve(std::min(raw.size(), kMaxNameCodePoints * 8));
    for (std::size_t pos = 0; pos < raw.size();) {
        const char32_t c = NextCodePoint(raw, pos);
        if (IsSpaceLike(c)) {
            visible.push_back(' ');
        } else if (!IsDropped(c)) {
            visible.push_back(c);
        }
    }
    std::vector<char32_t> kept;
    kept.reserve(kMaxNameCodePoints);
    bool pendingSpace = false;
    for (std::size_t i = 0; i < visible.size() && kept.size() < kMaxNameCodePoints; ++i) {
        const char32_t c = visible[i];
        if (c == ' ') {
            pendingSpace = !kept.empty();
            continue;
        }
        if (pendingSpace) {
            if (kept.size() + 2 > kMaxNameCodePoints)
                break;  // a word cut to nothing leaves no trailing space
            kept.push_back(' ');
            pendingSpace = false;
        }
        if (IsJoiner(c) && !KeepJoiner(c, kept, std::span(visible).subspan(i + 1))) continue;
        kept.push_back(c);
    }
    // The cut may have taken what a joiner joined to: a joiner at the end would join nothing.
    while (!kept.empty() && IsJoiner(kept.back())) kept.pop_back();
    std::string out;
    out.reserve(kept.size() * 4);
    for (char32_t c : kept) AppendUtf8(out, c);
    return out;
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

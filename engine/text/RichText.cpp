// Rich-text parsing: first find the tags that pair up, then copy the text between them.
#include "engine/text/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/text/Utf8.h"

namespace fl {

namespace {

// Turns marked-up text into plain code points, a colour index for each one and a palette. Parse
// makes two passes over the decoded text: the first collects what ReadTag accepts and pairs
// opening with closing tags, the second copies the text and skips the paired tags. Pairing has to
// finish first, because an opening tag is dropped only if a later closing tag matches it. ReadTag
// passes the colour value to ParseColor, which reads hex digits through ParseHex or looks the name
// up in the table, so an unknown colour leaves the whole tag as ordinary text.
struct NamedColor {
    std::string_view name;
    uint32_t rgba;
};

// The colour names rich text has always accepted, with their usual values.
constexpr std::array<NamedColor, 22> kNamedColors{{
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},    {"blue", 0x0000ffff},      {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},    {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff},   {"green", 0x008000ff},
    {"grey", 0x808080ff},    {"gray", 0x808080ff},     {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},   {"navy", 0x000080ff},      {"olive", 0x808000ff},
    {"orange", 0xffa500ff},  {"purple", 0x800080ff},   {"red", 0xff0000ff},       {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},    {"white", 0xffffffff},
}};

int HexDigit(char32_t c) {
    if (c >= '0' && c <= '9') return int(c - '0');
    if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
    return -1;
}

// Red sits in the highest byte and alpha in the lowest: 0xffa500ff gives red 1, green 165/255,
// blue 0, alpha 1.
Color FromRgba(uint32_t v) {
    return {((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f,
            (v & 0xff) / 255.0f};
}

// `out` is written only once the length and every digit have proved valid. Without alpha digits
// the fourth value keeps its initial 1, which is opaque.
bool ParseHex(std::string_view hex, Color& out) {
    const size_t n = hex.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    const bool shortForm = n <= 4;
    const size_t channels = shortForm ? n : n / 2;
    float value[4] = {1, 1, 1, 1};
    for (size_t c = 0; c < channels; ++c) {
        int v = 0;
        if (shortForm) {
            const int d = HexDigit(static_cast<unsigned char>(hex[c]));
            if (d < 0) return false;
            // Multiplying by 17 repeats the digit: a gives 10 * 17 = 170, the same as aa, and f
            // reaches the full 255.
            v = d * 17;
        } else {
            const int hi = HexDigit(static_cast<unsigned char>(hex[2 * c]));
            const int lo = HexDigit(static_cast<unsigned char>(hex[2 * c + 1]));
            if (hi < 0 || lo < 0) return false;
            v = hi * 16 + lo;
        }
        value[c] = v / 255.0f;
    }
    out = {value[0], value[1], value[2], value[3]};
    return true;
}

struct Tag {
    size_t begin, end;  // code point range of the tag itself
    bool open;
    Color color;
    int partner = -1;
};

// Reads a tag starting at text[i] == '<'. Only colour tags count; everything else is text.
bool ReadTag(const std::u32string& text, size_t i, Tag& tag) {
    const size_t close = text.find(U'>', i + 1);
    // A '>' more than 40 code points further on does not close this tag, so the body is at most 39
    // code points long.
    if (close == std::u32string::npos || close - i > 40) return false;
    std::string body = Utf8::Encode(std::u32string_view(text).substr(i + 1, close - i - 1));
    tag.begin = i;
    tag.end = close + 1;
    if (body == "/color") {
        tag.open = false;
        return true;
    }
    constexpr std::string_view kPrefix = "color=";
    if (body.rfind(kPrefix, 0) != 0) return false;
    std::string_view value = std::string_view(body).substr(kPrefix.size());
    // The size check keeps a lone quote from counting as both ends. Quotes that do not match are
    // left in place and make ParseColor fail.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    tag.open = true;
    return RichText::ParseColor(value, tag.color);
}

}  // namespace

bool RichText::ParseColor(std::string_view value, Color& out) {
    if (!value.empty() && value.front() == '#') return ParseHex(value.substr(1), out);
    std::string lower(value);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return char(std::tolower(c)); });
    for (const auto& named : kNamedColors)
        if (named.name == lower) {
            out = FromRgba(named.rgba);
            return true;
        }
    return false;
}

void RichText::Parse(std::string_view source, bool markup, StyledText& out) {
    std::u32string decoded = Utf8::Decode(source);
    out.palette.clear();
    out.colorIndex.clear();
    if (!markup || decoded.find(U'<') == std::u32string::npos) {
        out.text = std::move(decoded);
        out.colorIndex.assign(out.text.size(), 0);
        return;
    }
    // Pair the tags with a stack; unpaired ones are left as text.
    std::vector<Tag> tags;
    std::vector<int> stack;
    for (size_t i = 0; i < decoded.size(); ++i) {
        Tag tag{};
        if (decoded[i] != U'<' || !ReadTag(decoded, i, tag)) continue;
        tags.push_back(tag);
        const int index = int(tags.size()) - 1;
        if (tag.open) {
            stack.push_back(index);
        } else if (!stack.empty()) {
            // A closing tag takes the innermost opening tag still waiting. With red opened, then
            // blue, then a single close, blue is paired while red keeps partner -1 and stays in
            // the text.
            tags[index].partner = stack.back();
            tags[stack.back()].partner = index;
            stack.pop_back();
        }
        // One short of the end, since the loop's ++i then lands just after the tag.
        i = tag.end - 1;
    }
    out.text.clear();
    out.text.reserve(decoded.size());
    std::vector<uint16_t> open;  // palette indices of the spans that are open, innermost last
    size_t next = 0;
    for (size_t i = 0; i < decoded.size();) {
        if (next < tags.size() && tags[next].begin == i && tags[next].partner >= 0) {
            const Tag& tag = tags[next++];
            if (tag.open) {
                out.palette.push_back(tag.color);
                // The size after the push is the index plus one, so the first span gets 1 and 0
                // stays free for text outside any span.
                open.push_back(uint16_t(out.palette.size()));
            } else if (!open.empty()) {
                open.pop_back();
            }
            i = tag.end;
            continue;
        }
        if (next < tags.size() && tags[next].begin == i) ++next;  // an unpaired tag: its text stays
        // Only the '<' is copied in this turn. With `next` moved on, the rest of the tag follows
        // as ordinary characters.
        out.text.push_back(decoded[i]);
        out.colorIndex.push_back(open.empty() ? 0 : open.back());
        ++i;
    }
}

}  // namespace fl

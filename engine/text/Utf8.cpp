// UTF-8 decoding and encoding.
#include "engine/text/Utf8.h"

namespace fl {

namespace {
// Converts between UTF-8 bytes and code points and trims or counts UTF-8 strings by code point.
// Decoding takes the expected length from the lead byte, gathers the continuation bytes and then
// checks the value; a failure at any stage emits U+FFFD and moves on one byte, so decoding picks
// up again at the very next byte. Encoding goes through Append, which swaps values that UTF-8
// cannot represent for the same replacement character.
constexpr char32_t kReplacement = 0xFFFD;
}

int Utf8::SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

void Utf8::DecodeInto(std::string_view text, std::u32string& out) {
    out.clear();
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = SequenceLength(lead);
        if (length == 1) {
            // Length 1 also covers stray continuation bytes and 0xF8 to 0xFF, so a lead from 0x80
            // up is malformed here.
            out.push_back(lead < 0x80 ? lead : kReplacement);
            ++i;
            continue;
        }
        if (i + length > text.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead: for E2 82 AC the mask is 0x0F, so cp goes 2, 0x82,
        // 0x20AC.
        char32_t cp = lead & (0xFF >> (length + 1));
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr char32_t kMinForLength[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!valid || cp < kMinForLength[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Skips just the lead, so the bytes after it are decoded afresh: C0 AF gives 0x2F,
            // below the two-byte minimum of 0x80, and ends as two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += length;
    }
}

std::u32string Utf8::Decode(std::string_view text) {
    std::u32string out;
    DecodeInto(text, out);
    return out;
}

void Utf8::Append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf8::Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) Append(out, cp);
    return out;
}

void Utf8::PopBack(std::string& text) {
    if (text.empty()) return;
    size_t i = text.size() - 1;
    // Step back over continuation bytes, at most three, to the lead byte.
    for (int k = 0; k < 3 && i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; ++k) --i;
    text.erase(i);
}

// Counts the bytes that are not continuation bytes, which matches the decoded length for
// well-formed text; a stray 0x80 adds nothing here but decodes to one U+FFFD.
size_t Utf8::CountCodePoints(std::string_view text) {
    size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace fl

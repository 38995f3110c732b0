// UTF-8 to code points and back. Malformed bytes decode to U+FFFD, so no input is ever dropped
// silently and nothing reads past the end.
#pragma once

#include <string>
#include <string_view>

namespace fl {

class Utf8 {
  public:
    static std::u32string Decode(std::string_view text);
    static void DecodeInto(std::string_view text, std::u32string& out);
    static std::string Encode(std::u32string_view text);
    static void Append(std::string& out, char32_t codePoint);
    // Byte length of the code point that starts with `lead` (1 for a stray continuation byte).
    static int SequenceLength(unsigned char lead);
    // Removes the last code point (not just the last byte) of `text`.
    static void PopBack(std::string& text);
    static size_t CountCodePoints(std::string_view text);
};

}  // namespace fl

// What the text engine needs to know about a code point: which family of faces draws it (raqm does no
// font fallback, so runs are split by script before shaping), its writing direction, and where a
// line may break.
#pragma once

#include <cstdint>

namespace fl {

// The face families a font is made of. Neutral code points (spaces, digits, ASCII punctuation) take
// the face of the text around them.
enum class ScriptClass : uint8_t { Neutral, Latin, Arabic, Cjk };

class Scripts {
  public:
    static ScriptClass Classify(char32_t c);
    // Strong right-to-left (Arabic, Hebrew, Syriac, Thaana...).
    static bool IsRightToLeft(char32_t c);
    // Strong left-to-right: letters and ideographs of left-to-right scripts.
    static bool IsLeftToRight(char32_t c);
    static bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0; }
    // Ideographs, kana and similar characters that a line may break between.
    static bool BreaksAnywhere(char32_t c);
    // Closing punctuation and small kana that must not start a line.
    static bool NoBreakBefore(char32_t c);
    // Opening brackets that must not end a line.
    static bool NoBreakAfter(char32_t c);
};

}  // namespace fl

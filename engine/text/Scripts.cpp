// Code point classes by Unicode block. Coarse on purpose: the game's eleven languages use Latin,
// Cyrillic, Vietnamese, Arabic, Japanese, Korean and Simplified Chinese, and a block check tells
// those apart exactly.
#include "engine/text/Scripts.h"

namespace fl {

namespace {
// Sorts code points by fixed ranges, inclusive at both ends, for three users: face choice,
// paragraph direction and line breaking. Classify names the face family, and IsLeftToRight builds
// on it and on IsRightToLeft. A code point for which both direction tests are false is weak, and
// direction detection passes over it. The three break tests are independent of each other; the
// line breaker combines them and lets the two prohibitions win over BreaksAnywhere.
bool In(char32_t c, char32_t lo, char32_t hi) {
    return c >= lo && c <= hi;
}
}  // namespace

// The digits have to be ruled out first because they lie inside the 0x0590 to 0x08FF range tested
// next. Classify still calls them Arabic, so IsLeftToRight rejects them too and they set no
// direction.
bool Scripts::IsRightToLeft(char32_t c) {
    if (In(c, 0x0660, 0x0669) || In(c, 0x06F0, 0x06F9)) return false;  // Arabic digits are weak
    return In(c, 0x0590, 0x08FF) || In(c, 0xFB1D, 0xFDFF) || In(c, 0xFE70, 0xFEFF) ||
           In(c, 0x10800, 0x10FFF) || In(c, 0x1E800, 0x1EFFF);
}

ScriptClass Scripts::Classify(char32_t c) {
    if (c < 0x80) {
        const bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
        return letter ? ScriptClass::Latin : ScriptClass::Neutral;
    }
    if (In(c, 0x0600, 0x06FF) || In(c, 0x0750, 0x077F) || In(c, 0x08A0, 0x08FF) || In(c, 0xFB50, 0xFDFF) ||
        In(c, 0xFE70, 0xFEFF))
        return ScriptClass::Arabic;
    if (In(c, 0x1100, 0x11FF) || In(c, 0x2E80, 0x2FFF) || In(c, 0x3000, 0x303F) || In(c, 0x3040, 0x33FF) ||
        In(c, 0x3400, 0x4DBF) || In(c, 0x4E00, 0x9FFF) || In(c, 0xA960, 0xA97F) || In(c, 0xAC00, 0xD7FF) ||
        In(c, 0xF900, 0xFAFF) || In(c, 0xFE30, 0xFE4F) || In(c, 0xFF00, 0xFFEF) || In(c, 0x20000, 0x3FFFF))
        return ScriptClass::Cjk;
    // General punctuation, currency, arrows, maths and the like go with their neighbours.
    if (In(c, 0x2000, 0x2BFF) || c == 0xA0 || In(c, 0xA1, 0xBF) || c == 0xD7 || c == 0xF7)
        return ScriptClass::Neutral;
    // Latin is the fallback for whatever no range above claims, so Cyrillic lands here, and so
    // does Hebrew.
    return ScriptClass::Latin;
}

bool Scripts::IsLeftToRight(char32_t c) {
    if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    // Must come before the class test: Hebrew falls through Classify as Latin and would otherwise
    // count as left-to-right.
    if (IsRightToLeft(c)) return false;
    const ScriptClass cls = Classify(c);
    // CJK punctuation and the fullwidth forms up to 0xFF20, digits among them, set no direction.
    // Fullwidth letters start at 0xFF21 and do.
    if (cls == ScriptClass::Cjk) return !In(c, 0x3000, 0x303F) && !In(c, 0xFF00, 0xFF20);
    return cls == ScriptClass::Latin;
}

// Narrower than the Cjk class: Hangul syllables from 0xAC00 are absent, so Korean words are not
// split between two syllables.
bool Scripts::BreaksAnywhere(char32_t c) {
    return In(c, 0x2E80, 0x2FFF) || In(c, 0x3000, 0x30FF) || In(c, 0x3400, 0x4DBF) || In(c, 0x4E00, 0x9FFF) ||
           In(c, 0xF900, 0xFAFF) || In(c, 0xFF00, 0xFFEF) || In(c, 0x20000, 0x3FFFF);
}

// Many of these code points also pass BreaksAnywhere, so this test has to be asked first. The
// ideographic full stop 0x3002, for example, would otherwise be free to start a line.
bool Scripts::NoBreakBefore(char32_t c) {
    switch (c) {
        case U'!':
        case U'?':
        case U'.':
        case U',':
        case U':':
        case U';':
        case U')':
        case U']':
        case U'}':
        case U'%':
        case 0x2019:
        case 0x201D:
        case 0x2026:
        case 0x3001:
        case 0x3002:
        case 0x3009:
        case 0x300B:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x3015:
        case 0x301F:
        case 0x30FC:
        case 0x30FB:
        case 0xFF01:
        case 0xFF09:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF1F:
        case 0xFF3D:
        case 0xFF5D:
            return true;
        default:
            break;
    }
    // Small kana.
    switch (c) {
        case 0x3041:
        case 0x3043:
        case 0x3045:
        case 0x3047:
        case 0x3049:
        case 0x3063:
        case 0x3083:
        case 0x3085:
        case 0x3087:
        case 0x308E:
        case 0x30A1:
        case 0x30A3:
        case 0x30A5:
        case 0x30A7:
        case 0x30A9:
        case 0x30C3:
        case 0x30E3:
        case 0x30E5:
        case 0x30E7:
        case 0x30EE:
        case 0x30F5:
        case 0x30F6:
            return true;
        default:
            return false;
    }
}

// The mirror case, asked about the character before the break: 0x300C stays with the kana that
// follows it although both lie in breakable blocks.
bool Scripts::NoBreakAfter(char32_t c) {
    switch (c) {
        case U'(':
        case U'[':
        case U'{':
        case 0x2018:
        case 0x201C:
        case 0x3008:
        case 0x300A:
        case 0x300C:
        case 0x300E:
        case 0x3010:
        case 0x3014:
        case 0x301D:
        case 0xFF08:
        case 0xFF3B:
        case 0xFF5B:
            return true;
        default:
            return false;
    }
}

}  // namespace fl

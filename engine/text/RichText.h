// Rich-text markup as the game's texts carry it: `<color=name>` or `<color=#rrggbb(aa)>` spans closed by
// `</color>`, nestable. Parsing turns markup into plain code points plus a colour index per code point.
// A tag that does not pair up, or an unknown colour, stays in the text as written, so a typo shows on
// screen instead of swallowing characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace fl {

struct StyledText {
    std::u32string text;               // what is shaped and drawn
    std::vector<uint16_t> colorIndex;  // per code point: 0 = the element's own colour, k = palette[k - 1]
    std::vector<Color> palette;

    bool HasOwnColor(size_t i) const { return colorIndex[i] != 0; }
    const Color* SpanColor(size_t i) const { return colorIndex[i] ? &palette[colorIndex[i] - 1] : nullptr; }
};

class RichText {
  public:
    // With `markup` false the text is taken as it stands (tags and all).
    static void Parse(std::string_view source, bool markup, StyledText& out);
    // Named colours (the usual rich-text names: green, lime, orange, red...) and #rgb, #rgba,
    // #rrggbb, #rrggbbaa. False for anything else.
    static bool ParseColor(std::string_view value, Color& out);
};

}  // namespace fl

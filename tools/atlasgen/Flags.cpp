// Stylised flags for the eleven languages, named by the language's short code (flag_EN ...).
// 96 x 64, simplified so each reads at a glance at icon size.
#include "tools/atlasgen/SpriteSet.h"

namespace atlasgen {

namespace {

// Draws flags from flat shapes and adds them to the sprite list. AddFlags appends one SpriteDef
// per flag, and nothing is painted until its draw function is called with a Painter. Plain striped
// flags share one generated draw function; the others have their own. Later shapes cover earlier
// ones, so each flag is built from the background up. Coordinates are fixed pixels, not scaled, so
// they have to agree with the 96 x 64 given in the SpriteDef.
const Rgba kFlagWhite = Rgba::Hex(0xFFFFFF), kFlagRed = Rgba::Hex(0xD7263D), kFlagBlue = Rgba::Hex(0x1F4AA8);
const Rgba kFlagGreen = Rgba::Hex(0x0E8A4A), kFlagYellow = Rgba::Hex(0xFFD23F),
           kFlagBlack = Rgba::Hex(0x1A1A1A);

// White goes under red: diagonals of 13 against 5 and cross bars of 18 against 10 both leave 4
// pixels of white on either side. The white cross has to follow the red diagonals, or they would
// run across it.
void English(Painter& p, const DrawContext&) {
    p.RoundRect({0, 0}, {96, 64}, 0, kFlagBlue);
    p.Line({0, 0}, {96, 64}, 13, kFlagWhite);
    p.Line({96, 0}, {0, 64}, 13, kFlagWhite);
    p.Line({0, 0}, {96, 64}, 5, kFlagRed);
    p.Line({96, 0}, {0, 64}, 5, kFlagRed);
    p.RoundRect({0, 23}, {96, 41}, 0, kFlagWhite);
    p.RoundRect({39, 0}, {57, 64}, 0, kFlagWhite);
    p.RoundRect({0, 27}, {96, 37}, 0, kFlagRed);
    p.RoundRect({43, 0}, {53, 64}, 0, kFlagRed);
}

void Spanish(Painter& p, const DrawContext&) {
    p.RoundRect({0, 0}, {96, 64}, 0, kFlagRed);
    p.RoundRect({0, 16}, {96, 48}, 0, kFlagYellow);
    p.RoundRect({22, 24}, {34, 40}, 2, kFlagRed.WithAlpha(200));
}

void Portuguese(Painter& p, const DrawContext&) {
    p.RoundRect({0, 0}, {38, 64}, 0, kFlagGreen);
    p.RoundRect({38, 0}, {96, 64}, 0, kFlagRed);
    p.Ring({38, 32}, 10, 15, kFlagYellow);
    // The corners of this 12 x 14 shape lie at most 9.2 pixels from the ring's centre, so it fits
    // the hole of radius 10 without touching the ring.
    p.RoundRect({32, 25}, {44, 39}, 3, kFlagWhite);
    p.RoundRect({35, 28}, {41, 36}, 2, kFlagBlue);
}

void Arabic(Painter& p, const DrawContext&) {
    p.RoundRect({0, 0}, {96, 64}, 0, Rgba::Hex(0x006C35));
    // A flowing line of script, then a sword beneath it.
    p.Line({22, 26}, {34, 20}, 4, kFlagWhite);
    p.Line({34, 20}, {44, 28}, 4, kFlagWhite);
    p.Line({44, 28}, {56, 20}, 4, kFlagWhite);
    p.Line({56, 20}, {66, 28}, 4, kFlagWhite);
    p.Line({66, 28}, {76, 20}, 4, kFlagWhite);
    p.Line({20, 44}, {74, 44}, 4, kFlagWhite);
    p.Polygon({{74, 40}, {82, 44}, {74, 48}}, kFlagWhite);
    p.Line({26, 39}, {26, 49}, 4, kFlagWhite);
}

void Japanese(Painter& p, const DrawContext&) {
    p.RoundRect({0, 0}, {96, 64}, 0, kFlagWhite);
    p.Circle({48, 32}, 19, kFlagRed);
}

void Korean(Painter& p, const DrawContext&) {
    p.RoundRect({0, 0}, {96, 64}, 0, kFlagWhite);
    p.Circle({48, 32}, 16, kFlagBlue);
    // Covers the whole upper half of the blue disc. The two small circles then bend the straight
    // edge into an S: red dips below it on the left, blue rises above it on the right.
    p.Polygon({{32, 32}, {64, 32}, {64, 24}, {56, 16}, {40, 16}, {32, 24}}, kFlagRed);
    p.Circle({40, 32}, 8, kFlagRed);
    p.Circle({56, 32}, 8, kFlagBlue);
    // Four trigrams, one at each corner, as short bars across the diagonals.
    const Vec2 corners[4] = {{18, 14}, {78, 14}, {18, 50}, {78, 50}};
    for (int k = 0; k < 4; ++k) {
        const Vec2 d = (k == 0 || k == 3) ? Vec2(1, -1) : Vec2(1, 1);
        // The bars are stacked along d and each runs along its perpendicular n. Steps of 4 with a
        // thickness of 2.5 leave gaps of 1.5.
        const Vec2 n = glm::normalize(Vec2(-d.y, d.x));
        for (int bar = -1; bar <= 1; ++bar) {
            const Vec2 c = corners[k] + glm::normalize(d) * (4.0f * float(bar));
            p.Line(c - n * 6.0f, c + n * 6.0f, 2.5f, kFlagBlack);
        }
    }
}

void Chinese(Painter& p, const DrawContext&) {
    p.RoundRect({0, 0}, {96, 64}, 0, kFlagRed);
    p.Star({18, 18}, 11, 4.4f, 5, 0, kFlagYellow);
    const Vec2 small[4] = {{34, 7}, {40, 14}, {40, 24}, {34, 31}};
    for (const Vec2& s : small) p.Star(s, 3.6f, 1.5f, 5, 20, kFlagYellow);
}

void Vietnamese(Painter& p, const DrawContext&) {
    p.RoundRect({0, 0}, {96, 64}, 0, kFlagRed);
    // The tip reaches 21 above the centre but the feet only about 17 below, so y = 33 gives
    // margins of about 12 and 14.
    p.Star({48, 33}, 21, 8.5f, 5, 0, kFlagYellow);
}

}  // namespace

void AddFlags(std::vector<SpriteDef>& out) {
    const auto band = [](std::initializer_list<Rgba> colours, bool vertical) {
        // The colours are copied because the initializer_list's array is gone by the time the
        // returned function runs. With three colours and vertical set, the stripes cover x 0-32,
        // 32-64 and 64-96.
        std::vector<Rgba> list(colours);
        return [list, vertical](Painter& p, const DrawContext&) {
            for (size_t i = 0; i < list.size(); ++i) {
                const float n = float(list.size()), f = float(i);
                if (vertical)
                    p.RoundRect({96 * f / n, 0}, {96 * (f + 1) / n, 64}, 0, list[i]);
                else
                    p.RoundRect({0, 64 * f / n}, {96, 64 * (f + 1) / n}, 0, list[i]);
            }
        };
    };
    out.push_back({"flag_EN", 96, 64, {}, English});
    out.push_back({"flag_RU", 96, 64, {}, band({kFlagWhite, kFlagBlue, kFlagRed}, false)});
    out.push_back({"flag_FR", 96, 64, {}, band({kFlagBlue, kFlagWhite, kFlagRed}, true)});
    out.push_back({"flag_DE", 96, 64, {}, band({kFlagBlack, kFlagRed, kFlagYellow}, false)});
    out.push_back({"flag_ES", 96, 64, {}, Spanish});
    out.push_back({"flag_PT", 96, 64, {}, Portuguese});
    out.push_back({"flag_SA", 96, 64, {}, Arabic});
    out.push_back({"flag_JP", 96, 64, {}, Japanese});
    out.push_back({"flag_KR", 96, 64, {}, Korean});
    out.push_back({"flag_CN", 96, 64, {}, Chinese});
    out.push_back({"flag_VN", 96, 64, {}, Vietnamese});
}

}  // namespace atlasgen

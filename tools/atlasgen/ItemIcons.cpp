// Power-up and pick-up icons: super sneakers, magnet, jetpack, trampoline, score multiplier,
// hoverboard, hoverbike, coin, key and mystery box. 128 x 128, faceted flat shapes.
#include <cmath>
#include <numbers>

#include "tools/atlasgen/SpriteSet.h"

namespace atlasgen {

using namespace palette;

namespace {

// Draws the item pictures as layered flat shapes on a 128 x 128 canvas, with AddItemIcons
// registering each draw function under its sprite name. Depth comes from paint order: a base
// colour first, then darker facets that often reuse the base's corners so the edges meet, then
// highlights. Reordering calls can therefore hide details. Only Multiplier and MysteryBox read the
// DrawContext, for their lettering; without a bold font they are drawn without it.
void Sneakers(Painter& p, const DrawContext&) {
    p.Polygon({{26, 62}, {6, 46}, {12, 62}, {2, 68}, {22, 74}}, kWhite);  // heel wing
    p.Polygon({{12, 52}, {26, 64}, {10, 60}}, kSilver);
    p.RoundRect({18, 82}, {114, 100}, 8, kSilver);
    // Ends 6 pixels above the silver shape beneath it, which stays visible as the lower edge of
    // the sole.
    p.RoundRect({18, 80}, {114, 94}, 8, kWhite);
    p.Polygon({{22, 84}, {26, 54}, {44, 46}, {58, 56}, {86, 60}, {108, 68}, {114, 84}}, kRed);
    p.Polygon({{58, 56}, {86, 60}, {108, 68}, {114, 84}, {70, 84}}, kRedDark);
    p.Polygon({{86, 60}, {108, 68}, {114, 84}, {96, 84}}, kOrange);  // toe cap
    // The laces step 9 right and 2 down to follow the slope of the shoe: they start at (40, 54),
    // (49, 56) and (58, 58).
    for (int i = 0; i < 3; ++i)
        p.Line({40.0f + 9 * i, 54.0f + 2 * i}, {48.0f + 9 * i, 66.0f + 2 * i}, 4, kWhite);
}

// A U from the lower half of a thick ring and two arms.
void Magnet(Painter& p, const DrawContext&) {
    // The outer arc runs from the left (22, 72) through the bottom (64, 114) to the right (106,
    // 72).
    std::vector<Vec2> u;
    const Vec2 c(64, 72);
    for (int i = 0; i <= 12; ++i) {
        const float a = std::numbers::pi_v<float> * float(i) / 12;
        u.push_back(c + Vec2(-std::cos(a), std::sin(a)) * 42.0f);
    }
    // The inner arc runs back from right to left. In the same direction as the outer one, the
    // outline would cross itself and the even-odd fill would leave wrong areas empty.
    for (int i = 12; i >= 0; --i) {
        const float a = std::numbers::pi_v<float> * float(i) / 12;
        u.push_back(c + Vec2(-std::cos(a), std::sin(a)) * 14.0f);
    }
    p.Polygon(u, kRed);
    // The arms span x 22-50 and 78-106, exactly where the arcs of radius 42 and 14 end, so arms
    // and bend join without a step.
    p.RoundRect({22, 22}, {50, 74}, 3, kRed);
    p.RoundRect({78, 22}, {106, 74}, 3, kRedDark);
    p.Polygon({{64, 86}, {106, 72}, {100, 96}, {80, 110}, {64, 114}}, kRedDark);
    // The pole tips start 6 pixels above the arms and are painted later, hiding the arms' rounded
    // tops.
    p.RoundRect({22, 16}, {50, 36}, 3, kSilver);
    p.RoundRect({78, 16}, {106, 36}, 3, kGrey);
    p.Polygon({{36, 4}, {30, 12}, {36, 12}, {32, 20}, {42, 9}, {36, 9}}, kYellow);
    p.Polygon({{96, 2}, {90, 10}, {96, 10}, {92, 18}, {102, 7}, {96, 7}}, kYellow);
}

void Jetpack(Painter& p, const DrawContext&) {
    // The flames share the tanks' centre lines, 34 and 94. They are painted first so that the
    // tanks and nozzles cover their flat tops.
    for (float x : {34.0f, 94.0f}) {
        p.Polygon({{x - 10, 92}, {x + 10, 92}, {x, 124}}, kOrange);
        p.Polygon({{x - 6, 92}, {x + 6, 92}, {x, 112}}, kYellow);
    }
    p.RoundRect({20, 20}, {48, 94}, 14, kBlue);
    p.RoundRect({80, 20}, {108, 94}, 14, kBlueDark);
    p.RoundRect({34, 20}, {48, 94}, 6, kBlueDark);
    // Spans the gap between the tanks, from 48 to 80, and overlaps each by 4 pixels.
    p.RoundRect({44, 36}, {84, 74}, 8, kInk);
    p.RoundRect({50, 44}, {78, 54}, 4, kGrey);
    p.Polygon({{24, 86}, {44, 86}, {40, 96}, {28, 96}}, kGrey);
    p.Polygon({{84, 86}, {104, 86}, {100, 96}, {88, 96}}, kGrey);
}

void Trampoline(Painter& p, const DrawContext&) {
    p.Line({28, 80}, {18, 112}, 7, kInk);
    p.Line({100, 80}, {110, 112}, 7, kInk);
    p.Line({64, 88}, {64, 114}, 7, kInk);
    p.Ellipse({64, 78}, {50, 16}, kBlueDark);
    // The same ellipse 4 pixels higher, leaving a dark crescent below as the thickness of the rim.
    p.Ellipse({64, 74}, {50, 16}, kBlue);
    p.Ellipse({64, 74}, {40, 10}, kInk);
    p.Polygon({{64, 6}, {92, 36}, {76, 36}, {76, 56}, {52, 56}, {52, 36}, {36, 36}}, kGreen);
    // The right half of the arrow, split at x = 64 and sharing the outer corners of the full
    // shape.
    p.Polygon({{64, 6}, {92, 36}, {76, 36}, {76, 56}, {64, 56}}, kGreenDark);
}

void Multiplier(Painter& p, const DrawContext& ctx) {
    p.Star({64, 64}, 60, 50, 12, 0, kPurple);
    // A turn of 15 degrees is half of the 30-degree step between corners, so they point at the
    // star's notches, 4 pixels inside them.
    p.Regular({64, 64}, 46, 12, 15, kPurpleDark);
    p.Polygon({{64, 64}, {24, 40}, {64, 18}}, Rgba::Hex(0xB78AF0));
    // Only bold is tested, yet glyphs is dereferenced too, so a context that sets one must set
    // both.
    if (ctx.bold) p.Text("2X", *ctx.bold, 50, {64, 64}, kWhite, *ctx.glyphs);
}

void Hoverboard(Painter& p, const DrawContext&) {
    p.Ellipse({64, 98}, {46, 9}, kCyan.WithAlpha(110));
    p.Ellipse({36, 80}, {14, 6}, kInk);
    p.Ellipse({92, 80}, {14, 6}, kInk);
    // The radius of 14 is half the height of 28, which makes the ends of the board half circles.
    p.RoundRect({10, 50}, {118, 78}, 14, kPink);
    p.RoundRect({10, 62}, {118, 78}, 12, Rgba::Hex(0xD93A80));
    p.Polygon({{30, 54}, {62, 54}, {52, 64}, {20, 64}}, kWhite.WithAlpha(180));
    p.Polygon({{70, 54}, {98, 54}, {90, 64}, {62, 64}}, kYellow);
}

void Hoverbike(Painter& p, const DrawContext&) {
    for (float x : {32.0f, 94.0f}) {
        p.Ellipse({x, 100}, {20, 7}, kCyan.WithAlpha(120));
        p.Ellipse({x, 90}, {14, 8}, kBlueDark);
    }
    p.Polygon({{8, 72}, {36, 52}, {84, 48}, {118, 62}, {108, 84}, {26, 88}}, kOrange);
    // Shares three corners with the hull; (70, 70) lies inside it and forms the crease between the
    // lit and shaded sides.
    p.Polygon({{26, 88}, {108, 84}, {118, 62}, {70, 70}}, kOrangeDark);
    p.Polygon({{40, 50}, {70, 44}, {74, 54}, {44, 58}}, kInk);
    p.Line({86, 50}, {96, 32}, 6, kInk);
    p.Polygon({{88, 50}, {104, 36}, {110, 52}}, kCyan);
    p.Polygon({{8, 72}, {22, 66}, {20, 78}}, kYellow);
}

void Coin(Painter& p, const DrawContext&) {
    p.Regular({64, 66}, 58, 16, 0, kGoldDark);
    // Drawn 4 pixels above the dark copy, which shows below as the coin's edge. The next two
    // shapes, 44 and 40, leave a groove 4 pixels wide.
    p.Regular({64, 62}, 58, 16, 0, kGold);
    p.Regular({64, 62}, 44, 16, 0, kGoldDark);
    p.Regular({64, 62}, 40, 16, 0, kGold);
    p.Star({64, 62}, 26, 11, 5, 0, kGoldLight);
    p.Polygon({{24, 40}, {46, 14}, {56, 20}, {32, 48}}, kWhite.WithAlpha(120));
}

void Key(Painter& p, const DrawContext&) {
    p.Ring({40, 48}, 14, 30, kGoldDark);
    // The 4-pixel shift also moves the hole, so the dark ring shows as a lip inside its upper
    // edge.
    p.Ring({40, 44}, 14, 30, kGold);
    p.RoundRect({62, 38}, {120, 54}, 4, kGold);
    p.RoundRect({62, 47}, {120, 54}, 3, kGoldDark);
    // The teeth start 2 pixels inside the shank, which ends at y = 54, so no seam opens between
    // them.
    p.RoundRect({94, 52}, {104, 72}, 2, kGold);
    p.RoundRect({108, 52}, {118, 66}, 2, kGoldDark);
    p.Polygon({{18, 34}, {30, 20}, {36, 24}, {24, 38}}, kWhite.WithAlpha(140));
}

void MysteryBox(Painter& p, const DrawContext& ctx) {
    p.RoundRect({18, 48}, {110, 116}, 6, kPurpleDark);
    p.RoundRect({18, 48}, {64, 116}, 6, kPurple);
    p.RoundRect({12, 34}, {116, 56}, 6, Rgba::Hex(0xB78AF0));
    p.RoundRect({56, 34}, {72, 116}, 2, kGold);
    p.Polygon({{64, 34}, {36, 14}, {32, 34}}, kGold);
    p.Polygon({{64, 34}, {92, 14}, {96, 34}}, kGoldDark);
    if (ctx.bold) {
        // A dark copy 2 pixels right and down, painted first to act as a drop shadow for the white
        // one.
        p.Text("?", *ctx.bold, 60, {66, 86}, kInk, *ctx.glyphs);
        p.Text("?", *ctx.bold, 60, {64, 84}, kWhite, *ctx.glyphs);
    }
}

}  // namespace

void AddItemIcons(std::vector<SpriteDef>& out) {
    out.push_back({"icon_sneakers", 128, 128, {}, Sneakers});
    out.push_back({"icon_magnet", 128, 128, {}, Magnet});
    out.push_back({"icon_jetpack", 128, 128, {}, Jetpack});
    out.push_back({"icon_trampoline", 128, 128, {}, Trampoline});
    out.push_back({"icon_multiplier", 128, 128, {}, Multiplier});
    out.push_back({"icon_hoverboard", 128, 128, {}, Hoverboard});
    out.push_back({"icon_hoverbike", 128, 128, {}, Hoverbike});
    out.push_back({"coin", 128, 128, {}, Coin});
    out.push_back({"key", 128, 128, {}, Key});
    out.push_back({"mystery_box", 128, 128, {}, MysteryBox});
}

}  // namespace atlasgen

// 9-slice buttons and panels, bars, the slider handle, and plain shapes for fills (white, circle,
// ring). Borders are chosen so corners never stretch.
#include "tools/atlasgen/SpriteSet.h"

namespace atlasgen {

using namespace palette;

namespace {

// Builds the stretchable UI parts and a few plain white shapes. AddWidgets registers them all:
// Button makes a SpriteDef whose draw function carries its own two colours, while the rest pair a
// function or lambda with a size and border. Borders are in source pixels, ordered left, bottom,
// right, top, so changing a corner radius or a shape's height means checking its border too.
Rgba Lighter(Rgba c) {
    // Moves each channel a third of the way to 255, so 60 becomes 125 and no value can overflow.
    // Alpha is kept.
    return {uint8_t(c.r + (255 - c.r) / 3), uint8_t(c.g + (255 - c.g) / 3), uint8_t(c.b + (255 - c.b) / 3),
            c.a};
}

// A chunky button: a darker base under the face, a light band on top.
SpriteDef Button(const char* name, Rgba face, Rgba shade) {
    // The bottom border is 28 because the face ends at y = 57 and its lower corners begin at 37,
    // just inside the border's start at 36. The colours are captured by value, as they must
    // outlive this call.
    return {name, 96, 64, {24, 28, 24, 24}, [face, shade](Painter& p, const DrawContext&) {
                p.RoundRect({0, 4}, {96, 64}, 20, shade);
                // Stops 7 pixels short of the base, which shows below as the button's thickness.
                p.RoundRect({0, 0}, {96, 57}, 20, face);
                p.RoundRect({8, 5}, {88, 26}, 10, Lighter(face).WithAlpha(200));
            }};
}

void Panel(Painter& p, const DrawContext&) {
    p.RoundRect({0, 0}, {96, 96}, 28, kBlueDark);
    // Inset by 5 on every side, leaving the blue as a frame.
    p.RoundRect({5, 5}, {91, 91}, 24, Rgba::Hex(0xF4F7FB));
}

void PanelDark(Painter& p, const DrawContext&) {
    p.RoundRect({0, 0}, {96, 96}, 24, kInk.WithAlpha(200));
}

void PanelHeader(Painter& p, const DrawContext&) {
    p.RoundRect({0, 0}, {96, 64}, 24, kBlueDark);
    p.RoundRect({0, 0}, {96, 56}, 24, kBlue);
}

void BarBack(Painter& p, const DrawContext&) {
    // A radius of half the height makes the ends half circles.
    p.RoundRect({0, 0}, {64, 32}, 16, kInk.WithAlpha(220));
    p.RoundRect({3, 3}, {61, 29}, 13, Rgba::Hex(0x1B1C2B));
}

void BarFill(Painter& p, const DrawContext&) {
    p.RoundRect({0, 0}, {64, 32}, 16, kGreenDark);
    p.RoundRect({0, 0}, {64, 26}, 16, kGreen);
    p.RoundRect({8, 4}, {56, 12}, 4, Lighter(kGreen));
}

void Handle(Painter& p, const DrawContext&) {
    p.Circle({32, 34}, 28, kGrey);
    // Sits 3 pixels above the grey disc, which remains visible as a shadow crescent.
    p.Circle({32, 31}, 28, kWhite);
    p.Circle({32, 31}, 12, kBlue);
}

}  // namespace

void AddWidgets(std::vector<SpriteDef>& out) {
    out.push_back(Button("button_green", kGreen, kGreenDark));
    out.push_back(Button("button_orange", kOrange, kOrangeDark));
    out.push_back(Button("button_blue", kBlue, kBlueDark));
    out.push_back(Button("button_red", kRed, kRedDark));
    out.push_back(Button("button_purple", kPurple, kPurpleDark));
    out.push_back(Button("button_grey", kSilver, kGrey));
    out.push_back({"panel", 96, 96, {32, 32, 32, 32}, Panel});
    out.push_back({"panel_dark", 96, 96, {28, 28, 28, 28}, PanelDark});
    out.push_back({"panel_header", 96, 64, {26, 30, 26, 26}, PanelHeader});
    // Side borders of 16 hold the round ends whole; 15 above and below leave 2 rows to stretch.
    // The fill uses the same size and borders, so both stretch alike.
    out.push_back({"progress_back", 64, 32, {16, 15, 16, 15}, BarBack});
    out.push_back({"progress_fill", 64, 32, {16, 15, 16, 15}, BarFill});
    out.push_back({"slider_handle", 64, 64, {}, Handle});
    out.push_back({"white", 8, 8, {2, 2, 2, 2}, [](Painter& p, const DrawContext&) {
                       p.RoundRect({0, 0}, {8, 8}, 0, kWhite);
                   }});
    out.push_back({"circle", 128, 128, {}, [](Painter& p, const DrawContext&) {
                       // A radius of 63 in a half-width of 64 leaves one pixel free for the
                       // smoothed edge.
                       p.Circle({64, 64}, 63, kWhite);
                   }});
    out.push_back({"ring", 128, 128, {}, [](Painter& p, const DrawContext&) {
                       p.Ring({64, 64}, 46, 62, kWhite);
                   }});
}

}  // namespace atlasgen

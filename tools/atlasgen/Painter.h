// Painter: a small anti-aliased rasteriser for the generated UI art — flat shapes (polygons, circles,
// rounded rectangles, thick lines, stars, text) painted over each other on an RGBA picture. Each pixel
// is sampled 4 x 4 times. Coordinates are pixels with y pointing down, as in the picture.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fl {
class Font;
class GlyphAtlas;
}  // namespace fl

namespace atlasgen {

using fl::Vec2;

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    static Rgba Hex(uint32_t rgb, uint8_t alpha = 255) {
        return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), alpha};
    }
    Rgba WithAlpha(uint8_t alpha) const { return {r, g, b, alpha}; }
};

class Painter {
  public:
    Painter(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    void Polygon(const std::vector<Vec2>& points, Rgba color);
    void Circle(Vec2 centre, float radius, Rgba color);
    void Ellipse(Vec2 centre, Vec2 radii, Rgba color);
    void Ring(Vec2 centre, float inner, float outer, Rgba color);
    void RoundRect(Vec2 min, Vec2 max, float radius, Rgba color);
    void Line(Vec2 a, Vec2 b, float thickness, Rgba color);  // round ends
    void Star(Vec2 centre, float outer, float inner, int points, float turnDegrees, Rgba color);
    // A regular polygon (low-poly circles), first corner at `turnDegrees` from straight up.
    void Regular(Vec2 centre, float radius, int sides, float turnDegrees, Rgba color);
    // One line of text centred on `centre`, `pixels` tall per em.
    // Another picture laid over this one with its top-left corner at x, y.
    void Paste(const Painter& other, int x, int y);
    void Text(const std::string& text, const fl::Font& font, float pixels, Vec2 centre, Rgba color,
              fl::GlyphAtlas& atlas);

  private:
    void Fill(Vec2 lo, Vec2 hi, const std::function<bool(Vec2)>& inside, Rgba color);
    void Blend(int x, int y, Rgba color, float coverage);

    int width_, height_;
    std::vector<uint8_t> pixels_;
};

// Corners of a regular polygon, first corner straight up turned by `turnDegrees`.
std::vector<Vec2> RegularPoints(Vec2 centre, float radius, int sides, float turnDegrees);

}  // namespace atlasgen

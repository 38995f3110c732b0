// Coverage by supersampling, blended source-over.
#include "tools/atlasgen/Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

namespace atlasgen {

namespace {

// Turns shapes into pixels by testing sample points and blending the covered share of each pixel.
// Each shape method passes Fill a bounding box and an inside test; Fill counts the hits and hands
// the coverage to Blend, which alone writes to pixels_. Circle, Star and Regular build on other
// shapes, while Paste and Text bring their own pixels and call Blend directly. Blend clips to the
// picture, so shapes may hang over its edges.
constexpr int kSamples = 4;

// Even-odd test: each edge crossed to the right of p flips the result. Comparing y first lets a
// shared corner count once and skips horizontal edges, which would divide by zero. An empty list
// gives false.
bool InPolygon(const std::vector<Vec2>& pts, Vec2 p) {
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const Vec2 a = pts[i], b = pts[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    // Clamping t to 0..1 measures to the nearer end beyond the segment, which gives lines their
    // round ends. The 1e-6 floor lets a zero-length segment act as a point.
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

}  // namespace

std::vector<Vec2> RegularPoints(Vec2 centre, float radius, int sides, float turnDegrees) {
    std::vector<Vec2> pts;
    for (int i = 0; i < sides; ++i) {
        // With y pointing down, (sin, -cos) starts straight up and goes clockwise: four sides
        // without a turn give top, right, bottom, left.
        const float a = (turnDegrees + 360.0f * float(i) / float(sides)) * std::numbers::pi_v<float> / 180.0f;
        pts.push_back(centre + Vec2(std::sin(a), -std::cos(a)) * radius);
    }
    return pts;
}

Painter::Painter(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height) * 4, 0) {}

// Colours are stored without alpha multiplied in, hence the division by outA. White at half
// coverage on an empty pixel stays 255 with alpha 128, so edges don't darken.
void Painter::Blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    uint8_t* d = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    const float sa = coverage * float(c.a) / 255.0f;
    const float da = float(d[3]) / 255.0f;
    const float outA = sa + da * (1 - sa);
    // Reached with a fully transparent colour on an empty pixel; going on would divide by zero.
    if (outA <= 0) return;
    const uint8_t src[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k)
        d[k] = uint8_t(std::lround((float(src[k]) * sa + float(d[k]) * da * (1 - sa)) / outA));
    d[3] = uint8_t(std::lround(outA * 255.0f));
}

// The box must enclose the shape, as nothing outside it is tested. Once clipped, a box wholly
// outside the picture leaves an empty range and draws nothing.
void Painter::Fill(Vec2 lo, Vec2 hi, const std::function<bool(Vec2)>& inside, Rgba color) {
    const int x0 = std::max(0, int(std::floor(lo.x))), y0 = std::max(0, int(std::floor(lo.y)));
    const int x1 = std::min(width_ - 1, int(std::ceil(hi.x))),
              y1 = std::min(height_ - 1, int(std::ceil(hi.y)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(
                        {float(x) + (float(sx) + 0.5f) / kSamples, float(y) + (float(sy) + 0.5f) / kSamples});
            // Coverage moves in steps of 1/16: 8 hits of 16 blend at 0.5.
            Blend(x, y, color, float(hits) / float(kSamples * kSamples));
        }
}

void Painter::Polygon(const std::vector<Vec2>& pts, Rgba color) {
    // Without points these bounds stay inverted and Fill does nothing; 1e9 still fits an int.
    Vec2 lo(1e9f), hi(-1e9f);
    for (const Vec2& p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    Fill(
        lo, hi, [&](Vec2 p) { return InPolygon(pts, p); }, color);
}

void Painter::Circle(Vec2 c, float r, Rgba color) {
    Ellipse(c, {r, r}, color);
}

void Painter::Ellipse(Vec2 c, Vec2 radii, Rgba color) {
    Fill(
        c - radii, c + radii,
        [&](Vec2 p) {
            // Dividing by the radii turns the ellipse into a unit circle.
            const Vec2 d = (p - c) / radii;
            return glm::dot(d, d) <= 1;
        },
        color);
}

void Painter::Ring(Vec2 c, float inner, float outer, Rgba color) {
    Fill(
        c - Vec2(outer), c + Vec2(outer),
        [&](Vec2 p) {
            const float d = glm::length(p - c);
            return d >= inner && d <= outer;
        },
        color);
}

void Painter::RoundRect(Vec2 lo, Vec2 hi, float radius, Rgba color) {
    Fill(
        lo, hi,
        [&](Vec2 p) {
            // Finds the nearest point of the rectangle shrunk by the radius. For 96 x 57 with
            // radius 20, the sample (5, 5) maps to (20, 20), 21.2 away, and is cut off. Radius 0
            // keeps square corners.
            const Vec2 inner = glm::clamp(p, lo + Vec2(radius), hi - Vec2(radius));
            return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y &&
                   glm::length(p - inner) <= radius;
        },
        color);
}

void Painter::Line(Vec2 a, Vec2 b, float thickness, Rgba color) {
    const float r = thickness / 2;
    Fill(
        glm::min(a, b) - Vec2(r), glm::max(a, b) + Vec2(r),
        [&](Vec2 p) { return SegmentDistance(p, a, b) <= r; }, color);
}

void Painter::Star(Vec2 c, float outer, float inner, int points, float turnDegrees, Rgba color) {
    const auto o = RegularPoints(c, outer, points, turnDegrees);
    // Half a step of turn puts each inner corner midway between two tips, 36 degrees for five
    // points; the loop then alternates them into one outline.
    const auto i = RegularPoints(c, inner, points, turnDegrees + 180.0f / float(points));
    std::vector<Vec2> pts;
    for (int k = 0; k < points; ++k) {
        pts.push_back(o[size_t(k)]);
        pts.push_back(i[size_t(k)]);
    }
    Polygon(pts, color);
}

void Painter::Regular(Vec2 c, float radius, int sides, float turnDegrees, Rgba color) {
    Polygon(RegularPoints(c, radius, sides, turnDegrees), color);
}

void Painter::Paste(const Painter& other, int x, int y) {
    for (int sy = 0; sy < other.height(); ++sy)
        for (int sx = 0; sx < other.width(); ++sx) {
            const uint8_t* s = &other.pixels()[(size_t(sy) * size_t(other.width()) + size_t(sx)) * 4];
            // Full coverage leaves the source's own alpha in charge, so transparent parts keep
            // what lies below.
            Blend(x + sx, y + sy, {s[0], s[1], s[2], s[3]}, 1.0f);
        }
}

void Painter::Text(const std::string& text, const fl::Font& font, float pixels, Vec2 centre, Rgba color,
                   fl::GlyphAtlas& atlas) {
    fl::TextLayout layout;
    fl::TextLayoutSettings s;
    s.fontSize = pixels;
    s.wrap = false;
    s.alignment = fl::TextAnchor::MiddleCenter;
    s.rectSize = {0, 0};
    if (!layout.Build(font, fl::Utf8::Decode(text), s)) return;
    // Layout runs y up around (0, 0); the picture runs y down around `centre`.
    for (const fl::LaidGlyph& g : layout.glyphs()) {
        const fl::AtlasGlyph* a = atlas.Get(*font.face(g.face).face, g.glyph, int(std::lround(pixels)));
        // Skips glyphs with no picture to copy.
        if (!a || a->width == 0) continue;
        // pen is the glyph's origin on the baseline; left and top lead from there to the bitmap's
        // top-left corner.
        const int left = int(std::lround(centre.x + g.pen.x)) + a->left;
        const int top = int(std::lround(centre.y - g.pen.y)) - a->top;
        for (int y = 0; y < a->height; ++y)
            for (int x = 0; x < a->width; ++x) {
                // The atlas holds one coverage byte per pixel, and Blend combines it with the
                // colour's alpha.
                const uint8_t cover =
                    atlas.pixels()[size_t(a->y + y) * size_t(atlas.width()) + size_t(a->x + x)];
                Blend(left + x, top + y, color, float(cover) / 255.0f);
            }
    }
}

}  // namespace atlasgen

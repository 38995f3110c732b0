// Image meshes: simple, sliced and filled.
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fl::ui {

namespace {

// Positions grow upward while v grows down the texture, so the rectangle's bottom edge takes
// uvBottomRight.y. With UVs from 0 to 1, a point a quarter across and three quarters up gets
// (0.25, 0.25). The small floor avoids dividing by zero in an empty rectangle.
Vec2 UvAt(Vec2 p, const UiRect& rect, Vec2 uvTopLeft, Vec2 uvBottomRight) {
    const Vec2 t = (p - rect.min) / glm::max(rect.size, Vec2(1e-6f));
    return {uvTopLeft.x + (uvBottomRight.x - uvTopLeft.x) * t.x,
            uvBottomRight.y + (uvTopLeft.y - uvBottomRight.y) * t.y};
}

// Where a ray from the centre of the square [-1, 1]^2 at `angle` leaves it.
Vec2 SquareEdge(float angle) {
    const Vec2 d(std::cos(angle), std::sin(angle));
    // Scales the direction until its larger component is 1: 45 degrees gives the corner (1, 1), 30
    // degrees about (1, 0.58).
    const float t = 1.0f / std::max(std::abs(d.x), std::abs(d.y));
    return d * t;
}

}  // namespace

UiTextureRef Image::mainTexture() const {
    if (sprite && sprite->texture) return {UiTextureRef::Kind::Rgba, sprite->texture};
    return {};
}

// The minimum is 0, so a layout may shrink an image freely; the sprite's native size is only
// preferred.
Vec2 Image::LayoutSize(int axis, float, const UiBuildContext&) {
    return {0, sprite ? sprite->nativeSize()[axis] : 0.0f};
}

// The snapshot is replaced as the change is reported, so each change is reported once. The sprite
// is compared by pointer: editing the same sprite in place needs SetVerticesDirty.
bool Image::ContentChanged(const UiBuildContext&) {
    const Snapshot now{sprite.get(), type, fillMethod, fillAmount, fillOrigin, fillClockwise, preserveAspect};
    if (now == built_) return false;
    built_ = now;
    return true;
}

void Image::Populate(UiMesh& mesh, const UiRect& rect, const UiBuildContext&) {
    switch (type) {
        case ImageType::Simple:
            PopulateSimple(mesh, rect);
            break;
        case ImageType::Sliced:
            PopulateSliced(mesh, rect);
            break;
        case ImageType::Filled:
            PopulateFilled(mesh, rect);
            break;
    }
}

void Image::PopulateSimple(UiMesh& mesh, const UiRect& rect) const {
    UiRect r = rect;
    if (preserveAspect && sprite && sprite->pixelSize.x > 0 && sprite->pixelSize.y > 0) {
        const float aspect = sprite->pixelSize.x / sprite->pixelSize.y;
        Vec2 size = rect.size;
        // Trims the side that is too long and keeps the centre: a 200 by 100 sprite in a 300 by
        // 100 rectangle is drawn 200 wide, with 50 free on each side.
        if (size.x / std::max(size.y, 1e-6f) > aspect)
            size.x = size.y * aspect;
        else
            size.y = size.x / aspect;
        r = {rect.center() - size * 0.5f, size};
    }
    const Vec2 uv0 = sprite ? sprite->uvTopLeft() : Vec2(0, 0);
    const Vec2 uv1 = sprite ? sprite->uvBottomRight() : Vec2(1, 1);
    mesh.AddQuad(r.min, r.max(), uv0, uv1, FinalColor());
}

void Image::PopulateSliced(UiMesh& mesh, const UiRect& rect) const {
    if (!sprite || !sprite->hasBorder()) return PopulateSimple(mesh, rect);
    // Border sizes in canvas units, shrunk together when the rectangle is smaller than the corners.
    Vec4 b = sprite->border / sprite->pixelsPerUnit;  // left, bottom, right, top
    // Borders of 20 and 20 in a width of 30 give 0.75, so each becomes 15 and the middle column
    // vanishes. Each axis shrinks on its own.
    const float sx = std::min(1.0f, rect.size.x / std::max(b.x + b.z, 1e-6f));
    const float sy = std::min(1.0f, rect.size.y / std::max(b.y + b.w, 1e-6f));
    b = {b.x * sx, b.y * sy, b.z * sx, b.w * sy};
    const float xs[4] = {rect.min.x, rect.min.x + b.x, rect.max().x - b.z, rect.max().x};
    const float ys[4] = {rect.min.y, rect.min.y + b.y, rect.max().y - b.w, rect.max().y};
    const Vec2 tex(float(sprite->texture->width()), float(sprite->texture->height()));
    const Vec2 p0 = sprite->pixelPosition, p1 = sprite->pixelPosition + sprite->pixelSize;
    const float us[4] = {p0.x / tex.x, (p0.x + sprite->border.x) / tex.x, (p1.x - sprite->border.z) / tex.x,
                         p1.x / tex.x};
    // v runs down the texture: the bottom of the rectangle is the sprite's bottom row.
    const float vs[4] = {p1.y / tex.y, (p1.y - sprite->border.y) / tex.y, (p0.y + sprite->border.w) / tex.y,
                         p0.y / tex.y};
    const Color c = FinalColor();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Skips cells without area, such as a collapsed middle or a side with no border.
            if (xs[col + 1] - xs[col] <= 0 || ys[row + 1] - ys[row] <= 0) continue;
            mesh.AddQuad({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, {us[col], vs[row + 1]},
                         {us[col + 1], vs[row]}, c);
        }
}

void Image::PopulateFilled(UiMesh& mesh, const UiRect& rect) const {
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fill <= 0) return;
    const Vec2 uv0 = sprite ? sprite->uvTopLeft() : Vec2(0, 0);
    const Vec2 uv1 = sprite ? sprite->uvBottomRight() : Vec2(1, 1);
    if (fillMethod == FillMethod::Radial360) return PopulateRadial(mesh, rect, fill);
    UiRect r = rect;
    if (fillMethod == FillMethod::Horizontal) {
        // Crops instead of squeezing, since the UVs below are still taken relative to the full
        // rectangle. At width 100, fill 0.3 and origin 1, the strip covers 70 to 100.
        r.size.x *= fill;
        if (fillOrigin == 1) r.min.x = rect.max().x - r.size.x;
    } else {
        r.size.y *= fill;
        if (fillOrigin == 1) r.min.y = rect.max().y - r.size.y;
    }
    const Vec2 tl = UvAt({r.min.x, r.max().y}, rect, uv0, uv1),
               br = UvAt({r.max().x, r.min.y}, rect, uv0, uv1);
    mesh.AddQuad(r.min, r.max(), tl, br, FinalColor());
}

void Image::PopulateRadial(UiMesh& mesh, const UiRect& rect, float fill) const {
    constexpr float kPi = std::numbers::pi_v<float>;
    const float originAngle[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
    const float start = originAngle[std::clamp(fillOrigin, 0, 3)];
    // Angles grow counterclockwise because y points up, so a clockwise wipe subtracts.
    const float dir = fillClockwise ? -1.0f : 1.0f;
    const float sweep = fill * 2 * kPi;
    // The wedge's outline in the unit square: start edge point, the corners it passes, end point.
    Vec2 outline[6];
    // Start, at most four corners and end fill the six slots exactly.
    int count = 0;
    outline[count++] = SquareEdge(start);
    float offsets[4];
    int corners = 0;
    for (int k = 0; k < 4; ++k) {
        const float corner = kPi / 4 + float(k) * kPi / 2;
        // How far the sweep travels before it reaches this corner; adding two full turns keeps the
        // fmod argument positive. Starting at the bottom, clockwise with fill 0.5, the corners lie
        // at 225, 135, 45 and 315 degrees of travel. The sweep of 180 keeps 135 and 45, which are
        // out of order and so need the sort.
        float off = std::fmod((corner - start) * dir + 4 * kPi, 2 * kPi);
        if (off > 0 && off < sweep) offsets[corners++] = off;
    }
    // Insertion sort of at most four values (std::sort here trips GCC's array-bounds warning at -O3).
    for (int a = 1; a < corners; ++a)
        for (int b = a; b > 0 && offsets[b - 1] > offsets[b]; --b) std::swap(offsets[b - 1], offsets[b]);
    for (int k = 0; k < corners; ++k) outline[count++] = SquareEdge(start + dir * offsets[k]);
    outline[count++] = SquareEdge(start + dir * sweep);

    const Vec2 uv0 = sprite ? sprite->uvTopLeft() : Vec2(0, 0);
    const Vec2 uv1 = sprite ? sprite->uvBottomRight() : Vec2(1, 1);
    const Color c = FinalColor();
    // Stretches the unit square onto the rectangle, so the wipe's angles are those of the square,
    // not of a wide or tall element.
    auto toRect = [&](Vec2 unit) { return rect.center() + unit * rect.size * 0.5f; };
    const auto base = uint32_t(mesh.vertices.size());
    mesh.vertices.push_back({rect.center(), UvAt(rect.center(), rect, uv0, uv1), c});
    for (int k = 0; k < count; ++k) {
        const Vec2 p = toRect(outline[k]);
        mesh.vertices.push_back({p, UvAt(p, rect, uv0, uv1), c});
    }
    // A fan around the centre vertex at base: each neighbouring pair of outline points makes one
    // triangle.
    for (int k = 0; k + 1 < count; ++k) {
        mesh.indices.push_back(base);
        mesh.indices.push_back(base + 1 + uint32_t(k));
        mesh.indices.push_back(base + 2 + uint32_t(k));
    }
}

}  // namespace fl::ui

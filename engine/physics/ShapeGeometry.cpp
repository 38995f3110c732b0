// Exact geometry of the three collider shapes: ray entry, sphere overlap, world bounds, outlines.
#include "engine/physics/ShapeGeometry.h"

#include <cmath>
#include <limits>

namespace fl {

namespace {

// Answers ray, overlap, bounds and outline questions for boxes, spheres and capsules with direct
// formulas. Box tests first move the query into the box's own frame, where its faces line up with
// the axes; a capsule is treated as a segment with a radius around it. Ray directions must have
// unit length, since the sphere formula relies on it. RelativeTo and FromFrame carry a shape into
// and out of another frame. This threshold marks lengths, squared lengths and direction parts too
// small to divide by.
constexpr float kTiny = 1e-12f;

// The fallback is returned as given, so it should already be a unit vector.
Vec3 SafeNormalize(const Vec3& v, const Vec3& fallback) {
    const float len = glm::length(v);
    return len > kTiny ? v / len : fallback;
}

Vec3 ClosestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 <= kTiny) return a;
    // Clamping keeps the point between the ends: for a segment from y 0 to y 4 and a point at y 6,
    // 24 / 16 = 1.5 becomes 1, which is the end b.
    const float s = glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * s;
}

// Ray against a sphere for an origin known to be outside it.
bool RaySphere(const Vec3& origin, const Vec3& dir, const Vec3& center, float radius, float& t) {
    // Solves t² + 2bt + c = 0, which holds only for a unit dir. From z -5 towards a unit sphere at
    // the origin, b is -5, c is 24 and disc is 1, so t is 4.
    const Vec3 m = origin - center;
    const float b = glm::dot(m, dir);
    const float c = glm::dot(m, m) - radius * radius;
    // Outside the sphere and heading away from it.
    if (c > 0 && b > 0) return false;
    const float disc = b * b - c;
    if (disc < 0) return false;
    // Rounding can put a start on the surface slightly behind it; that counts as distance 0.
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

// Ray against the side of the cylinder between a and b (origin outside the capsule).
bool RayCylinderSide(const Vec3& origin, const Vec3& dir, const Vec3& a, const Vec3& b, float radius,
                     float& t, Vec3& normal) {
    const Vec3 ab = b - a;
    const float abab = glm::dot(ab, ab);
    if (abab <= kTiny) return false;
    const Vec3 ao = origin - a;
    // Removing the parts along the axis turns the problem into a ray against a circle. With radius
    // 1, starting 3 units from the axis and heading straight at it, qa is 1, qb -6 and qc 8, so
    // disc is 4 and the hit is at 2.
    const Vec3 dPerp = dir - ab * (glm::dot(dir, ab) / abab);
    const Vec3 oPerp = ao - ab * (glm::dot(ao, ab) / abab);
    const float qa = glm::dot(dPerp, dPerp);
    // A ray parallel to the axis cannot enter through the side; the end spheres handle it.
    if (qa <= kTiny) return false;
    const float qb = 2 * glm::dot(dPerp, oPerp);
    const float qc = glm::dot(oPerp, oPerp) - radius * radius;
    const float disc = qb * qb - 4 * qa * qc;
    if (disc < 0) return false;
    const float hit = (-qb - std::sqrt(disc)) / (2 * qa);
    // Also covers a start beyond an end but within the radius of the axis: the near root lies
    // behind, and entry is through an end sphere.
    if (hit < 0) return false;
    // Position along the segment, 0 at a and 1 at b; hits outside that range belong to the end
    // spheres.
    const float s = glm::dot(ao + dir * hit, ab) / abab;
    if (s < 0 || s > 1) return false;
    t = hit;
    normal = SafeNormalize(oPerp + dPerp * hit, Vec3(0, 1, 0));
    return true;
}

// Draws from u towards v, which should be perpendicular unit vectors; angles 0 to pi give the half
// circle from u through v to -u.
void AppendCircle(std::vector<DebugLine>& out, const Vec3& center, const Vec3& u, const Vec3& v, float radius,
                  const Color& color, float fromAngle = 0, float toAngle = 6.2831853f) {
    constexpr int kSegments = 16;
    const float step = (toAngle - fromAngle) / kSegments;
    Vec3 prev = center + (u * std::cos(fromAngle) + v * std::sin(fromAngle)) * radius;
    for (int i = 1; i <= kSegments; ++i) {
        const float a = fromAngle + step * float(i);
        const Vec3 next = center + (u * std::cos(a) + v * std::sin(a)) * radius;
        out.push_back({prev, next, color});
        prev = next;
    }
}

}  // namespace

void ShapeGeometry::Decompose(const Mat4& m, Vec3& position, Quat& rotation, Vec3& scale) {
    position = Vec3(m[3]);
    const Vec3 c0(m[0]), c1(m[1]), c2(m[2]);
    // Column lengths are never negative, so a mirroring scale loses its sign here.
    scale = Vec3(glm::length(c0), glm::length(c1), glm::length(c2));
    // Gram-Schmidt keeps the rotation proper even for sheared or mirrored matrices; the shapes are
    // symmetric, so a mirror changes nothing about them.
    const Vec3 x = SafeNormalize(c0, Vec3(1, 0, 0));
    Vec3 y = c1 - x * glm::dot(x, c1);
    // If the second column is zero or parallel to x, another direction perpendicular to x is
    // needed. The 0.9 test avoids crossing nearly parallel vectors: an x along world X gives world
    // Y.
    y = SafeNormalize(y, std::abs(x.y) < 0.9f ? SafeNormalize(glm::cross(Vec3(0, 0, 1), x), Vec3(0, 1, 0))
                                              : SafeNormalize(glm::cross(x, Vec3(1, 0, 0)), Vec3(0, 0, 1)));
    // Built from x and y, not from the third column, so the axes stay right-handed even for a
    // mirrored matrix.
    const Vec3 z = glm::cross(x, y);
    rotation = glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Vec3 ShapeGeometry::AxisVector() const {
    Vec3 local(0);
    // Reaches from the centre to the end of the inner segment; the rounded tip lies a further
    // radius out.
    local[axis] = halfHeight;
    return rotation * local;
}

Bounds ShapeGeometry::WorldBounds() const {
    switch (kind) {
        case ShapeKind::Box: {
            const glm::mat3 r = glm::mat3_cast(rotation);
            // Each world axis sums what the three rotated half extents contribute. A box with half
            // extents of 1 turned 45 degrees about Z reaches 0.707 + 0.707 = 1.414 along X.
            const Vec3 e = glm::abs(r[0]) * halfExtents.x + glm::abs(r[1]) * halfExtents.y +
                           glm::abs(r[2]) * halfExtents.z;
            return Bounds(position, e * 2.0f);
        }
        case ShapeKind::Sphere:
            return Bounds(position, Vec3(radius * 2));
        case ShapeKind::Capsule:
            return Bounds(position, (glm::abs(AxisVector()) + Vec3(radius)) * 2.0f);
    }
    return {};
}

bool ShapeGeometry::Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, float& distance,
                            Vec3& normal) const {
    float t = 0;
    switch (kind) {
        case ShapeKind::Box: {
            // For a unit quaternion the conjugate is the inverse, and cheaper.
            const Quat inv = glm::conjugate(rotation);
            const Vec3 o = inv * (origin - position);
            const Vec3 d = inv * dir;
            const Vec3& h = halfExtents;
            // A start inside reports no hit. The comparison is strict, so a start exactly on a
            // face can still hit at distance 0.
            if (std::abs(o.x) < h.x && std::abs(o.y) < h.y && std::abs(o.z) < h.z) return false;
            float tmin = -std::numeric_limits<float>::infinity();
            float tmax = std::numeric_limits<float>::infinity();
            int hitAxis = -1;
            for (int i = 0; i < 3; ++i) {
                // Parallel to this pair of faces: the ray misses if it starts outside them,
                // otherwise they set no limit. This also avoids dividing by almost zero.
                if (std::abs(d[i]) < kTiny) {
                    if (std::abs(o[i]) > h[i]) return false;
                    continue;
                }
                float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
                if (t1 > t2) std::swap(t1, t2);
                // The face entered last is the one hit. For half extents of 1, a start at x -3 and
                // direction +x, t1 is 2 and t2 is 4, giving distance 2 and normal -x.
                if (t1 > tmin) {
                    tmin = t1;
                    hitAxis = i;
                }
                tmax = std::min(tmax, t2);
                if (tmin > tmax) return false;
            }
            // A negative tmin means the box lies behind the start; no hit axis means the direction
            // was zero.
            if (hitAxis < 0 || tmin < 0 || tmin > maxDistance) return false;
            Vec3 n(0);
            n[hitAxis] = d[hitAxis] > 0 ? -1.0f : 1.0f;
            distance = tmin;
            normal = rotation * n;
            return true;
        }
        case ShapeKind::Sphere: {
            if (glm::dot(origin - position, origin - position) < radius * radius) return false;
            if (!RaySphere(origin, dir, position, radius, t) || t > maxDistance) return false;
            distance = t;
            // The fallback covers a sphere of radius 0, where the hit point is the centre.
            normal = SafeNormalize(origin + dir * t - position, -dir);
            return true;
        }
        case ShapeKind::Capsule: {
            const Vec3 a = position - AxisVector(), b = position + AxisVector();
            const Vec3 closest = ClosestOnSegment(origin, a, b);
            if (glm::dot(origin - closest, origin - closest) < radius * radius) return false;
            float best = std::numeric_limits<float>::infinity();
            Vec3 n(0);
            if (RayCylinderSide(origin, dir, a, b, radius, t, n)) best = t;
            // The nearest entry among the side and both end spheres wins. The halves of those
            // spheres inside the capsule cannot win, since a ray from outside has to cross the
            // surface first.
            for (const Vec3& end : {a, b}) {
                if (RaySphere(origin, dir, end, radius, t) && t < best) {
                    best = t;
                    n = SafeNormalize(origin + dir * t - end, -dir);
                }
            }
            if (best > maxDistance) return false;
            distance = best;
            normal = n;
            return true;
        }
    }
    return false;
}

bool ShapeGeometry::OverlapsSphere(const Vec3& center, float r) const {
    switch (kind) {
        case ShapeKind::Box: {
            const Vec3 c = glm::conjugate(rotation) * (center - position);
            // The nearest point of the box to the centre. For a centre inside, it is the centre
            // itself, so the distance is 0 and the shapes overlap. Touching counts: half extents
            // of 1, a centre at x 2 and r 1 compare 1 <= 1.
            const Vec3 q = glm::clamp(c, -halfExtents, halfExtents);
            return glm::dot(c - q, c - q) <= r * r;
        }
        case ShapeKind::Sphere: {
            const float reach = r + radius;
            return glm::dot(center - position, center - position) <= reach * reach;
        }
        case ShapeKind::Capsule: {
            // Measuring from the segment reduces the capsule to a sphere test with both radii
            // added.
            const Vec3 q = ClosestOnSegment(center, position - AxisVector(), position + AxisVector());
            const float reach = r + radius;
            return glm::dot(center - q, center - q) <= reach * reach;
        }
    }
    return false;
}

void ShapeGeometry::AppendOutline(std::vector<DebugLine>& out, const Color& color) const {
    const Vec3 ax = rotation * Vec3(1, 0, 0), ay = rotation * Vec3(0, 1, 0), az = rotation * Vec3(0, 0, 1);
    switch (kind) {
        case ShapeKind::Box: {
            Vec3 corner[8];
            // Bits 0, 1 and 2 of the index choose the side along x, y and z, so corner 5 is at +x,
            // -y, +z.
            for (int i = 0; i < 8; ++i)
                corner[i] = position + ax * (i & 1 ? halfExtents.x : -halfExtents.x) +
                            ay * (i & 2 ? halfExtents.y : -halfExtents.y) +
                            az * (i & 4 ? halfExtents.z : -halfExtents.z);
            // An edge joins two corners that differ in one bit. Starting only where that bit is
            // clear draws each of the 12 edges once.
            for (int i = 0; i < 8; ++i)
                for (int bit : {1, 2, 4})
                    if (!(i & bit)) out.push_back({corner[i], corner[i | bit], color});
            break;
        }
        case ShapeKind::Sphere:
            AppendCircle(out, position, ax, ay, radius, color);
            AppendCircle(out, position, ay, az, radius, color);
            AppendCircle(out, position, az, ax, radius, color);
            break;
        case ShapeKind::Capsule: {
            const Vec3 axes[3] = {ax, ay, az};
            // Takes the other two axes in cyclic order: axis 1 gives up = y, u = z and v = x.
            const Vec3 up = axes[axis], u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
            const Vec3 a = position - up * halfHeight, b = position + up * halfHeight;
            AppendCircle(out, a, u, v, radius, color);
            AppendCircle(out, b, u, v, radius, color);
            for (const Vec3& side : {u, -u, v, -v})
                out.push_back({a + side * radius, b + side * radius, color});
            // Two crossing half circles outline each rounded end; the lower end uses -up so that
            // its arcs bulge outwards.
            AppendCircle(out, b, u, up, radius, color, 0, 3.1415927f);
            AppendCircle(out, b, v, up, radius, color, 0, 3.1415927f);
            AppendCircle(out, a, u, -up, radius, color, 0, 3.1415927f);
            AppendCircle(out, a, v, -up, radius, color, 0, 3.1415927f);
            break;
        }
    }
}

ShapeGeometry ShapeGeometry::RelativeTo(const Vec3& framePosition, const Quat& frameRotation) const {
    ShapeGeometry g = *this;
    const Quat inv = glm::conjugate(frameRotation);
    // Undoes the frame's move, then its turn; FromFrame does the reverse. With an unturned frame
    // at x 10, a shape at x 12 becomes x 2, and FromFrame returns it to 12. Sizes are unaffected.
    g.position = inv * (position - framePosition);
    g.rotation = glm::normalize(inv * rotation);
    return g;
}

ShapeGeometry ShapeGeometry::FromFrame(const Vec3& framePosition, const Quat& frameRotation) const {
    ShapeGeometry g = *this;
    g.position = framePosition + frameRotation * position;
    // Normalizing keeps rounding errors from building up when shapes are converted repeatedly.
    g.rotation = glm::normalize(frameRotation * rotation);
    return g;
}

bool ShapeGeometry::NearlyEquals(const ShapeGeometry& o, float tol) const {
    if (kind != o.kind || axis != o.axis) return false;
    auto near3 = [tol](const Vec3& p, const Vec3& q) {
        const Vec3 d = glm::abs(p - q);
        return d.x <= tol && d.y <= tol && d.z <= tol;
    };
    // A quaternion and its negative are the same rotation, hence the absolute dot product, which
    // is the cosine of half the angle between them. A tol of 0.01 requires at least 0.9999,
    // allowing about 1.6 degrees.
    return near3(position, o.position) && near3(halfExtents, o.halfExtents) &&
           std::abs(radius - o.radius) <= tol && std::abs(halfHeight - o.halfHeight) <= tol &&
           std::abs(glm::dot(rotation, o.rotation)) >= 1 - tol * tol;
}

}  // namespace fl

// Camera matrices and the list of cameras in drawing order.
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/platform/Screen.h"

namespace fl {

// Turns a camera's fields and transform into a pixel viewport, matrices and conversions between
// screen and world, and lists the enabled cameras in drawing order. ViewportPixels feeds the pixel
// sizes, through them the projection's aspect, and both conversions, so all agree on one rounded
// rectangle. Nothing is cached, so a changed field or target size counts from the next call.
void Camera::OnEnable() {
    EnabledList<Camera>::Add(this, slot_);
}
void Camera::OnDisable() {
    EnabledList<Camera>::Remove(slot_);
}

uint32_t Camera::EffectiveCullingMask() const {
    if (cullingLayers.empty()) return static_cast<uint32_t>(cullingMask);
    // Names without a layer are skipped, so a list of only unknown names gives 0, which selects no
    // layer.
    uint32_t mask = 0;
    for (const std::string& name : cullingLayers) {
        const int layer = Layers::NameToLayer(name);
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

void Camera::ViewportPixels(int& x, int& y, int& w, int& h) const {
    const int tw = targetTexture ? targetTexture->width() : Screen::Width();
    const int th = targetTexture ? targetTexture->height() : Screen::Height();
    const float vx = std::clamp(viewport.x, 0.0f, 1.0f), vy = std::clamp(viewport.y, 0.0f, 1.0f);
    // The size is cut to what the corner leaves free: x 0.75 with width 0.5 keeps 0.25, which on a
    // target 800 wide gives x = 600 and w = 200.
    const float vw = std::clamp(viewport.z, 0.0f, 1.0f - vx), vh = std::clamp(viewport.w, 0.0f, 1.0f - vy);
    x = static_cast<int>(std::lround(vx * static_cast<float>(tw)));
    y = static_cast<int>(std::lround(vy * static_cast<float>(th)));
    // At least one pixel, because the aspect and ScreenPointToRay divide by these sizes.
    w = std::max(1, static_cast<int>(std::lround(vw * static_cast<float>(tw))));
    h = std::max(1, static_cast<int>(std::lround(vh * static_cast<float>(th))));
}

int Camera::pixelWidth() const {
    int x, y, w, h;
    ViewportPixels(x, y, w, h);
    return w;
}

int Camera::pixelHeight() const {
    int x, y, w, h;
    ViewportPixels(x, y, w, h);
    return h;
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    // The object's scale is left out, so depths in view space stay in world units.
    const Mat4 placement = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(placement);
}

Mat4 Camera::ProjectionMatrix() const {
    const float aspect = static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
    // Keeps near above zero and far beyond near; equal planes would make the projection divide by
    // zero.
    const float nearZ = std::max(nearClipPlane, 1e-4f), farZ = std::max(farClipPlane, nearZ * 1.001f);
    // Left-handed: the camera looks along +z and +x is to the right, as the engine's transforms expect.
    if (orthographic) {
        const float h = orthographicSize, w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearZ, farZ);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect, nearZ, farZ);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec4 view = ViewMatrix() * Vec4(world, 1);
    const Vec4 clip = ProjectionMatrix() * view;
    int x, y, w, h;
    ViewportPixels(x, y, w, h);
    // In perspective clip.w is 0 for a point level with the camera; such a point lands on the
    // viewport's centre instead of at infinity. Points behind the camera still get pixels, so
    // check for a negative z.
    const float iw = std::abs(clip.w) > 1e-8f ? 1.0f / clip.w : 0.0f;
    return {static_cast<float>(x) + (clip.x * iw * 0.5f + 0.5f) * static_cast<float>(w),
            static_cast<float>(y) + (clip.y * iw * 0.5f + 0.5f) * static_cast<float>(h), view.z};
}

CameraRay Camera::ScreenPointToRay(const Vec2& pixel) const {
    int x, y, w, h;
    ViewportPixels(x, y, w, h);
    const float nx = (pixel.x - static_cast<float>(x)) / static_cast<float>(w) * 2.0f - 1.0f;
    const float ny = (pixel.y - static_cast<float>(y)) / static_cast<float>(h) * 2.0f - 1.0f;
    const Mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
    // Takes the pixel back to the world at depths -1 and 1, the near and far planes of these
    // projections. The ray therefore starts on the near plane, and the same steps serve an
    // orthographic camera.
    Vec4 a = inv * Vec4(nx, ny, -1, 1), b = inv * Vec4(nx, ny, 1, 1);
    a /= a.w;
    b /= b.w;
    return {Vec3(a), glm::normalize(Vec3(b - a))};
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> cams;
    AllCameras(cams);
    return cams;
}

void Camera::AllCameras(std::vector<Camera*>& cams) {
    cams.clear();
    for (const auto& e : EnabledList<Camera>::All()) cams.push_back(e.item);
    std::sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        // std::sort does not keep the order of equal elements, so the enabling order must break
        // ties.
        return a->slot_.order < b->slot_.order;
    });
}

Camera* Camera::main() {
    for (Camera* c : AllCameras())
        if (!c->targetTexture) return c;
    return nullptr;
}

}  // namespace fl

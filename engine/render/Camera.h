// Camera: a perspective (or orthographic) view drawn into the screen or a render target. Cameras
// draw in order of `depth` (lowest first); each clears its viewport to the sky gradient, a solid
// colour, only the depth, or nothing, and draws only the layers in its culling mask — so every page
// of the game can have its own camera over the others.
//
// Conventions: the camera looks along its object's +z with +x to the right of the picture and +y up.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/EnabledList.h"
#include "engine/render/Texture.h"

namespace fl {

enum class CameraClear { Sky = 0, SolidColor = 1, DepthOnly = 2, Nothing = 3 };

struct CameraRay {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
};

class Camera : public Component {
  public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units
    float depth = 0;
    CameraClear clearFlags = CameraClear::Sky;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    Color skyTop{0.28f, 0.52f, 0.86f, 1};
    Color skyHorizon{0.78f, 0.88f, 0.96f, 1};
    Color skyBottom{0.55f, 0.60f, 0.66f, 1};
    // Layers drawn: a bit mask (-1 = all), or layer names that replace it when the list is not empty.
    int cullingMask = -1;
    std::vector<std::string> cullingLayers;
    Vec4 viewport{0, 0, 1, 1};  // x, y, width, height as fractions of the target, from the bottom left
    bool bendWorld = true;      // false: the curved world does not bend what this camera shows
    // Draw into this render target instead of the screen (set from code; not copied by Instantiate).
    std::shared_ptr<Texture> targetTexture;

    void OnEnable() override;
    void OnDisable() override;

    uint32_t EffectiveCullingMask() const;
    // Pixel size of the viewport on its target (the screen's size comes from fl::Screen).
    int pixelWidth() const;
    int pixelHeight() const;
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    // A world point as screen pixels (y up) of the camera's target; z is the distance along the view.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    CameraRay ScreenPointToRay(const Vec2& pixel) const;

    // Enabled cameras, in drawing order (depth, then the order they were enabled).
    static std::vector<Camera*> AllCameras();
    static void AllCameras(std::vector<Camera*>& out);  // the same into a reused list
    // The first camera in drawing order that draws to the screen; null when there is none.
    static Camera* main();

    template <class V>
    void Visit(V& v) {
        v.Field("fieldOfView", fieldOfView);
        v.Field("nearClipPlane", nearClipPlane);
        v.Field("farClipPlane", farClipPlane);
        v.Field("orthographic", orthographic);
        v.Field("orthographicSize", orthographicSize);
        v.Field("depth", depth);
        v.Field("clearFlags", clearFlags);
        v.Field("backgroundColor", backgroundColor);
        v.Field("skyTop", skyTop);
        v.Field("skyHorizon", skyHorizon);
        v.Field("skyBottom", skyBottom);
        v.Field("cullingMask", cullingMask);
        v.Field("cullingLayers", cullingLayers);
        v.Field("viewport", viewport);
        v.Field("bendWorld", bendWorld);
    }

  private:
    void ViewportPixels(int& x, int& y, int& w, int& h) const;
    friend class RenderSystem;
    EnabledSlot slot_;
};

}  // namespace fl

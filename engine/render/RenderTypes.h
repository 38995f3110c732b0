// What the renderer hands its back-end: per-camera passes, instanced batches and their per-instance
// data, and the scene-wide constants. Shared by the GL and the null back-ends.
#pragma once

#include <cstdint>

#include "engine/render/Camera.h"
#include "engine/render/CurvedWorld.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace fl {

// One drawn object: the rows of its 3 × 4 world matrix, its colour, and (emission, fog, bend, shadow).
struct InstanceData {
    float model[12];
    float color[4];
    float params[4];
};
static_assert(sizeof(InstanceData) == 80, "the GL back-end's attribute layout expects 80 bytes");

enum BatchFlag : uint32_t {
    kBatchTransparent = 1u << 0,  // blended, no depth writes
    kBatchDoubleSided = 1u << 1,  // no face culling
    kBatchMirrored = 1u << 2,     // world matrices with a negative determinant: faces wind the other way
    kBatchShadow = 1u << 3,       // blob shadows and soft particles: a radial falloff on a quad
    kBatchAdditive = 1u << 4,     // added onto what is behind (glows, sparks)
};

// Instances [firstInstance, firstInstance + instanceCount) of the pass's uploaded list, one mesh,
// one texture (null: plain white).
struct DrawBatch {
    MeshPtr mesh;
    TexturePtr texture;
    uint32_t flags = 0;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
};

struct SceneConstants {
    Vec3 lightDirection{0, -1, 0};  // the direction light travels
    Vec3 lightColor{0, 0, 0};       // colour × intensity; black when there is no light
    Vec3 ambient{0.4f, 0.4f, 0.4f};
    Vec4 fogColor{1, 1, 1, 1};
    Vec4 fog{0, 1, 0, 0};         // start, end, on (0/1)
    Vec4 heightFog{0, -1, 0, 0};  // top, bottom, density (0 when off), full-strength distance
};

struct CameraPass {
    Mat4 viewProjection{1};
    Mat4 inverseViewProjection{1};
    Vec3 position{0, 0, 0};
    Vec3 right{1, 0, 0}, up{0, 1, 0};  // the camera's axes, for camera-facing particles
    Vec2 bendForward{0, 1};
    BendValues bend;
    std::shared_ptr<const Texture> target;    // null: the screen
    int x = 0, y = 0, width = 1, height = 1;  // viewport in pixels from the bottom left
    CameraClear clear = CameraClear::Sky;
    Color background, skyTop, skyHorizon, skyBottom;
};

}  // namespace fl

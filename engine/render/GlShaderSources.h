// The renderer's shaders. They stay within what GLSL ES 3.00 accepts (the version line is added by
// GlProgram), so the same text runs on desktop GL 3.3 and on phones.
#pragma once

namespace fl::shaders {

// Meshes: per-instance world matrix rows, colour and parameters; the curved-world bend; one
// directional light plus ambient; distance and height fog; blob-shadow falloff.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aRow0;
layout(location = 5) in vec4 aRow1;
layout(location = 6) in vec4 aRow2;
layout(location = 7) in vec4 aTint;
layout(location = 8) in vec4 aParams;  // emission, fog, bend, shadow

uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec2 uBendForward;  // the camera's forward direction on the ground (x, z)
uniform vec4 uBend;         // x bend, y bend, x bias, y bias

out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
out vec3 vParams;  // emission, fog, shadow

void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));
    // Normals go through the inverse transpose: the cofactors of the 3 x 3 part, signed by its
    // determinant, which keeps non-uniformly scaled and mirrored objects lit correctly.
    vec3 r0 = aRow0.xyz, r1 = aRow1.xyz, r2 = aRow2.xyz;
    vec3 c0 = cross(r1, r2);
    vec3 n = vec3(dot(c0, aNormal), dot(cross(r2, r0), aNormal), dot(cross(r0, r1), aNormal));
    vNormal = dot(r0, c0) < 0.0 ? -n : n;
    vWorld = world;

    vec3 rel = world - uCameraPos;
    float ahead = dot(rel.xz, uBendForward);
    vec2 s = max(vec2(0.0), vec2(ahead) - uBend.zw);
    vec3 right = vec3(uBendForward.y, 0.0, -uBendForward.x);
    world += (right * (uBend.x * s.x * s.x) + vec3(0.0, uBend.y * s.y * s.y, 0.0)) * (0.001 * aParams.z);

    vUv = aUv;
    vColor = aColor * aTint;
    vParams = vec3(aParams.x, aParams.y, aParams.w);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Emission blends from the lit colour (0) to the plain one (1). Distance fog rises linearly: from
// start 50 to end 150, a distance of 100 gives 0.5. Height fog combines with it by multiplying
// what each lets through, so 0.5 and 0.5 give 0.75, never above 1. The 0.0001 floors prevent
// division by zero. Fog uses vWorld, taken before the bend, so bending does not change it. Shadows
// fade from the middle of their UV square to nothing at radius 1, and lose alpha in fog instead of
// showing as fog-coloured patches.
inline constexpr const char* kMeshFragment = R"(
uniform sampler2D uTexture;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec4 uFogColor;
uniform vec4 uFog;        // start, end, on
uniform vec4 uHeightFog;  // top, bottom, density, full-strength distance

in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
in vec3 vParams;

layout(location = 0) out vec4 fragColor;

void main() {
    vec4 albedo = vColor * texture(uTexture, vUv);
    if (vParams.z > 0.5) {
        float r = length(vUv * 2.0 - 1.0);
        albedo.a *= 1.0 - smoothstep(0.15, 1.0, r);
    }
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 lit = albedo.rgb * (uAmbient + uLightColor * diffuse);
    vec3 color = mix(lit, albedo.rgb, clamp(vParams.x, 0.0, 1.0));

    float dist = length(vWorld - uCameraPos);
    float fog = uFog.z * clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0);
    float below = clamp((uHeightFog.x - vWorld.y) / max(uHeightFog.x - uHeightFog.y, 0.0001), 0.0, 1.0);
    float height = uHeightFog.z * below * clamp(dist / max(uHeightFog.w, 0.0001), 0.0, 1.0);
    fog = (1.0 - (1.0 - fog) * (1.0 - height)) * clamp(vParams.y, 0.0, 1.0);
    color = mix(color, uFogColor.rgb, fog);
    if (vParams.z > 0.5) albedo.a *= 1.0 - fog;
    fragColor = vec4(color, albedo.a);
}
)";

// The sky: one triangle over the viewport, coloured by the height of each pixel's view ray.
inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is carried back to the near and far planes, and the difference is its view ray; both
// points must be divided by w before subtracting. The ray has length 1, so h runs from -1 straight
// down to 1 straight up. The square root makes the colour change fastest near the horizon: at h =
// 0.25, about 14 degrees up, it is already halfway to the top colour. At h = 0 both branches give
// the horizon colour, so there is no seam.
inline constexpr const char* kSkyFragment = R"(
uniform mat4 uInvViewProj;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform vec4 uBottom;
in vec2 vNdc;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 nearPoint = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 farPoint = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    float h = dir.y;
    vec3 c = h >= 0.0 ? mix(uHorizon.rgb, uTop.rgb, sqrt(h)) : mix(uHorizon.rgb, uBottom.rgb, sqrt(-h));
    fragColor = vec4(c, 1.0);
}
)";

// Screen-space triangles in pixels, y up.
inline constexpr const char* kScreenVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The product is not premultiplied, which is what the blending in DrawScreen expects. Coverage
// textures sample as white with the coverage in alpha, so they take the vertex colour: vertex
// alpha 0.8 at coverage 0.5 gives 0.4.
inline constexpr const char* kScreenFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

}  // namespace fl::shaders

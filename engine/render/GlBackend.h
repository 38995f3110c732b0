// The GL back-end: OpenGL 3.3 core or OpenGL ES 3.0, through libepoxy, in the context the platform
// made current. The one place the engine calls GL: the 3D passes, and the screen passes (the stats
// overlay, the UI). Meshes and textures are uploaded on first use and freed once their last
// reference has gone; each batch is one instanced draw. Destroy it while its context is still
// current. Internal to engine/render: other modules reach it through RenderBackend.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GlProgram.h"
#include "engine/render/RenderBackend.h"

namespace fl {

class GlBackend : public RenderBackend {
  public:
    // Null and `error` set when the shaders do not build in this context.
    static std::unique_ptr<GlBackend> Create(bool gles, std::string& error);
    ~GlBackend() override;

    const char* name() const override { return "gl"; }
    void BeginFrame(int screenWidth, int screenHeight) override;
    void BeginPass(const CameraPass& pass, const SceneConstants& scene) override;
    void DrawSky(const CameraPass& pass) override;
    void UploadInstances(std::span<const InstanceData> instances) override;
    void Draw(const DrawBatch& batch) override;
    void DrawScreen(const DrawList2D& list) override;
    void EndFrame() override;
    void WriteTexture(const TexturePtr& texture, const uint8_t* pixels, int firstRow, int rowCount) override;
    void Finish() override { glFinish(); }
    Image ReadPixels(const Texture* target, int x, int y, int width, int height) override;

  private:
    struct GpuMesh {
        std::weak_ptr<const Mesh> source;
        GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
        GLsizei indexCount = 0;
    };
    struct GpuTexture {
        std::weak_ptr<const Texture> source;
        GLuint texture = 0;
        GLuint framebuffer = 0, depthBuffer = 0;  // render targets only
        uint32_t version = 0;
        int width = 0, height = 0;  // streamed textures: the storage the GPU holds
    };

    GlBackend() = default;
    bool Init(bool gles, std::string& error);
    GpuMesh& MeshFor(const MeshPtr& mesh);
    GLuint TextureFor(const TexturePtr& texture);
    GpuTexture& TargetFor(const std::shared_ptr<const Texture>& target);
    void Upload(GpuTexture& gpu, const Texture& texture);
    void ReleaseUnused();
    void SetBatchState(uint32_t flags);

    GlProgram meshProgram_, skyProgram_, screenProgram_;
    struct {
        GLint viewProj, cameraPos, bendForward, bend, lightDir, lightColor, ambient, fogColor, fog, heightFog;
    } meshUniforms_{};
    struct {
        GLint invViewProj, top, horizon, bottom;
    } skyUniforms_{};
    GLint screenSizeUniform_ = -1;

    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    GLuint whiteTexture_ = 0;
    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    GLuint emptyVao_ = 0;
    GLuint screenVao_ = 0, screenVertices_ = 0, screenIndices_ = 0;
    int screenWidth_ = 1, screenHeight_ = 1;
    int64_t frame_ = 0;
    bool reportedError_ = false;
};

}  // namespace fl

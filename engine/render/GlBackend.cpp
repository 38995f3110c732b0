// Drawing with OpenGL.
#include "engine/render/GlBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/GlShaderSources.h"

namespace fl {

namespace {

// These locations must match the layout numbers in the mesh vertex shader. Locations 0 to 3 belong
// to the per-vertex attributes that MeshFor sets up.
constexpr GLuint kInstanceAttribute = 4;  // aRow0 .. aParams take locations 4..8

// GL takes a byte offset into the bound buffer through a pointer parameter, so the number is
// passed as a pointer that is never dereferenced here.
const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// glUniform acts on the program in use, so the caller must have selected the one that owns this
// location.
void SetColor(GLint location, const Color& c) {
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

}  // namespace

// When Init fails, the half-built backend is destroyed on return. That works at any stage because
// names not yet generated are still 0, and GL ignores 0 in its delete calls.
std::unique_ptr<GlBackend> GlBackend::Create(bool gles, std::string& error) {
    std::unique_ptr<GlBackend> backend(new GlBackend());
    if (!backend->Init(gles, error)) return nullptr;
    return backend;
}

// Runs once, from Create, and needs a current context. The programs come first because the uniform
// lookups need them linked; everything generated afterwards is freed by the destructor, also when
// this returns false.
bool GlBackend::Init(bool gles, std::string& error) {
    if (!meshProgram_.Build(shaders::kMeshVertex, shaders::kMeshFragment, gles, error) ||
        !skyProgram_.Build(shaders::kSkyVertex, shaders::kSkyFragment, gles, error) ||
        !screenProgram_.Build(shaders::kScreenVertex, shaders::kScreenFragment, gles, error))
        return false;
    const GlProgram& m = meshProgram_;
    // Filled by position, so the order here must follow the field order of the struct in the
    // header. A name the linker dropped gives -1, which the glUniform calls silently ignore.
    meshUniforms_ = {m.Uniform("uViewProj"), m.Uniform("uCameraPos"), m.Uniform("uBendForward"),
                     m.Uniform("uBend"),     m.Uniform("uLightDir"),  m.Uniform("uLightColor"),
                     m.Uniform("uAmbient"),  m.Uniform("uFogColor"),  m.Uniform("uFog"),
                     m.Uniform("uHeightFog")};
    skyUniforms_ = {skyProgram_.Uniform("uInvViewProj"), skyProgram_.Uniform("uTop"),
                    skyProgram_.Uniform("uHorizon"), skyProgram_.Uniform("uBottom")};
    screenSizeUniform_ = screenProgram_.Uniform("uScreenSize");
    // glUniform1i writes to the program in use, hence the glUseProgram for each. Texture unit 0 is
    // the one Draw and DrawScreen bind to; the sky program samples no texture.
    for (const GlProgram* p : {&meshProgram_, &screenProgram_}) {
        glUseProgram(p->id());
        glUniform1i(glGetUniformLocation(p->id(), "uTexture"), 0);
    }

    // Stands in for a missing texture: multiplying by white leaves the vertex colour as it is, so
    // the shaders need no untextured variant.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter expects mipmaps, and without them the texture would be
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenBuffers(1, &instanceBuffer_);
    // Holds no attributes. A core profile refuses to draw with no vertex array bound, even when
    // the shader makes its positions from gl_VertexID as the sky's does.
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &screenVao_);
    glGenBuffers(1, &screenVertices_);
    glGenBuffers(1, &screenIndices_);
    glBindVertexArray(screenVao_);
    glBindBuffer(GL_ARRAY_BUFFER, screenVertices_);
    // The vertex array remembers this index buffer binding, so DrawScreen gets it back by binding
    // screenVao_ alone. The GL_ARRAY_BUFFER binding is not remembered; each glVertexAttribPointer
    // call captures it instead.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, screenIndices_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), Offset(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), Offset(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    // Normalized: bytes 0 to 255 reach the shader as 0.0 to 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D),
                          Offset(offsetof(Vertex2D, color)));
    glBindVertexArray(0);

    // The default alignment of 4 would expect padded rows: a one-byte coverage texture 5 pixels
    // wide would be read as 8 bytes a row, while the pixel arrays here are tightly packed.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    return true;
}

// Needs the context current, since it deletes GL objects. The three programs are deleted after
// this body, by their own destructors.
GlBackend::~GlBackend() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertexBuffer);
        glDeleteBuffers(1, &m.indexBuffer);
    }
    for (auto& [id, t] : textures_) {
        glDeleteTextures(1, &t.texture);
        if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
        if (t.depthBuffer) glDeleteRenderbuffers(1, &t.depthBuffer);
    }
    glDeleteTextures(1, &whiteTexture_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &screenVao_);
    glDeleteBuffers(1, &screenVertices_);
    glDeleteBuffers(1, &screenIndices_);
}

// Finds or creates the GPU copy of a mesh, keyed by its id. The data is uploaded only when the
// entry is added, so later changes to a mesh with the same id are not picked up. The mesh must not
// be null. Creating an entry changes the vertex array binding, so Draw calls this before binding
// its own.
GlBackend::GpuMesh& GlBackend::MeshFor(const MeshPtr& mesh) {
    auto [it, added] = meshes_.try_emplace(mesh->id());
    GpuMesh& gpu = it->second;
    if (!added) return gpu;
    // A weak reference: the cache does not keep the mesh alive, and ReleaseUnused can tell when
    // its last owner has gone.
    gpu.source = mesh;
    gpu.indexCount = static_cast<GLsizei>(mesh->indices().size());
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices().size() * sizeof(Vertex)),
                 mesh->vertices().data(), GL_STATIC_DRAW);
    // Bound while gpu.vao is bound, so the vertex array records it and Draw need not bind the
    // index buffer again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices().size() * sizeof(uint32_t)),
                 mesh->indices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), Offset(offsetof(Vertex, color)));
    // Instance attributes: enabled and stepped once per instance here; Draw points them at its slice.
    for (GLuint a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(kInstanceAttribute + a);
        glVertexAttribDivisor(kInstanceAttribute + a, 1);
    }
    // Unbinding keeps a later index buffer binding from replacing the one stored in this vertex
    // array.
    glBindVertexArray(0);
    return gpu;
}

// Gives a non-streamed texture its storage and sampling settings, then records the version so
// TargetFor skips it until that changes. It leaves the texture bound, and for a render target also
// resets the framebuffer binding to the screen.
void GlBackend::Upload(GpuTexture& gpu, const Texture& texture) {
    glBindTexture(GL_TEXTURE_2D, gpu.texture);
    const GLint filter = texture.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = texture.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (texture.isRenderTarget()) {
        // A null pointer allocates storage without filling it, so the contents are undefined until
        // a pass clears or draws the target. A new version reallocates both colour and depth at
        // the current size.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glBindRenderbuffer(GL_RENDERBUFFER, gpu.depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, texture.width(), texture.height());
        glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.texture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gpu.depthBuffer);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            std::fprintf(stderr, "render target %d x %d is incomplete\n", texture.width(), texture.height());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else {
        // Pictures keep their top row first; GL wants the bottom row first so (0, 0) is bottom-left.
        const Image& image = texture.image();
        // Four bytes a pixel. In an image 3 rows high, row 0 of the flipped copy comes from row 2,
        // row 1 from row 1 and row 2 from row 0.
        const size_t row = static_cast<size_t>(image.width()) * 4;
        std::vector<uint8_t> flipped(image.pixels().size());
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(&flipped[row * static_cast<size_t>(y)],
                        &image.pixels()[row * static_cast<size_t>(image.height() - 1 - y)], row);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     flipped.empty() ? nullptr : flipped.data());
    }
    gpu.version = texture.version();
}

// Finds or creates the GPU entry of a texture, which must not be null, and brings it up to date.
// Framebuffer and depth buffer names are made only for render targets; elsewhere they stay 0,
// which ReadPixels uses to recognise textures it cannot read.
GlBackend::GpuTexture& GlBackend::TargetFor(const std::shared_ptr<const Texture>& texture) {
    auto [it, added] = textures_.try_emplace(texture->id());
    GpuTexture& gpu = it->second;
    if (added) {
        gpu.source = texture;
        glGenTextures(1, &gpu.texture);
        if (texture->isRenderTarget()) {
            glGenFramebuffers(1, &gpu.framebuffer);
            glGenRenderbuffers(1, &gpu.depthBuffer);
        }
    }
    // Streamed textures get their pixels and storage from WriteTexture instead, so before their
    // first write they have a GL name but no storage.
    if (!texture->isStreamed() && gpu.version != texture->version()) Upload(gpu, *texture);
    return gpu;
}

// Copies a band of rows into a streamed texture; other textures, and null pixels, are ignored. The
// pixels pointer is the start of the whole picture, not of the band, as firstRow is added to it
// here. Rows go up in the order given, without the flip Upload does, so row 0 lands at v = 0.
void GlBackend::WriteTexture(const TexturePtr& texture, const uint8_t* pixels, int firstRow, int rowCount) {
    if (!texture || !texture->isStreamed() || !pixels) return;
    GpuTexture& gpu = TargetFor(texture);
    const int w = texture->width(), h = texture->height();
    firstRow = std::clamp(firstRow, 0, h);
    // Cuts the band off at the last row: with h = 100, firstRow = 90 and rowCount = 20, 10 rows
    // are written.
    rowCount = std::clamp(rowCount, 0, h - firstRow);
    const bool coverage = texture->format() == TextureFormat::Coverage8;
#if defined(__EMSCRIPTEN__)
    // WebGL 2 has no texture swizzle: coverage goes up as luminance (white) and alpha instead, two
    // bytes a pixel, expanded from the rows written.
    const GLenum format = coverage ? GL_LUMINANCE_ALPHA : GL_RGBA;
    const GLint internal = coverage ? GL_LUMINANCE_ALPHA : GL_RGBA8;
    std::vector<uint8_t> expanded;
    if (coverage) {
        const size_t count = static_cast<size_t>(w) * static_cast<size_t>(rowCount);
        const uint8_t* from = pixels + static_cast<size_t>(w) * static_cast<size_t>(firstRow);
        expanded.resize(count * 2);
        for (size_t i = 0; i < count; ++i) {
            expanded[2 * i] = 255;
            expanded[2 * i + 1] = from[i];
        }
    }
    // The expanded copy already begins at firstRow, so only the RGBA pointer needs the offset.
    const uint8_t* rows = coverage ? expanded.data() : pixels + static_cast<size_t>(w) * 4 * static_cast<size_t>(firstRow);
#else
    const GLenum format = coverage ? GL_RED : GL_RGBA;
    const GLint internal = coverage ? GL_R8 : GL_RGBA8;
    const uint8_t* rows = pixels + static_cast<size_t>(w) * (coverage ? 1 : 4) * static_cast<size_t>(firstRow);
#endif
    glBindTexture(GL_TEXTURE_2D, gpu.texture);
    const bool whole = firstRow == 0 && rowCount == h;
    // Storage is made anew for a full write, or when what the GPU holds has another size. Filter
    // and wrap are applied only here, so changing them on the texture takes effect at the next
    // such write.
    if (whole || gpu.width != w || gpu.height != h) {
        const GLint filter = texture->filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
        const GLint wrap = texture->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
#if !defined(__EMSCRIPTEN__)
        if (coverage) {
            // Coverage in the red channel, read as alpha over white.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        }
#endif
        // A partial write into missing or wrongly sized storage first allocates it empty, then
        // falls through to glTexSubImage2D for its rows; rows outside the band stay undefined
        // until written.
        glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, GL_UNSIGNED_BYTE,
                     whole ? rows : nullptr);
        gpu.width = w;
        gpu.height = h;
        if (whole) return;
    }
    if (rowCount > 0)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, w, rowCount, format, GL_UNSIGNED_BYTE, rows);
}

// Gives the GL name to bind. It may upload, which changes the texture binding, so callers use the
// result directly as the argument of their own glBindTexture, which then runs last.
GLuint GlBackend::TextureFor(const TexturePtr& texture) {
    if (!texture || texture->width() == 0) return whiteTexture_;
    return TargetFor(texture).texture;
}

void GlBackend::BeginFrame(int screenWidth, int screenHeight) {
    // At least 1, so the screen shader never divides by a zero size, for example while a window is
    // minimised.
    screenWidth_ = std::max(screenWidth, 1);
    screenHeight_ = std::max(screenHeight, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear obeys the scissor rectangle and the depth and colour masks, so each is reset before
    // clearing; DrawScreen, for one, leaves depth writes off.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, screenWidth_, screenHeight_);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    // The far end of the depth range. BeginPass clears depth too and relies on this value.
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Selects the target and area, clears as the camera asks, and loads the uniforms shared by the
// pass's meshes. Draw neither selects a program nor sets uniforms, so this has to come before it.
void GlBackend::BeginPass(const CameraPass& pass, const SceneConstants& scene) {
    // TargetFor runs before the bind, which matters because its upload of a new or changed target
    // ends by binding the screen framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, pass.target ? TargetFor(pass.target).framebuffer : 0);
    glViewport(pass.x, pass.y, pass.width, pass.height);
    glScissor(pass.x, pass.y, pass.width, pass.height);
    // The viewport does not limit glClear, the scissor does: without it, a camera covering part of
    // the screen would wipe the rest.
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    GLbitfield clear = 0;
    if (pass.clear == CameraClear::Sky || pass.clear == CameraClear::SolidColor) {
        // A sky pass is cleared to the horizon colour; the gradient itself comes from DrawSky.
        const Color& c = pass.clear == CameraClear::Sky ? pass.skyHorizon : pass.background;
        glClearColor(c.r, c.g, c.b, 1);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    // Any mode but Nothing clears depth, so a mode that is neither Sky nor SolidColor keeps the
    // colours and clears depth alone.
    if (pass.clear != CameraClear::Nothing) clear |= GL_DEPTH_BUFFER_BIT;
    if (clear) glClear(clear);

    glUseProgram(meshProgram_.id());
    glUniformMatrix4fv(meshUniforms_.viewProj, 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
    glUniform3fv(meshUniforms_.cameraPos, 1, glm::value_ptr(pass.position));
    glUniform2fv(meshUniforms_.bendForward, 1, glm::value_ptr(pass.bendForward));
    glUniform4f(meshUniforms_.bend, pass.bend.xBend, pass.bend.yBend, pass.bend.xBias, pass.bend.yBias);
    glUniform3fv(meshUniforms_.lightDir, 1, glm::value_ptr(scene.lightDirection));
    glUniform3fv(meshUniforms_.lightColor, 1, glm::value_ptr(scene.lightColor));
    glUniform3fv(meshUniforms_.ambient, 1, glm::value_ptr(scene.ambient));
    glUniform4fv(meshUniforms_.fogColor, 1, glm::value_ptr(scene.fogColor));
    glUniform4fv(meshUniforms_.fog, 1, glm::value_ptr(scene.fog));
    glUniform4fv(meshUniforms_.heightFog, 1, glm::value_ptr(scene.heightFog));
}

// Paints the whole viewport with no depth test, so it must run before the pass's meshes or it
// would cover them. Depth writes are off, leaving the cleared depth for the meshes to test
// against.
void GlBackend::DrawSky(const CameraPass& pass) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_.id());
    glUniformMatrix4fv(skyUniforms_.invViewProj, 1, GL_FALSE, glm::value_ptr(pass.inverseViewProjection));
    SetColor(skyUniforms_.top, pass.skyTop);
    SetColor(skyUniforms_.horizon, pass.skyHorizon);
    SetColor(skyUniforms_.bottom, pass.skyBottom);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Draw expects the mesh program in use, with the uniforms BeginPass gave it. The other state
    // changed here is set again by SetBatchState.
    glUseProgram(meshProgram_.id());
}

// Replaces the whole instance buffer. A batch's firstInstance counts from the start of the latest
// upload, so the batches that use it must be drawn before the next one.
void GlBackend::UploadInstances(std::span<const InstanceData> instances) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t bytes = instances.size_bytes();
    if (bytes > instanceCapacity_) {
        // At least doubling keeps a slowly growing scene from reallocating every frame: with 1000
        // bytes held, a need for 1200 makes it 2000. The capacity never shrinks.
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

// Sets each piece of state in both directions, on or off, so a batch does not depend on the one
// before it or on what DrawSky and DrawScreen left behind.
void GlBackend::SetBatchState(uint32_t flags) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Blended surfaces test depth but do not write it, so they are hidden by solid ones in front
    // yet do not hide each other; the result depends on the order of the batches. The additive
    // flag has an effect only inside this branch.
    if (flags & (kBatchTransparent | kBatchShadow)) {
        glEnable(GL_BLEND);
        if (flags & kBatchAdditive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    if ((flags & kBatchShadow) && !(flags & kBatchTransparent)) {
        // Shadows lie on the ground they darken: pull them forward in depth so they win the tie.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1, -4);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    if (flags & kBatchDoubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Seen through the left-handed projection, outward faces wind clockwise on screen.
        glFrontFace((flags & kBatchMirrored) ? GL_CCW : GL_CW);
    }
}

// Draws one batch as a single instanced call, between BeginPass, which sets program and target,
// and after UploadInstances, which fills the instance buffer. A batch with no mesh or no instances
// is skipped.
void GlBackend::Draw(const DrawBatch& batch) {
    if (!batch.mesh || batch.instanceCount == 0) return;
    GpuMesh& gpu = MeshFor(batch.mesh);
    SetBatchState(batch.flags);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(batch.texture));
    glBindVertexArray(gpu.vao);
    // glVertexAttribPointer captures whichever buffer is bound now, and MeshFor may have bound the
    // mesh's own vertex buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // The batch's slice is chosen by moving the attribute pointers, since GL 3.3 and ES 3.0 have
    // no draw call with a first instance. Each of the five attributes is 16 bytes, four floats:
    // for firstInstance 0, aRow2 starts at byte 32. InstanceData must keep that layout.
    const size_t base = static_cast<size_t>(batch.firstInstance) * sizeof(InstanceData);
    for (GLuint a = 0; a < 5; ++a)
        glVertexAttribPointer(kInstanceAttribute + a, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              Offset(base + 16 * a));
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.instanceCount));
}

// Draws over whatever the screen already holds, in command order, so later commands cover earlier
// ones. It replaces the mesh program and the target, so another BeginPass is needed before any
// further Draw.
void GlBackend::DrawScreen(const DrawList2D& list) {
    if (list.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth_, screenHeight_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(screenProgram_.id());
    glUniform2f(screenSizeUniform_, static_cast<float>(screenWidth_), static_cast<float>(screenHeight_));
    glBindVertexArray(screenVao_);
    glBindBuffer(GL_ARRAY_BUFFER, screenVertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(Vertex2D)),
                 list.vertices().data(), GL_STREAM_DRAW);
    // Goes to screenIndices_, which binding screenVao_ above made the current index buffer.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices().size() * sizeof(uint32_t)),
                 list.indices().data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const DrawCommand2D& cmd : list.commands()) {
        // Set for each command, so one command's clipping does not carry over to the next. Clip
        // rectangles count from the bottom-left like glScissor and need no flip; a width of 0
        // still clips, and then nothing shows.
        if (cmd.clip.enabled()) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(cmd.clip.x, cmd.clip.y, cmd.clip.width, cmd.clip.height);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, TextureFor(cmd.texture));
        // The start is given in bytes: firstIndex 6 becomes 24. Indices count from the first
        // vertex of the whole list.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                       Offset(cmd.firstIndex * sizeof(uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
}

// Frees the GPU side of meshes and textures whose last owner has gone. Expiry is only noticed
// here, so their memory can outlive them by up to 120 frames.
void GlBackend::ReleaseUnused() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (!it->second.source.expired()) {
            ++it;
            continue;
        }
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vertexBuffer);
        glDeleteBuffers(1, &it->second.indexBuffer);
        // erase returns the entry after the removed one, which is why the loop header does not
        // advance.
        it = meshes_.erase(it);
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!it->second.source.expired()) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.texture);
        if (it->second.framebuffer) glDeleteFramebuffers(1, &it->second.framebuffer);
        if (it->second.depthBuffer) glDeleteRenderbuffers(1, &it->second.depthBuffer);
        it = textures_.erase(it);
    }
}

void GlBackend::EndFrame() {
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    if (++frame_ % 120 == 0) ReleaseUnused();
    // The error is fetched every frame, which also clears it, but only the first is printed so a
    // recurring one does not flood the log.
    if (GLenum e = glGetError(); e != GL_NO_ERROR && !reportedError_) {
        std::fprintf(stderr, "renderer: GL error 0x%x in frame %lld\n", e, static_cast<long long>(frame_));
        reportedError_ = true;
    }
}

// Reads a rectangle of a render target, or of the screen when target is null, with x and y counted
// from the bottom-left. The image always has the requested size; parts outside the source stay
// transparent black.
Image GlBackend::ReadPixels(const Texture* target, int x, int y, int width, int height) {
    Image image(std::max(width, 0), std::max(height, 0), {0, 0, 0, 0});
    int tw = screenWidth_, th = screenHeight_;
    GLuint framebuffer = 0;
    if (target) {
        auto it = textures_.find(target->id());
        if (it == textures_.end() || !it->second.framebuffer) return image;  // never drawn into
        framebuffer = it->second.framebuffer;
        tw = target->width();
        th = target->height();
    }
    // The part of the request that lies inside the source. With x = -10, width = 30 and a source
    // 100 wide, columns 0 to 19 are read and land at image columns 10 to 29.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, tw), y1 = std::min(y + height, th);
    if (x1 <= x0 || y1 <= y0) return image;
    std::vector<uint8_t> rows(static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // The screen is read from the back buffer, so this must happen before the platform swaps
    // buffers, after which its contents are undefined.
    glReadBuffer(framebuffer ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows start at the bottom; the image's at the top.
    const size_t stride = static_cast<size_t>(x1 - x0) * 4;
    for (int row = y0; row < y1; ++row) {
        const uint8_t* src = &rows[stride * static_cast<size_t>(row - y0)];
        // Measured from the requested y, not the clipped one: with y = -2 and height 4, source row
        // 0 goes to image row 4 - 1 - 2 = 1, and the two rows below it stay empty.
        const int imageRow = image.height() - 1 - (row - y);
        std::memcpy(&image.pixels()[(static_cast<size_t>(imageRow) * static_cast<size_t>(image.width()) +
                                     static_cast<size_t>(x0 - x)) *
                                    4],
                    src, stride);
    }
    return image;
}

}  // namespace fl

// The GL UI back-end.
#include "engine/ui/GlUiRenderer.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "engine/text/GlyphAtlas.h"

namespace fl::ui {

namespace {

// Positions come in screen pixels with y growing upward, and this maps them to clip space: on an
// 800 by 600 screen (400, 150) becomes (0, -0.5). There is no #version line here because Init puts
// the one for desktop GL or GL ES in front.
constexpr const char* kVertexBody = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The same shader serves sprites, plain colour and text. The white texel leaves the vertex colour
// unchanged, and a glyph texel reads as (1, 1, 1, coverage), so it only scales alpha. The result
// is not premultiplied, which the blend factors in Draw rely on.
constexpr const char* kFragmentBody = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Returns 0 when compilation fails, a name GL never gives to a real shader, so Init can test for
// it. On success the caller has to delete the shader.
unsigned Compile(GLenum kind, const std::string& source) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "ui: shader does not compile: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Acts on the texture bound to the active unit, so bind first. The min filter has to be set: GL's
// default expects mipmaps, and with only level 0 uploaded the texture would be incomplete.
// Clamping keeps linear filtering from blending in texels of the opposite edge.
void SetSampling(GLenum filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, int(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, int(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The GL state the UI pass changes, saved before and restored after.
struct SavedState {
    GLint viewport[4], program, vao, arrayBuffer, activeTexture, texture, unpack;
    GLint blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha;
    GLboolean blend, depth, cull, scissor, depthMask;
    GLint scissorBox[4];

    void Save() {
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        // Texture bindings belong to a unit, and the pass draws with unit 0 only. The caller's
        // active unit is read first, then unit 0 is selected to read its binding. Unit 0 stays
        // active afterwards, and the uploads that follow depend on that.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        blend = glIsEnabled(GL_BLEND);
        depth = glIsEnabled(GL_DEPTH_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
    }
    static void Enable(GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); }
    void Restore() const {
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glUseProgram(GLuint(program));
        // The element buffer binding is part of the vertex array, so this brings it back too. The
        // array buffer binding is not, hence its own restore.
        glBindVertexArray(GLuint(vao));
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
        // Must run while unit 0 is still active. After the next line the texture would land on the
        // caller's unit instead.
        glBindTexture(GL_TEXTURE_2D, GLuint(texture));
        glActiveTexture(GLenum(activeTexture));
        glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
        glBlendFuncSeparate(GLenum(blendSrcRgb), GLenum(blendDstRgb), GLenum(blendSrcAlpha),
                            GLenum(blendDstAlpha));
        glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
        glDepthMask(depthMask);
        Enable(GL_BLEND, blend);
        Enable(GL_DEPTH_TEST, depth);
        Enable(GL_CULL_FACE, cull);
        Enable(GL_SCISSOR_TEST, scissor);
    }
};

}  // namespace

GlUiRenderer::GlUiRenderer() = default;

// GL names are not deleted here: at exit the context may already be gone, and they die with it.
GlUiRenderer::~GlUiRenderer() = default;

// Runs from the first Draw rather than from the constructor, because it needs a current GL
// context. A false result is final: Draw records it in failed_ and does not try again.
bool GlUiRenderer::Init() {
    // The version directive has to open the source. GL ES fragment shaders have no default float
    // precision, so the ES header declares one.
    const std::string header =
        epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision mediump float;\n";
    const unsigned vs = Compile(GL_VERTEX_SHADER, header + kVertexBody);
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, header + kFragmentBody);
    if (!vs || !fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Deleting an attached shader only marks it; GL frees it once the program no longer holds it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::fprintf(stderr, "ui: shader program does not link\n");
        return false;
    }
    screenUniform_ = glGetUniformLocation(program_, "uScreen");
    textureUniform_ = glGetUniformLocation(program_, "uTexture");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    // Bound before the buffers and attributes so that it records the element buffer and the vertex
    // layout. Each attribute also remembers vbo_, whose name stays the same when Draw refills it,
    // so the layout is set up just once.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiDrawVertex),
                          reinterpret_cast<void*>(offsetof(UiDrawVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiDrawVertex),
                          reinterpret_cast<void*>(offsetof(UiDrawVertex, uv)));
    glEnableVertexAttribArray(2);
    // Colours are four bytes, normalised on the way in: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiDrawVertex),
                          reinterpret_cast<void*>(offsetof(UiDrawVertex, color)));
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    SetSampling(GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    return true;
}

void GlUiRenderer::UploadGlyphs(GlyphAtlas& atlas, UiRenderStats& stats) {
    // A row is one byte per texel, so its length need not be a multiple of four. With GL's default
    // alignment of 4, a 510 wide atlas would be read as if its rows were 512 bytes long, and the
    // glyphs would come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A new size needs new storage and a new generation needs all texels again; otherwise the
    // changed rows are enough.
    const bool fresh = !glyphs_ || atlas.width() != glyphWidth_ || atlas.height() != glyphHeight_ ||
                       atlas.generation() != glyphGeneration_;
    int first = 0, last = 0;
    // Asked on both paths, though a fresh upload ignores the range because it sends every row.
    const bool dirty = atlas.TakeDirtyRows(first, last);
    if (fresh) {
        if (!glyphs_) glGenTextures(1, &glyphs_);
        glBindTexture(GL_TEXTURE_2D, glyphs_);
        SetSampling(GL_LINEAR);
        // Coverage in the red channel, read as alpha over white.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.pixels().data());
        glyphWidth_ = atlas.width();
        glyphHeight_ = atlas.height();
        glyphGeneration_ = atlas.generation();
        ++stats.textureUploads;
    } else if (dirty) {
        glBindTexture(GL_TEXTURE_2D, glyphs_);
        // Rows run from first up to but not including last. With first 10, last 14 and a width of
        // 512, four rows are sent, starting at byte 5120.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, atlas.width(), last - first, GL_RED, GL_UNSIGNED_BYTE,
                        atlas.pixels().data() + size_t(first) * size_t(atlas.width()));
        ++stats.textureUploads;
    }
}

unsigned GlUiRenderer::TextureFor(const UiTextureRef& ref, UiRenderStats& stats) {
    if (ref.kind == UiTextureRef::Kind::Glyphs) return glyphs_;
    // An RGBA reference without a texture falls back to white, so the batch draws in its plain
    // vertex colours.
    if (ref.kind == UiTextureRef::Kind::White || !ref.rgba) return white_;
    // A texture seen for the first time gets an entry with id 0, which leads straight into the
    // upload below.
    TextureEntry& e = textures_[ref.rgba->id()];
    if (!e.id || e.version != ref.rgba->version()) {
        if (!e.id) glGenTextures(1, &e.id);
        glBindTexture(GL_TEXTURE_2D, e.id);
        SetSampling(GL_LINEAR);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, ref.rgba->width(), ref.rgba->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, ref.rgba->pixels().data());
        e.version = ref.rgba->version();
        // Held weakly, so the cache does not keep a texture alive; DropUnusedTextures finds the
        // expired ones.
        e.owner = ref.rgba;
        ++stats.textureUploads;
    }
    return e.id;
}

void GlUiRenderer::DropUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlUiRenderer::Draw(const UiDrawList& list, GlyphAtlas& atlas, UiRenderStats& stats) {
    stats = {};
    // After a failed Init every later call ends here, so the error is printed once and not on each
    // frame.
    if (failed_) return;
    SavedState saved;
    saved.Save();
    if (!ready_) {
        ready_ = Init();
        failed_ = !ready_;
        if (failed_) {
            saved.Restore();
            return;
        }
    }
    // Comes after Save, since it changes bindings and unpack alignment, and before the batches
    // that sample the atlas. It also runs when there is nothing to draw.
    UploadGlyphs(atlas, stats);
    if (++frames_ % 300 == 0) DropUnusedTextures();
    if (!list.batches.empty()) {
        glViewport(0, 0, list.screenWidth, list.screenHeight);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Colour blends by source alpha, but alpha itself uses GL_ONE: drawing alpha 0.5 over an
        // empty target leaves 0.5, where GL_SRC_ALPHA would leave 0.25.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program_);
        glUniform2f(screenUniform_, float(list.screenWidth), float(list.screenHeight));
        glUniform1i(textureUniform_, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(UiDrawVertex)),
                     list.vertices.data(), GL_STREAM_DRAW);
        // Fills ebo_, which is bound through vao_; with another vertex array bound this would
        // overwrite that one's indices.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices.size() * sizeof(uint32_t)),
                     list.indices.data(), GL_STREAM_DRAW);
        // Depth testing is off, so list order is paint order and later batches cover earlier ones.
        for (const UiDrawBatch& b : list.batches) {
            if (b.scissor.enabled()) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(b.scissor.x, b.scissor.y, b.scissor.width, b.scissor.height);
            } else {
                // Needed because the clip of the previous batch, or the caller's own, would still
                // apply.
                glDisable(GL_SCISSOR_TEST);
            }
            glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture, stats));
            // With an element buffer bound the last argument is a byte offset: firstIndex 6 gives
            // 24.
            glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(size_t(b.firstIndex) * sizeof(uint32_t)));
            ++stats.drawCalls;
            stats.triangles += int(b.indexCount / 3);
        }
    }
    saved.Restore();
}

}  // namespace fl::ui

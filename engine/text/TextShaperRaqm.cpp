// raqm wrapper. raqm 0.7 has no way to reuse a context, so each line gets a fresh one; text is
// shaped only when it changes, so this is not on the per-frame path.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <raqm.h>

#include <memory>

#include "engine/text/TextShaper.h"

namespace fl {

namespace {

struct RaqmDeleter {
    void operator()(raqm_t* rq) const { raqm_destroy(rq); }
};

bool Fail(std::string* error, const char* what) {
    if (error) *error = what;
    return false;
}

}  // namespace

bool TextShaper::ShapeUncached(const Font& font, float size, std::u32string_view text, const uint8_t* faces,
                               TextDirection direction, std::vector<ShapedGlyph>& out, std::string* error) {
    std::unique_ptr<raqm_t, RaqmDeleter> rq(raqm_create());
    if (!rq) return Fail(error, "raqm_create failed");
    if (!raqm_set_text(rq.get(), reinterpret_cast<const uint32_t*>(text.data()), text.size()))
        return Fail(error, "raqm_set_text failed");
    raqm_set_par_direction(rq.get(),
                           direction == TextDirection::RightToLeft ? RAQM_DIRECTION_RTL : RAQM_DIRECTION_LTR);
    if (!font.language().empty()) raqm_set_language(rq.get(), font.language().c_str(), 0, text.size());
    for (size_t start = 0; start < text.size();) {
        size_t end = start + 1;
        while (end < text.size() && faces[end] == faces[start]) ++end;
        const Font::Face& face = font.face(faces[start]);
        face.face->SetPixelSize(size);
        if (!raqm_set_freetype_face_range(rq.get(), face.face->ft(), start, end - start))
            return Fail(error, "raqm_set_freetype_face_range failed");
        if (!face.language.empty()) raqm_set_language(rq.get(), face.language.c_str(), start, end - start);
        start = end;
    }
    // Unhinted outlines: advances scale exactly with the size, so layout does not depend on the
    // resolution the text is later drawn at.
    raqm_set_freetype_load_flags(rq.get(), FT_LOAD_NO_HINTING);
    if (!raqm_layout(rq.get())) return Fail(error, "raqm_layout failed");
    size_t count = 0;
    const raqm_glyph_t* glyphs = raqm_get_glyphs(rq.get(), &count);
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const raqm_glyph_t& g = glyphs[i];
        ShapedGlyph& s = out[i];
        s.glyph = g.index;
        s.cluster = g.cluster;
        s.advance = float(g.x_advance) / 64.0f;
        s.xOffset = float(g.x_offset) / 64.0f;
        s.yOffset = float(g.y_offset) / 64.0f;
        s.face = font.primary() < 0 ? 0 : uint8_t(font.primary());
        for (int f = 0; f < font.faceCount(); ++f)
            if (font.face(f).face->ft() == g.ftface) s.face = uint8_t(f);
    }
    return true;
}

}  // namespace fl

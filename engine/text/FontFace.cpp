// FreeType faces, shared per file and index.
#include "engine/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <utility>

namespace fl {

namespace {

// The static holds only a weak reference, so the library lives as long as some face owns it. When
// the last owner goes, FreeType shuts down, and a later call starts it again.
std::shared_ptr<FT_LibraryRec_> Library(std::string& error) {
    static std::weak_ptr<FT_LibraryRec_> shared;
    if (auto lib = shared.lock()) return lib;
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0) {
        error = "FreeType could not start";
        return nullptr;
    }
    std::shared_ptr<FT_LibraryRec_> lib(raw, [](FT_Library l) { FT_Done_FreeType(l); });
    shared = lib;
    return lib;
}

using FaceKey = std::pair<std::string, int>;

// Weak references let a face close when its last user drops it. The expired entry stays in the map
// until Open replaces it under the same key.
std::map<FaceKey, std::weak_ptr<FontFace>>& OpenFaces() {
    static std::map<FaceKey, std::weak_ptr<FontFace>> faces;
    return faces;
}

uint16_t NextId() {
    static uint16_t next = 0;
    return ++next;  // 65535 faces per process is far beyond what the game opens
}

}  // namespace

// The key is the path as written plus the index, so two spellings of one path open two separate
// faces. A new face is entered in the map only after all checks have passed.
std::shared_ptr<FontFace> FontFace::Open(const std::filesystem::path& file, int faceIndex,
                                         std::string& error) {
    const FaceKey key{file.string(), faceIndex};
    if (auto it = OpenFaces().find(key); it != OpenFaces().end())
        if (auto face = it->second.lock()) return face;
    auto lib = Library(error);
    if (!lib) return nullptr;
    FT_Face raw = nullptr;
    if (FT_Error e = FT_New_Face(lib.get(), key.first.c_str(), faceIndex, &raw); e != 0) {
        error = "cannot open font '" + key.first + "' face " + std::to_string(faceIndex) +
                " (FreeType error " + std::to_string(e) + ")";
        return nullptr;
    }
    if (!FT_IS_SCALABLE(raw)) {
        FT_Done_Face(raw);
        error = "font '" + key.first + "' is not a scalable font";
        return nullptr;
    }
    std::shared_ptr<FontFace> face(new FontFace());
    face->library_ = std::move(lib);
    face->face_ = raw;
    face->file_ = file;
    face->faceIndex_ = faceIndex;
    face->id_ = NextId();
    face->family_ = raw->family_name ? raw->family_name : "";
    OpenFaces()[key] = face;
    return face;
}

// The body runs before the members are destroyed, so library_ still keeps FreeType alive while the
// face is closed.
FontFace::~FontFace() {
    if (face_) FT_Done_Face(face_);
}

uint32_t FontFace::GlyphIndex(char32_t codePoint) const {
    return FT_Get_Char_Index(face_, codePoint);
}

void FontFace::SetPixelSize(float pixels) {
    if (pixels == currentSize_) return;
    // FreeType takes sizes in 64ths of a point, and at 72 dpi a point is one pixel: 13.5 pixels
    // become 864. Anything under one pixel is raised to 64.
    const auto size26 = static_cast<FT_F26Dot6>(std::lround(pixels * 64.0f));
    FT_Set_Char_Size(face_, 0, size26 < 64 ? 64 : size26, 72, 72);
    currentSize_ = pixels;
}

FaceMetrics FontFace::Metrics(float pixels) const {
    // From the design units, so the result does not depend on the face's current size.
    const float scale = pixels / float(face_->units_per_EM);
    FaceMetrics m;
    m.ascender = float(face_->ascender) * scale;
    // FreeType's descender is negative below the baseline, whereas FaceMetrics wants it positive.
    // In a face with 1000 units per em, -250 at 20 pixels becomes 5.
    m.descender = -float(face_->descender) * scale;
    m.lineHeight = float(face_->height) * scale;
    return m;
}

}  // namespace fl

// One face of a font file (a .ttf, or one member of a .ttc collection) opened with FreeType. Faces
// are shared: every font that names the same file and index gets the same FontFace. The FreeType
// size is state of the face, so callers set the size they need right before they use it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace fl {

struct FaceMetrics {
    float ascender = 0;   // above the baseline, positive
    float descender = 0;  // below the baseline, positive
    float lineHeight = 0;
};

class FontFace {
  public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Opens (or returns the already open) face; null with `error` set when it cannot be read.
    static std::shared_ptr<FontFace> Open(const std::filesystem::path& file, int faceIndex,
                                          std::string& error);

    FT_FaceRec_* ft() const { return face_; }
    // Small number unique among the faces open in this process (glyph atlas keys).
    uint16_t id() const { return id_; }
    const std::filesystem::path& file() const { return file_; }
    int faceIndex() const { return faceIndex_; }
    const std::string& familyName() const { return family_; }

    // The glyph for a code point, 0 when the face has none.
    uint32_t GlyphIndex(char32_t codePoint) const;
    // Sets the FreeType size in pixels per em (fractional sizes allowed); skips the call when unchanged.
    void SetPixelSize(float pixels);
    FaceMetrics Metrics(float pixels) const;

  private:
    FontFace() = default;

    std::shared_ptr<FT_LibraryRec_> library_;  // keeps FreeType alive while a face is open
    FT_FaceRec_* face_ = nullptr;
    std::filesystem::path file_;
    int faceIndex_ = 0;
    uint16_t id_ = 0;
    std::string family_;
    float currentSize_ = -1;
};

}  // namespace fl

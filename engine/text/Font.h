// A font as texts use it: a face per script family (Latin with Cyrillic and Vietnamese, Arabic, CJK),
// described by a small JSON file under content/fonts:
//
//   {"primary": "cjk", "latin": "NotoSans-Bold.ttf", "arabic": "NotoSansArabic-Bold.ttf",
//    "cjk": {"file": "NotoSansCJK-Bold.ttc", "index": 0, "language": "ja"},
//    "metrics": {"ascender": 1.05, "descender": 0.5}}
//
// Files are found by FontLocator. The primary face gives the line metrics and draws what no other
// face has. Each code point is drawn by the face of its script; spaces, digits and punctuation take
// the face of the text around them; a code point the chosen face lacks goes to the first face that
// has it. "metrics" (in ems) overrides the primary face's line box: Noto Sans Arabic's own is over
// two ems tall (room for stacked marks), which centres short UI labels badly and shrinks them.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/Assets.h"
#include "engine/text/FontFace.h"
#include "engine/text/Scripts.h"

namespace fl {

class Font {
  public:
    struct Face {
        std::shared_ptr<FontFace> face;
        std::string language;  // shaping language of runs drawn with this face ("ja", "ko", "zh-Hans"...)
        ScriptClass script = ScriptClass::Latin;
    };

    static std::shared_ptr<Font> FromJson(const nlohmann::json& description, const std::string& label,
                                          std::string& error);
    static std::shared_ptr<Font> Load(const std::filesystem::path& file, std::string& error);
    // The font texts use when they name none: fonts/latin-regular.json, or the same faces built in
    // when that file is missing.
    static AssetRef<Font> Default();
    // Registers the asset loader so fields and Assets::Load<Font>("fonts/x.json") work.
    static void RegisterLoader();

    const std::string& name() const { return name_; }
    // Unique among the fonts made in this process (a freed font's address may be reused; its id is not).
    uint64_t id() const { return id_; }
    int faceCount() const { return int(faces_.size()); }
    const Face& face(int index) const { return faces_[size_t(index)]; }
    int primary() const { return primary_; }
    const std::string& language() const { return language_; }

    // Picks the face index for every code point of `text` (same length as `text`).
    void AssignFaces(std::u32string_view text, std::vector<uint8_t>& out) const;
    // Line metrics of the primary face (or the description's override) at `size` pixels per em.
    FaceMetrics LineMetrics(float size) const;

  private:
    static uint64_t NextId() {
        static uint64_t next = 0;
        return ++next;
    }
    int FaceFor(ScriptClass script) const;
    int WithGlyph(int preferred, char32_t c) const;

    std::string name_;
    uint64_t id_ = NextId();
    std::string language_;
    std::vector<Face> faces_;
    int primary_ = 0;
    float ascenderEm_ = -1, descenderEm_ = -1;  // overrides when >= 0
    int bySlot_[4] = {-1, -1, -1, -1};          // ScriptClass -> face index
};

}  // namespace fl

// The shaper of the browser build, where libraqm is not at hand: what raqm does for a line, on
// FriBidi and HarfBuzz directly. FriBidi resolves the embedding levels of the paragraph; the line
// is cut into runs of one level, one face and one script (common and inherited characters take the
// script around them); the runs are put in visual order (the highest levels reversed first) and
// each is shaped by HarfBuzz with the whole line as context, so joining across a face change holds.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <vector>

#include "engine/text/TextShaper.h"

namespace fl {

namespace {

struct Run {
    size_t start = 0, length = 0;
    FriBidiLevel level = 0;
    uint8_t face = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
};

bool Fail(std::string* error, const char* what) {
    if (error) *error = what;
    return false;
}

// Each character's script, with common and inherited ones given the script before them (or, at
// the start, the first one after them).
std::vector<hb_script_t> CharacterScripts(std::u32string_view text) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(text.size());
    for (size_t i = 0; i < text.size(); ++i) scripts[i] = hb_unicode_script(unicode, text[i]);
    const auto weak = [](hb_script_t s) { return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED; };
    hb_script_t last = HB_SCRIPT_COMMON;
    for (hb_script_t& s : scripts) {
        if (weak(s))
            s = last;
        else
            last = s;
    }
    const auto first = std::find_if(scripts.begin(), scripts.end(), [&](hb_script_t s) { return !weak(s); });
    if (first != scripts.end()) std::fill(scripts.begin(), first, *first);
    return scripts;
}

}  // namespace

bool TextShaper::ShapeUncached(const Font& font, float size, std::u32string_view text, const uint8_t* faces,
                               TextDirection direction, std::vector<ShapedGlyph>& out, std::string* error) {
    out.clear();
    if (text.empty()) return true;
    const auto length = static_cast<FriBidiStrIndex>(text.size());
    const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    fribidi_get_bidi_types(chars, length, types.data());
    fribidi_get_bracket_types(chars, length, types.data(), brackets.data());
    FriBidiParType paragraph = direction == TextDirection::RightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &paragraph, levels.data()))
        return Fail(error, "fribidi could not resolve the line's directions");

    const std::vector<hb_script_t> scripts = CharacterScripts(text);
    std::vector<Run> runs;
    for (size_t i = 0; i < text.size(); ++i) {
        if (runs.empty() || levels[i] != runs.back().level || faces[i] != runs.back().face ||
            scripts[i] != runs.back().script)
            runs.push_back(Run{i, 0, levels[i], faces[i], scripts[i]});
        ++runs.back().length;
    }
    // Visual order: from the highest level down to the lowest odd one, every stretch of runs at
    // that level or above is reversed.
    int highest = 0, lowestOdd = 255;
    for (const Run& r : runs) {
        highest = std::max(highest, int(r.level));
        if (r.level % 2) lowestOdd = std::min(lowestOdd, int(r.level));
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < runs.size() && runs[end].level >= level) ++end;
            std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
    }

    hb_buffer_t* buffer = hb_buffer_create();
    for (const Run& run : runs) {
        const Font::Face& face = font.face(run.face);
        face.face->SetPixelSize(size);
        hb_font_t* hbFont = hb_ft_font_create_referenced(face.face->ft());
        // Unhinted outlines: advances scale exactly with the size, so layout does not depend on the
        // resolution the text is later drawn at.
        hb_ft_font_set_load_flags(hbFont, FT_LOAD_NO_HINTING);
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()),
                            static_cast<unsigned>(run.start), static_cast<int>(run.length));
        hb_buffer_set_direction(buffer, run.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, run.script);
        const std::string& language = !face.language.empty() ? face.language : font.language();
        if (!language.empty())
            hb_buffer_set_language(buffer, hb_language_from_string(language.c_str(), static_cast<int>(language.size())));
        hb_shape(hbFont, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
        for (unsigned i = 0; i < count; ++i) {
            ShapedGlyph& g = out.emplace_back();
            g.glyph = info[i].codepoint;
            g.cluster = info[i].cluster;
            g.advance = float(position[i].x_advance) / 64.0f;
            g.xOffset = float(position[i].x_offset) / 64.0f;
            g.yOffset = float(position[i].y_offset) / 64.0f;
            g.face = run.face;
        }
        hb_font_destroy(hbFont);
    }
    hb_buffer_destroy(buffer);
    return true;
}

}  // namespace fl

// Font descriptions, their loader, and the per-code-point face choice.
#include "engine/text/Font.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/text/FontLocator.h"

namespace fl {

namespace {

// Indexed by int(ScriptClass), as bySlot_ is, so the entries must stay in the order of that enum.
// The names double as the keys of the JSON description.
constexpr const char* kSlotNames[] = {"", "latin", "arabic", "cjk"};

// Turns one JSON entry into an open face: a plain string is a file name with index 0, an object
// may add an index and a language. On failure `error` holds the reason without the font's label,
// which FromJson puts in front.
bool ReadFaceEntry(const nlohmann::json& entry, ScriptClass script, Font::Face& out, std::string& error) {
    std::string file;
    int index = 0;
    if (entry.is_string()) {
        file = entry.get<std::string>();
    } else if (entry.is_object() && entry.contains("file") && entry["file"].is_string()) {
        file = entry["file"].get<std::string>();
        if (entry.contains("index")) {
            // The comma operator stores the message and then yields false as the return value.
            if (!entry["index"].is_number_integer()) return (error = "\"index\" must be an integer"), false;
            index = entry["index"].get<int>();
        }
        if (entry.contains("language")) {
            if (!entry["language"].is_string()) return (error = "\"language\" must be a string"), false;
            out.language = entry["language"].get<std::string>();
        }
    } else {
        error =
            std::string("\"") + kSlotNames[int(script)] + "\" must be a file name or {\"file\", \"index\"}";
        return false;
    }
    const std::filesystem::path path = FontLocator::Find(file, error);
    if (path.empty()) return false;
    out.face = FontFace::Open(path, index, error);
    out.script = script;
    return out.face != nullptr;
}

}  // namespace

// Builds the font step by step and returns null at the first problem, dropping what was built so
// far. One face that cannot be opened fails the whole font, even if the others are fine.
std::shared_ptr<Font> Font::FromJson(const nlohmann::json& d, const std::string& label, std::string& error) {
    if (!d.is_object()) {
        error = label + ": a font description is a JSON object";
        return nullptr;
    }
    auto font = std::make_shared<Font>();
    font->name_ = label;
    if (d.contains("language") && d["language"].is_string())
        font->language_ = d["language"].get<std::string>();
    // The loop order fixes the face indices, whatever the order in the JSON. A description listing
    // cjk before latin still gets latin as face 0 and cjk as face 1; a script without an entry
    // keeps -1 in bySlot_.
    for (ScriptClass script : {ScriptClass::Latin, ScriptClass::Arabic, ScriptClass::Cjk}) {
        const char* key = kSlotNames[int(script)];
        if (!d.contains(key)) continue;
        Face face;
        std::string why;
        if (!ReadFaceEntry(d[key], script, face, why)) {
            // The description says what the font is for (which language, titles or running text).
            const bool described = d.contains("description") && d["description"].is_string();
            error = label + (described ? " (" + d["description"].get<std::string>() + ")" : "") + ": " + why;
            return nullptr;
        }
        // Taken before push_back, so the current size is the index the new face is about to get.
        font->bySlot_[int(script)] = int(font->faces_.size());
        font->faces_.push_back(std::move(face));
    }
    if (font->faces_.empty()) {
        error = label + ": names no face (give \"latin\", \"arabic\" or \"cjk\")";
        return nullptr;
    }
    if (d.contains("metrics")) {
        const auto& m = d["metrics"];
        if (!m.is_object() || !m.contains("ascender") || !m.contains("descender") ||
            !m["ascender"].is_number() || !m["descender"].is_number()) {
            error = label + ": \"metrics\" is {\"ascender\": ems, \"descender\": ems}";
            return nullptr;
        }
        font->ascenderEm_ = m["ascender"].get<float>();
        font->descenderEm_ = m["descender"].get<float>();
    }
    const std::string primary = d.value("primary", std::string("latin"));
    // Starting from -1 lets one check catch two mistakes: a name that matches no slot, and a slot
    // whose face is not listed. A description with only a cjk face must therefore set "primary",
    // as the default is "latin".
    font->primary_ = -1;
    for (ScriptClass script : {ScriptClass::Latin, ScriptClass::Arabic, ScriptClass::Cjk})
        if (primary == kSlotNames[int(script)]) font->primary_ = font->bySlot_[int(script)];
    if (font->primary_ < 0) {
        error = label + ": \"primary\" must name one of the faces it lists";
        return nullptr;
    }
    return font;
}

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    // The last argument turns exceptions off, so bad input comes back as a discarded value for the
    // check below.
    nlohmann::json d = nlohmann::json::parse(in, nullptr, false);
    if (d.is_discarded()) {
        error = file.string() + ": not valid JSON";
        return nullptr;
    }
    return FromJson(d, file.filename().string(), error);
}

void Font::RegisterLoader() {
    Assets::RegisterLoader<Font>(
        [](const std::string& name, std::string& error) { return Load(Assets::Resolve(name), error); });
}

// Only a font that was really made is kept in the static; after a failure the next call tries both
// sources again. Callers can get null when neither the file nor the built-in faces can be opened.
AssetRef<Font> Font::Default() {
    static AssetRef<Font> fallback;
    if (fallback) return fallback;
    std::string error;
    if (auto font = Assets::Load<Font>("fonts/latin-regular.json", &error)) return fallback = font;
    const auto builtIn =
        nlohmann::json{{"primary", "latin"},
                       {"latin", "NotoSans-Regular.ttf"},
                       {"arabic", "NotoSansArabic-Regular.ttf"},
                       {"cjk", {{"file", "NotoSansCJK-Regular.ttc"}, {"index", 0}, {"language", "ja"}}}};
    fallback = FromJson(builtIn, "built-in default font", error);
    if (!fallback) std::fprintf(stderr, "text: %s\n", error.c_str());
    return fallback;
}

// A negative ascenderEm_ means that no override was given. With 1.05 and 0.5 ems at size 20 the
// result is 21 above the baseline, 10 below and a line height of 31, with no extra gap between
// lines.
FaceMetrics Font::LineMetrics(float size) const {
    if (ascenderEm_ < 0) return faces_[size_t(primary_)].face->Metrics(size);
    return {ascenderEm_ * size, descenderEm_ * size, (ascenderEm_ + descenderEm_) * size};
}

// A script without a face of its own falls back to the primary one, so the result is always a
// valid index into faces_.
int Font::FaceFor(ScriptClass script) const {
    const int slot = bySlot_[int(script)];
    return slot >= 0 ? slot : primary_;
}

// Tries the preferred face, then the primary one, then the rest in index order. Glyph index 0 is
// FreeType's answer for a missing glyph.
int Font::WithGlyph(int preferred, char32_t c) const {
    if (faces_[size_t(preferred)].face->GlyphIndex(c) != 0) return preferred;
    if (preferred != primary_ && faces_[size_t(primary_)].face->GlyphIndex(c) != 0) return primary_;
    for (int i = 0; i < int(faces_.size()); ++i)
        if (faces_[size_t(i)].face->GlyphIndex(c) != 0) return i;
    return preferred;  // nobody has it: the preferred face draws its missing-glyph box
}

// Works in two passes so that a fallback for one missing glyph does not spread to the neutrals
// after it. With a Latin primary, "1 あ b" first waits on the digit and the space, gives both the
// cjk face once あ arrives, lets the next space inherit cjk, and ends with latin for b. Line breaks
// keep the primary face and skip the glyph check.
void Font::AssignFaces(std::u32string_view text, std::vector<uint8_t>& out) const {
    // A byte is enough for an index, since FromJson adds at most three faces.
    out.assign(text.size(), uint8_t(primary_));
    // Pass 1: the script face of each strong code point; neutrals inherit from the left. Neutrals at
    // the start of a paragraph (all of [paragraph, i) while no strong one came) wait for the first.
    int previous = -1;
    size_t paragraph = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\n') {
            paragraph = i + 1;  // a paragraph of neutrals only keeps the primary face
            previous = -1;
            continue;
        }
        const ScriptClass script = Scripts::Classify(c);
        if (script == ScriptClass::Neutral) {
            if (previous >= 0) out[i] = uint8_t(previous);
            continue;
        }
        // Must be read before `previous` is overwritten, as it tells whether neutrals from the
        // start of the paragraph are still waiting to be filled.
        const bool first = previous < 0;
        previous = FaceFor(script);
        out[i] = uint8_t(previous);
        if (first)
            std::fill(out.begin() + std::ptrdiff_t(paragraph), out.begin() + std::ptrdiff_t(i),
                      uint8_t(previous));
    }
    // Pass 2: fall back where the chosen face lacks the glyph.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != U'\n') out[i] = uint8_t(WithGlyph(out[i], text[i]));
}

}  // namespace fl

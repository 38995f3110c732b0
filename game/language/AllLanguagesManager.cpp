// Language tables from content.
#include "game/language/AllLanguagesManager.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/content/Assets.h"
#include "game/core/ModulesController.h"

namespace game {

// Reads the text tables once and answers lookups by key and language. Lookups of texts, nested
// items and language names call Load first, which fills the shared Data tables and records the
// outcome in State. ReadEntry turns one JSON array into an entry, with the placeholders filled in
// by WithParts. A lookup falls back from the asked language to slot 0, and from an unknown key to
// the key itself through Unknown, so callers always get a string.
std::vector<fl::AssetRef<fl::ui::Sprite>> AllLanguagesManager::listIconLang;
std::vector<fl::AssetRef<fl::Font>> AllLanguagesManager::listFontLangA, AllLanguagesManager::listFontLangB;

namespace {

// The fixed language axis; the file's "languages" and "languageNames" must agree with it.
constexpr const char* kShorts[AllLanguagesManager::kLanguageCount] = {"EN", "RU", "FR", "DE", "ES", "PT",
                                                                      "SA", "JP", "KR", "CN", "VN"};

// The search resumes after the inserted text, so a replacement that contains the placeholder is
// not expanded again. `from` must not be empty, since an empty search matches everywhere.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The parts joined in when the tables are built; later changes of the parts do not reach the texts.
std::string WithParts(std::string text) {
    if (text.find('{') == std::string::npos) return text;
    ReplaceAll(text, "{gameName}", AllLanguagesManager::gameName);
    ReplaceAll(text, "{coinBonusInvite}", std::to_string(ModulesController::coinBonusInvite));
    return text;
}

// Slots without a string in the array keep what the entry held before: empty for texts, the short
// code for language names. Values beyond the eleventh are ignored.
template <class Entry>
bool ReadEntry(const nlohmann::json& values, Entry& entry) {
    if (!values.is_array()) return false;
    for (size_t i = 0; i < entry.size() && i < values.size(); ++i)
        if (values[i].is_string()) entry[i] = WithParts(values[i].get<std::string>());
    return true;
}

}  // namespace

// Built on first use, with the names starting as short codes so that the language list can be
// shown even when the file fails to load.
AllLanguagesManager::Tables& AllLanguagesManager::Data() {
    static Tables tables = [] {
        Tables t;
        for (int i = 0; i < kLanguageCount; ++i) t.shorts[size_t(i)] = t.names[size_t(i)] = kShorts[i];
        return t;
    }();
    return tables;
}

AllLanguagesManager::LoadState& AllLanguagesManager::State() {
    static LoadState state = LoadState::NotRead;
    return state;
}

bool AllLanguagesManager::Load() {
    // The file is read once per process, whatever it holds: a missing or damaged table is said once
    // and every later lookup falls back to the key without touching the disk again.
    if (State() != LoadState::NotRead) return State() == LoadState::Loaded;
    // Marked as failed before any reading, so each early return below leaves that state behind;
    // only the last step changes it to Loaded.
    State() = LoadState::Failed;
    const auto path = fl::Assets::Resolve("language/texts.json");
    auto fail = [&](const char* why) {
        std::fprintf(stderr, "error: %s: %s; texts show as their keys\n", path.c_str(), why);
        return false;
    };
    std::ifstream in(path);
    if (!in) return fail("cannot be read");
    // The false turns exceptions off; bad JSON comes back as a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object() || !doc.contains("texts") || !doc["texts"].is_object())
        return fail("has no \"texts\" table");
    Tables& data = Data();
    for (auto& [key, values] : doc["texts"].items()) {
        Entry entry;
        // A key whose value is not an array is left out, and Get then returns the key.
        if (ReadEntry(values, entry)) data.texts[key] = std::move(entry);
    }
    if (data.texts.empty()) return fail("its \"texts\" table holds no texts");
    // The nested table is optional: without it the load still succeeds and nested lookups return
    // their key.
    if (doc.contains("nested") && doc["nested"].is_object())
        for (auto& [key, items] : doc["nested"].items()) {
            if (!items.is_array()) continue;
            auto& list = data.nested[key];
            for (const auto& item : items) {
                Entry entry;
                if (ReadEntry(item, entry)) list.push_back(std::move(entry));
            }
        }
    if (doc.contains("languageNames")) {
        // Read into a copy of the current names, so a short or partly filled list leaves the short
        // codes in the remaining slots.
        Entry names = data.names;
        if (ReadEntry(doc["languageNames"], names)) data.names = names;
    }
    State() = LoadState::Loaded;
    return true;
}

// References returned earlier from the tables are invalid after this. The codes are filled in
// again because Data's own initializer runs only once.
void AllLanguagesManager::Unload() {
    Data() = Tables{};
    for (int i = 0; i < kLanguageCount; ++i) Data().shorts[size_t(i)] = Data().names[size_t(i)] = kShorts[i];
    State() = LoadState::NotRead;
}

// Keeps one copy of each unknown key so that a reference can be returned. Map nodes do not move,
// so earlier references survive later insertions, and Unload does not touch them.
const std::string& AllLanguagesManager::Unknown(std::string_view key) {
    static std::map<std::string, std::string, std::less<>> unknown;
    auto it = unknown.find(key);
    if (it == unknown.end()) it = unknown.emplace(std::string(key), std::string(key)).first;
    return it->second;
}

const std::string& AllLanguagesManager::Get(std::string_view key, int language) {
    Load();
    auto it = Data().texts.find(key);
    if (it == Data().texts.end()) return Unknown(key);
    const Entry& e = it->second;
    // An empty German string, index 3, gives the English one in slot 0, as does an index of -1 or
    // 11.
    if (language >= 0 && language < kLanguageCount && !e[size_t(language)].empty()) return e[size_t(language)];
    return e[0];
}

const std::string& AllLanguagesManager::Get(std::string_view key) { return Get(key, ModulesController::indexLanguage); }

const std::string& AllLanguagesManager::GetNested(std::string_view key, int item, int language) {
    Load();
    auto it = Data().nested.find(key);
    // The negative test must come before the cast, which would turn -1 into a huge index.
    if (it == Data().nested.end() || item < 0 || size_t(item) >= it->second.size()) return Unknown(key);
    const Entry& e = it->second[size_t(item)];
    if (language >= 0 && language < kLanguageCount && !e[size_t(language)].empty()) return e[size_t(language)];
    return e[0];
}

const std::string& AllLanguagesManager::GetNested(std::string_view key, int item) {
    return GetNested(key, item, ModulesController::indexLanguage);
}

size_t AllLanguagesManager::NestedCount(std::string_view key) {
    Load();
    auto it = Data().nested.find(key);
    return it == Data().nested.end() ? 0 : it->second.size();
}

size_t AllLanguagesManager::keyCount() {
    Load();
    return Data().texts.size();
}

const std::string& AllLanguagesManager::LanguageName(int language) {
    Load();
    return Data().names[size_t(language >= 0 && language < kLanguageCount ? language : 0)];
}

const std::string& AllLanguagesManager::LanguageShort(int language) {
    // Needs no Load, because the codes come from kShorts and not from the file.
    return Data().shorts[size_t(language >= 0 && language < kLanguageCount ? language : 0)];
}

bool AllLanguagesManager::IsSupported(int language) { return language >= 0 && language < kLanguageCount; }

// The comparison is exact and case-sensitive: "PT" gives 5, "pt" gives -1.
int AllLanguagesManager::IndexOfShort(std::string_view code) {
    for (int i = 0; i < kLanguageCount; ++i)
        if (code == kShorts[i]) return i;
    return -1;
}

int AllLanguagesManager::ChooseStartUpLanguage(std::string_view storedCode) {
    const int index = IndexOfShort(storedCode);
    if (index >= 0 && IsSupported(index)) return index;
    // The length is passed along because a string_view need not end in a null character.
    std::fprintf(stderr, "debug: stored language \"%.*s\" is not one of the game's; English is used\n",
                 static_cast<int>(storedCode.size()), storedCode.data());
    return 0;
}

}  // namespace game

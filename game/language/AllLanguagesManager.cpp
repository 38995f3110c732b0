// Language tables from content.
#include "game/language/AllLanguagesManager.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/content/Assets.h"
#include "game/core/ModulesController.h"

namespace game {

std::vector<fl::AssetRef<fl::ui::Sprite>> AllLanguagesManager::listIconLang;
std::vector<fl::AssetRef<fl::Font>> AllLanguagesManager::listFontLangA, AllLanguagesManager::listFontLangB;

std::map<std::string, AllLanguagesManager::Entry, std::less<>>& AllLanguagesManager::Tables() {
    static std::map<std::string, Entry, std::less<>> tables;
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
    State() = LoadState::Failed;
    const auto path = fl::Assets::Resolve("language/texts.json");
    auto fail = [&](const char* why) {
        std::fprintf(stderr, "error: %s: %s; texts show as their keys\n", path.c_str(), why);
        return false;
    };
    std::ifstream in(path);
    if (!in) return fail("cannot be read");
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object() || !doc.contains("texts") || !doc["texts"].is_object())
        return fail("has no \"texts\" table");
    for (auto& [key, values] : doc["texts"].items()) {
        if (!values.is_array()) continue;
        Entry entry;
        for (size_t i = 0; i < entry.size() && i < values.size(); ++i)
            if (values[i].is_string()) entry[i] = values[i].get<std::string>();
        Tables()[key] = std::move(entry);
    }
    if (Tables().empty()) return fail("its \"texts\" table holds no texts");
    State() = LoadState::Loaded;
    return true;
}

void AllLanguagesManager::Unload() {
    Tables().clear();
    State() = LoadState::NotRead;
}

const std::string& AllLanguagesManager::Get(std::string_view key, int language) {
    Load();
    auto it = Tables().find(key);
    if (it == Tables().end()) {
        static std::map<std::string, std::string, std::less<>> unknown;
        auto [u, _] = unknown.emplace(std::string(key), std::string(key));
        return u->second;
    }
    const Entry& e = it->second;
    if (language >= 0 && language < kLanguageCount && !e[language].empty()) return e[language];
    return e[0];
}

const std::string& AllLanguagesManager::Get(std::string_view key) { return Get(key, ModulesController::indexLanguage); }

size_t AllLanguagesManager::keyCount() {
    Load();
    return Tables().size();
}

}  // namespace game

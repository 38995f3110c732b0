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

bool AllLanguagesManager::Load() {
    if (!Tables().empty()) return true;
    const auto path = fl::Assets::Resolve("language/texts.json");
    std::ifstream in(path);
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!in || doc.is_discarded() || !doc.contains("texts") || !doc["texts"].is_object()) {
        std::fprintf(stderr, "error: %s: missing or not valid; texts show as their keys\n", path.c_str());
        return false;
    }
    for (auto& [key, values] : doc["texts"].items()) {
        if (!values.is_array()) continue;
        Entry entry;
        for (size_t i = 0; i < entry.size() && i < values.size(); ++i)
            if (values[i].is_string()) entry[i] = values[i].get<std::string>();
        Tables()[key] = std::move(entry);
    }
    return true;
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

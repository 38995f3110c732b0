// The game's texts in eleven languages, loaded from content/language/texts.json: every key holds
// its eleven strings in the fixed language order; the text shown is the one at indexLanguage.
#pragma once

#include <array>
#include <map>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/text/Font.h"
#include "engine/ui/Sprite.h"
#include <string>
#include <string_view>

namespace game {

class AllLanguagesManager {
public:
    static constexpr int kLanguageCount = 11;

    // Loads the tables (once); false and a message on stderr when the file is missing or damaged,
    // in which case every text reads as its key.
    static bool Load();
    // The text of `key` in the current language (English when that entry is empty, the key when unknown).
    static const std::string& Get(std::string_view key);
    static const std::string& Get(std::string_view key, int language);
    static size_t keyCount();

    // Per language: its flag, font A (titles, buttons, values) and font B (running text); handed
    // over by the loading scene.
    static std::vector<fl::AssetRef<fl::ui::Sprite>> listIconLang;
    static std::vector<fl::AssetRef<fl::Font>> listFontLangA, listFontLangB;

private:
    using Entry = std::array<std::string, kLanguageCount>;
    static std::map<std::string, Entry, std::less<>>& Tables();
};

}  // namespace game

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

    // Loads the tables; the first call reads the file, later ones return what it gave. False, with
    // one message on stderr, when the file is missing, damaged or holds no texts: every text then
    // reads as its key.
    static bool Load();
    // Forgets the tables, so that the next read loads the file again (tests that point the content
    // folder elsewhere).
    static void Unload();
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
    enum class LoadState { NotRead, Loaded, Failed };
    static std::map<std::string, Entry, std::less<>>& Tables();
    static LoadState& State();
};

}  // namespace game

// The game's texts in eleven languages, loaded from content/language/texts.json: every key holds
// its eleven strings in the fixed language order; the text shown is the one at indexLanguage.
// Nested keys (character and board profiles, shop packages, reward names) hold a list of items,
// each with its eleven strings. {gameName} and {coinBonusInvite} are joined in once, when loaded.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/text/Font.h"
#include "engine/ui/Sprite.h"

namespace game {

class AllLanguagesManager {
public:
    static constexpr int kLanguageCount = 11;
    static constexpr int kArabic = 6;
    // The game title joined into the texts that name it.
    static inline const std::string gameName = "Ferrolane";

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
    // Item `item` of a nested key in the current language (the key when the key or item is unknown).
    static const std::string& GetNested(std::string_view key, int item);
    static const std::string& GetNested(std::string_view key, int item, int language);
    static size_t NestedCount(std::string_view key);
    static size_t keyCount();

    // The language axis: the name shown in the language list, the short code shown and stored, and
    // whether the language is offered.
    static const std::string& LanguageName(int language);
    static const std::string& LanguageShort(int language);
    static bool IsSupported(int language);
    // The index of a short code ("PT" → 5), -1 when no language has it.
    static int IndexOfShort(std::string_view code);
    // Whether the language's script runs right to left (texts then align to the other side).
    static bool IsRightToLeft(int language) { return language == kArabic; }

    // The start-up choice for a stored language code: its index when the code names a supported
    // language, else English (with a debug line saying what was stored).
    static int ChooseStartUpLanguage(std::string_view storedCode);

    // Per language: its flag, font A (titles, buttons, values) and font B (running text); handed
    // over by the loading scene.
    static std::vector<fl::AssetRef<fl::ui::Sprite>> listIconLang;
    static std::vector<fl::AssetRef<fl::Font>> listFontLangA, listFontLangB;

private:
    using Entry = std::array<std::string, kLanguageCount>;
    enum class LoadState { NotRead, Loaded, Failed };
    struct Tables {
        std::map<std::string, Entry, std::less<>> texts;
        std::map<std::string, std::vector<Entry>, std::less<>> nested;
        Entry names, shorts;
    };
    static Tables& Data();
    static LoadState& State();
    static const std::string& Unknown(std::string_view key);
};

}  // namespace game

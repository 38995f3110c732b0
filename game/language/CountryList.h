// The countries a player can give as theirs: every ISO 3166-1 alpha-2 code with its name in the
// game's eleven languages (content/language/countries.json, made from Debian's iso-codes by
// tools/countrygen) and its flag in the UI atlas ("country_" + code).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/ui/Sprite.h"
#include "game/language/AllLanguagesManager.h"

namespace game {

class CountryList {
  public:
    struct Country {
        std::string code;
        std::array<std::string, AllLanguagesManager::kLanguageCount> names;  // in the language order
    };

    // Every country, by code. The file is read on the first call; a missing or damaged file is said
    // once on stderr and gives an empty list (the settings row then offers no country).
    static const std::vector<Country>& All();
    static const Country* Find(std::string_view code);
    // The country's name in `language` (English where iso-codes has no translation); the code itself
    // for a code the list does not hold.
    static std::string Name(std::string_view code, int language);
    // The country's flag; empty for a code the list does not hold.
    static fl::AssetRef<fl::ui::Sprite> Flag(std::string_view code);
    // Every country in the order a reader of `language` looks for it: by name, accents of the Latin
    // alphabet folded into their letters and capitals into small letters.
    static std::vector<const Country*> ByName(int language);
    // Forgets the list, so that the next call reads the file again (tests that move the content folder).
    static void Unload();

  private:
    static std::vector<Country>& Data();
    static bool& Read();
};

}  // namespace game

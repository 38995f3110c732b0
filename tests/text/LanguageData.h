// The game's text tables and language fonts as the tests read them: every text of every key (nested
// items included) with its placeholders filled in, and fonts A and B per language.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/Font.h"

namespace fl::testing {

inline constexpr int kLanguageCount = 11;
inline constexpr int kArabic = 6, kJapanese = 7;

struct TextRow {
    std::string key;  // "menuSetting", or "heroInfoHero[3]" for nested items
    std::array<std::string, kLanguageCount> texts;
};

struct LanguageData {
    std::vector<std::string> languages;  // short codes, in table order
    std::vector<TextRow> rows;
    std::array<std::shared_ptr<const Font>, kLanguageCount> fontA, fontB;

    const TextRow& Row(const std::string& key) const;
    // Loads content/language/*.json once per test program; aborts the test with a message on error.
    static const LanguageData& Get();
};

}  // namespace fl::testing

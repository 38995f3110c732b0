// Loading the language tables for tests.
#include "tests/text/LanguageData.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/content/Assets.h"

namespace fl::testing {

namespace {

// Builds one LanguageData from two JSON files: Load turns each key into a row through MakeRow,
// which calls Fill on each text, and then loads two fonts per language. Errors are thrown, so a
// half-filled table is never returned. Get keeps the result for the rest of the program.
nlohmann::json ReadJson(const std::string& name) {
    std::ifstream in(Assets::DefaultContentDir() / name);
    if (!in) throw std::runtime_error("cannot read content/" + name);
    return nlohmann::json::parse(in);
}

// Each search starts again from the beginning, so repeated placeholders are all replaced. It ends
// only because no value contains its own placeholder.
std::string Fill(std::string text) {
    // The same values the game joins in when it builds its tables.
    for (auto [from, to] :
         {std::pair<std::string, std::string>{"{gameName}", "Ferrolane"}, {"{coinBonusInvite}", "300"}})
        for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
    return text;
}

TextRow MakeRow(std::string key, const nlohmann::json& texts) {
    if (!texts.is_array() || texts.size() != kLanguageCount)
        throw std::runtime_error(key + ": expected " + std::to_string(kLanguageCount) + " texts");
    TextRow row{std::move(key), {}};
    for (int i = 0; i < kLanguageCount; ++i) row.texts[size_t(i)] = Fill(texts[size_t(i)].get<std::string>());
    return row;
}

LanguageData Load() {
    LanguageData data;
    const nlohmann::json doc = ReadJson("language/texts.json");
    data.languages = doc.at("languages").get<std::vector<std::string>>();
    for (auto& [key, texts] : doc.at("texts").items()) data.rows.push_back(MakeRow(key, texts));
    // Flattens a group into rows named by position: the first item of shopPackage becomes
    // shopPackage[0].
    for (auto& [key, items] : doc.at("nested").items())
        for (size_t i = 0; i < items.size(); ++i)
            data.rows.push_back(MakeRow(key + "[" + std::to_string(i) + "]", items[i]));
    const nlohmann::json fonts = ReadJson("language/fonts.json");
    for (int i = 0; i < kLanguageCount; ++i) {
        std::string error;
        data.fontA[size_t(i)] =
            Font::Load(Assets::DefaultContentDir() / fonts.at("fontA")[size_t(i)].get<std::string>(), error);
        data.fontB[size_t(i)] =
            Font::Load(Assets::DefaultContentDir() / fonts.at("fontB")[size_t(i)].get<std::string>(), error);
        if (!data.fontA[size_t(i)] || !data.fontB[size_t(i)]) throw std::runtime_error(error);
    }
    return data;
}

}  // namespace

// The reference points into rows and lives as long as the table. An unknown key throws instead of
// returning an empty row.
const TextRow& LanguageData::Row(const std::string& key) const {
    for (const TextRow& row : rows)
        if (row.key == key) return row;
    throw std::runtime_error("no text key " + key);
}

const LanguageData& LanguageData::Get() {
    // Initialised once, at the first call. If Load throws, the static stays unset and the next
    // call tries again.
    static const LanguageData data = Load();
    return data;
}

}  // namespace fl::testing

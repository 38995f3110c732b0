// The country list: read once from content/language/countries.json; names sorted per language.
#include "game/language/CountryList.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/text/Utf8.h"

namespace game {

using ALM = AllLanguagesManager;

namespace {

using namespace std::string_view_literals;

// The base letter of each code point from U+00C0 to U+017F (Latin-1 and Latin Extended-A), small;
// '\0' where there is none (× ÷ and the like keep their place).
constexpr std::string_view kFolded =
    "aaaaaaaceeeeiiii"     // C0-CF
    "dnooooo\0ouuuuyts"    // D0-DF (ß as s)
    "aaaaaaaceeeeiiii"     // E0-EF
    "dnooooo\0ouuuuyty"    // F0-FF
    "aaaaaaccccccccdd"     // 100-10F
    "ddeeeeeeeeeegggg"     // 110-11F
    "gggghhhhiiiiiiii"     // 120-12F
    "iiiijjkkklllllll"     // 130-13F
    "lllnnnnnnnnnoooo"     // 140-14F
    "oooorrrrrrssssss"     // 150-15F
    "ssttttttuuuuuuuu"     // 160-16F
    "uuuuwwyyyzzzzzzs"sv;  // 170-17F

// Folding replaces one code point by one, so the key is as long as the decoded name. É (U+00C9) is
// entry 9 of kFolded, an e; × (U+00D7) is entry 23, a '\0', and stays itself. The table needs its
// sv suffix because a plain C string would end at the first '\0'. Code points above U+017F pass
// unchanged and so sort after the Latin letters.
std::u32string SortKey(std::string_view name) {
    std::u32string key = fl::Utf8::Decode(name);
    for (char32_t& c : key) {
        if (c >= U'A' && c <= U'Z')
            c = c - U'A' + U'a';
        else if (c >= 0xC0 && c <= 0x17F && kFolded[c - 0xC0] != '\0')
            c = char32_t(kFolded[c - 0xC0]);
    }
    return key;
}

}  // namespace

std::vector<CountryList::Country>& CountryList::Data() {
    static std::vector<Country> data;
    return data;
}

// True once a read has been tried, whether or not it gave countries; All sets it and Unload clears
// it.
bool& CountryList::Read() {
    static bool read = false;
    return read;
}

const std::vector<CountryList::Country>& CountryList::All() {
    if (Read()) return Data();
    // Set before the file is opened, so a failed read counts as done: later calls return the empty
    // list with no new attempt or message until Unload.
    Read() = true;
    const auto path = fl::Assets::Resolve("language/countries.json");
    const auto fail = [&](const char* why) -> const std::vector<Country>& {
        std::fprintf(stderr, "error: %s: %s; no country can be chosen\n", path.c_str(), why);
        Data().clear();
        return Data();
    };
    std::ifstream in(path);
    if (!in) return fail("cannot be read");
    // With exceptions turned off, a parse error gives a discarded value, which is not an object
    // and so fails the check below.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("languages") || !doc["languages"].is_array() ||
        !doc.contains("countries") || !doc["countries"].is_array())
        return fail("is not a country list");
    // The file names its languages by their short codes; each goes to its place in the game's order.
    std::vector<int> place;
    // An entry that is not a string still takes a slot, as -1, so that the places after it keep
    // matching the columns of the names arrays.
    for (const auto& language : doc["languages"])
        place.push_back(language.is_string() ? ALM::IndexOfShort(language.get<std::string>()) : -1);
    for (const auto& entry : doc["countries"]) {
        if (!entry.is_object() || !entry.contains("code") || !entry["code"].is_string()) continue;
        Country country{entry["code"].get<std::string>(), {}};
        if (country.code.size() != 2) continue;
        const auto& names = entry.contains("names") ? entry["names"] : nlohmann::json();
        // With place {2, -1}, names[0] goes to country.names[2] and names[1] is dropped. Names
        // beyond the shorter of the two arrays are ignored, and a missing names array leaves the
        // slots empty for the fallback below.
        for (size_t i = 0; names.is_array() && i < names.size() && i < place.size(); ++i)
            if (place[i] >= 0 && names[i].is_string())
                country.names[size_t(place[i])] = names[i].get<std::string>();
        // A language the file lacks shows the English name.
        for (auto& name : country.names)
            if (name.empty()) name = country.names[0].empty() ? country.code : country.names[0];
        Data().push_back(std::move(country));
    }
    // The order by code must come first: unique drops equal neighbours only, and the binary search
    // in Find depends on it.
    std::sort(Data().begin(), Data().end(),
              [](const Country& a, const Country& b) { return a.code < b.code; });
    Data().erase(std::unique(Data().begin(), Data().end(),
                             [](const Country& a, const Country& b) { return a.code == b.code; }),
                 Data().end());
    if (Data().empty()) return fail("holds no countries");
    return Data();
}

// The result points into the shared list, so it must not be kept across Unload.
const CountryList::Country* CountryList::Find(std::string_view code) {
    const auto& all = All();
    // The search stops at the first code not less than the one asked for, which may be another
    // country's: with AD and AF held, AE lands on AF. Hence the equality test.
    const auto it = std::lower_bound(all.begin(), all.end(), code,
                                     [](const Country& c, std::string_view k) { return c.code < k; });
    return it != all.end() && it->code == code ? &*it : nullptr;
}

std::string CountryList::Name(std::string_view code, int language) {
    const Country* country = Find(code);
    if (!country) return std::string(code);
    if (language < 0 || language >= ALM::kLanguageCount) language = 0;
    return country->names[size_t(language)];
}

fl::AssetRef<fl::ui::Sprite> CountryList::Flag(std::string_view code) {
    // An unknown code ends here, so no sprite name is built from it.
    if (!Find(code)) return {};
    return fl::Assets::Load<fl::ui::Sprite>("ui/atlas.json#country_" + std::string(code));
}

std::vector<const CountryList::Country*> CountryList::ByName(int language) {
    if (language < 0 || language >= ALM::kLanguageCount) language = 0;
    std::vector<std::pair<std::u32string, const Country*>> keyed;
    for (const Country& c : All()) keyed.emplace_back(SortKey(c.names[size_t(language)]), &c);
    // The sort is stable and All is ordered by code, so countries whose folded names are equal
    // stay in code order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Country*> ordered;
    for (const auto& [key, country] : keyed) ordered.push_back(country);
    return ordered;
}

// Pointers from Find and ByName end here; strings from Name are copies and live on.
void CountryList::Unload() {
    Data().clear();
    Read() = false;
}

}  // namespace game

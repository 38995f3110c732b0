// The game's layers go one way: each folder of game/ includes and links only the layers below it,
// as game/CMakeLists.txt declares them and docs/layers.md describes them. A file that includes up
// or sideways, a layer that uses a symbol only a layer above it defines, a game folder that is no
// layer, or a map in the docs that is not the build's fails here, naming the file and the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The layers bottom first, each with the layers it links directly.
struct LayerMap {
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::string>> below;

    bool Has(const std::string& layer) const { return below.count(layer) != 0; }
    // Every layer `layer` may use: those it links and, through them, theirs.
    std::set<std::string> Reach(const std::string& layer) const {
        std::set<std::string> reach;
        std::vector<std::string> todo = below.at(layer);
        while (!todo.empty()) {
            const std::string next = todo.back();
            todo.pop_back();
            if (!reach.insert(next).second) continue;
            for (const auto& b : below.at(next)) todo.push_back(b);
        }
        return reach;
    }
};

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// "name: below below..." per line, as the build writes it.
LayerMap ReadMap(const std::string& path) {
    LayerMap map;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string name = line.substr(0, colon);
        map.order.push_back(name);
        map.below[name] = Words(line.substr(colon + 1));
    }
    return map;
}

const LayerMap& BuildMap() {
    static const LayerMap map = ReadMap(FL_GAME_LAYERS_FILE);
    return map;
}

std::string Join(const std::set<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

// What is wrong with one line of a file of `layer` ("engine" for the engine), "" when nothing: an
// include of a game folder the layer may not use, of the game's root files (registration and main
// sit above every layer), or a quoted include not named from the source root.
std::string IncludeProblem(const LayerMap& map, const std::string& layer, const std::string& line) {
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::smatch m;
    if (!std::regex_search(line, m, include)) return "";
    const std::string path = m[1];
    const bool game = path.rfind("game/", 0) == 0;
    if (layer == "engine") return game ? "the engine includes nothing of the game: " + path : "";
    if (!game) {
        if (path.rfind("engine/", 0) == 0 || path.rfind("server/", 0) == 0) return "";
        return "a quoted include names its file from the source root (engine/..., game/...): " + path;
    }
    const std::string rest = path.substr(5);
    const size_t slash = rest.find('/');
    if (slash == std::string::npos)
        return path + " is the game's top (registration, main), above every layer";
    const std::string folder = rest.substr(0, slash);
    if (folder == layer) return "";
    if (!map.Has(folder)) return path + ": game/" + folder + " is not a layer";
    const std::set<std::string> reach = map.Reach(layer);
    if (reach.count(folder)) return "";
    return path + ": " + folder + " is not below " + layer + " (" + layer + " may include " + Join(reach) +
           ")";
}

std::vector<fs::path> SourcesUnder(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every problem of the files under `dir`, as "file:line: problem".
std::vector<std::string> ProblemsUnder(const LayerMap& map, const std::string& layer, const fs::path& dir) {
    std::vector<std::string> problems;
    for (const fs::path& file : SourcesUnder(dir)) {
        std::ifstream in(file);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            const std::string problem = IncludeProblem(map, layer, line);
            if (!problem.empty())
                problems.push_back(fs::relative(file, FL_SOURCE_ROOT).string() + ":" +
                                   std::to_string(number) + ": " + problem);
        }
    }
    return problems;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "  " + l + "\n";
    return out;
}

TEST(LayersTest, TheCheckFindsWhatGoesUpOrSideways) {
    struct Case {
        const char* layer;
        const char* line;
        bool problem;
    };
    const Case cases[] = {
        {"runner", R"(#include "game/track/TerrainController.h")", false},
        {"runner", R"(#include "game/core/ModulesController.h")", false},  // below, through the track
        {"runner", R"(#include "game/runner/Motion.h")", false},
        {"runner", R"(#include <vector>)", false},
        {"runner", R"(#include "engine/core/World.h")", false},
        {"runner", R"(#include "game/flow/PageMainGameController.h")", true},
        {"runner", R"(  #  include "game/chaser/EnemyControllerScript.h"  // the chaser)", true},
        {"track", R"(#include "game/runner/HeroControllerScript.h")", true},
        {"core", R"(#include "game/items/ItemInformationHolder.h")", true},
        {"input", R"(#include "game/chaser/EnemyControllerScript.h")", true},  // sideways
        {"flow", R"(#include "game/GameModule.h")", true},
        {"runner", R"(#include "HeroControllerScript.h")", true},
        {"runner", R"(#include "game/online/Rival.h")", true},  // no such layer
        {"engine", R"(#include "game/core/ModulesController.h")", true},
        {"engine", R"(#include "engine/core/World.h")", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!IncludeProblem(BuildMap(), c.layer, c.line).empty(), c.problem)
            << c.layer << ": " << c.line;
}

TEST(LayersTest, EveryGameFolderIsALayerAndEveryLayerAFolder) {
    const LayerMap& map = BuildMap();
    ASSERT_FALSE(map.order.empty()) << FL_GAME_LAYERS_FILE;
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator(fs::path(FL_SOURCE_ROOT) / "game"))
        if (entry.is_directory()) folders.insert(entry.path().filename().string());
    const std::set<std::string> layers(map.order.begin(), map.order.end());
    EXPECT_EQ(folders, layers) << "declare each folder of game/ as a layer in game/CMakeLists.txt";
}

TEST(LayersTest, NoFileIncludesALayerAboveOrBesideItsOwn) {
    const LayerMap& map = BuildMap();
    std::vector<std::string> problems;
    for (const auto& layer : map.order)
        for (const auto& p : ProblemsUnder(map, layer, fs::path(FL_SOURCE_ROOT) / "game" / layer))
            problems.push_back(p);
    for (const auto& p : ProblemsUnder(map, "engine", fs::path(FL_SOURCE_ROOT) / "engine"))
        problems.push_back(p);
    EXPECT_TRUE(problems.empty()) << "includes against the direction of the layers:\n" << Lines(problems);
}

// The game symbols an archive defines and the ones it uses without defining, demangled.
struct Symbols {
    std::set<std::string> defined, used;
};

// One line of nm: an address (none for a symbol used), the kind letter and the demangled name.
bool ParseSymbolLine(std::string_view line, char& kind, std::string_view& name) {
    size_t at = 0;
    while (at < line.size() && std::isxdigit(static_cast<unsigned char>(line[at]))) ++at;
    while (at < line.size() && line[at] == ' ') ++at;
    if (at + 2 > line.size() || line[at + 1] != ' ') return false;
    kind = line[at];
    name = line.substr(at + 2);
    return true;
}

Symbols ReadSymbols(const std::string& archive) {
    Symbols s;
    const std::string command = std::string(FL_NM) + " -C '" + archive + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return s;
    static constexpr std::string_view kPrefixes[] = {"vtable for ",        "typeinfo for ",
                                                     "typeinfo name for ", "guard variable for ",
                                                     "VTT for ",           "construction vtable for "};
    char buffer[8192];
    while (fgets(buffer, sizeof buffer, pipe.get())) {
        std::string_view line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        char kind = 0;
        std::string_view name;
        if (!ParseSymbolLine(line, kind, name)) continue;
        for (std::string_view prefix : kPrefixes)
            if (name.substr(0, prefix.size()) == prefix) name.remove_prefix(prefix.size());
        if (name.substr(0, 6) != "game::") continue;
        (kind == 'U' ? s.used : s.defined).insert(std::string(name));
    }
    return s;
}

TEST(LayersTest, NoLayerUsesWhatOnlyALayerAboveDefines) {
    const LayerMap& map = BuildMap();
    std::map<std::string, Symbols> symbols;
    for (const auto& item : Words(std::regex_replace(std::string(FL_LAYER_ARCHIVES), std::regex(","), " "))) {
        const size_t eq = item.find('=');
        symbols[item.substr(0, eq)] = ReadSymbols(item.substr(eq + 1));
    }
    ASSERT_EQ(symbols.size(), map.order.size());
    for (const auto& layer : map.order)
        EXPECT_FALSE(symbols[layer].defined.empty())
            << layer << ": no game symbols read (is " << FL_NM << " there?)";
    std::vector<std::string> problems;
    for (const auto& layer : map.order) {
        std::set<std::string> allowed = symbols[layer].defined;
        for (const auto& b : map.Reach(layer))
            allowed.insert(symbols[b].defined.begin(), symbols[b].defined.end());
        for (const auto& name : symbols[layer].used) {
            if (allowed.count(name)) continue;
            std::string where;
            for (const auto& [other, s] : symbols)
                if (s.defined.count(name)) where += (where.empty() ? "" : ", ") + other;
            problems.push_back(layer + " uses " + name + ", defined in " +
                               (where.empty() ? "no layer" : where));
        }
    }
    EXPECT_TRUE(problems.empty()) << "symbols against the direction of the layers:\n" << Lines(problems);
}

// docs/layers.md keeps the map people read: its game table names every layer with the layers it
// links, in the build's order.
TEST(LayersTest, TheMapInTheDocsIsTheBuildsMap) {
    std::ifstream in(fs::path(FL_SOURCE_ROOT) / "docs" / "layers.md");
    ASSERT_TRUE(in) << "docs/layers.md";
    static const std::regex row(R"(^\|\s*`([a-z]+)`\s*\|([^|]*)\|)");
    static const std::regex name("`([a-z]+)`");
    LayerMap docs;
    bool inGame = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) inGame = line.rfind("## Game", 0) == 0;
        std::smatch m;
        if (!inGame || !std::regex_search(line, m, row)) continue;
        std::vector<std::string> below;
        const std::string cell = m[2];
        for (auto it = std::sregex_iterator(cell.begin(), cell.end(), name); it != std::sregex_iterator();
             ++it)
            below.push_back((*it)[1]);
        docs.order.push_back(m[1]);
        docs.below[m[1]] = below;
    }
    EXPECT_EQ(docs.order, BuildMap().order);
    for (const auto& layer : BuildMap().order) {
        auto built = BuildMap().below.at(layer);
        auto told = docs.Has(layer) ? docs.below.at(layer) : std::vector<std::string>{};
        std::sort(built.begin(), built.end());
        std::sort(told.begin(), told.end());
        EXPECT_EQ(told, built) << layer << ": docs/layers.md and game/CMakeLists.txt differ";
    }
}

}  // namespace

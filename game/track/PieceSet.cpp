// Lane maps into piece templates: road, rails, buildings, walls, obstacles and pick-ups.
#include "game/track/PieceSet.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/content/Assets.h"
#include "engine/content/JsonFields.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/items/ItemInformationHolder.h"
#include "game/track/BarrierControllerScript.h"
#include "game/track/BarrierInformationHolder.h"
#include "game/track/LaneMarks.h"
#include "game/track/PieceParts.h"
#include "game/track/TerrainInformationHandler.h"

namespace game {

namespace {

using fl::GameObject;
using fl::Vec3;
using Json = nlohmann::json;

// One entry of the "pieces" list. ReadSpec fills it and PieceBuilder::Build turns it into a
// template. After a successful read there is at least one row, and each row is exactly three marks
// with its spaces removed, so later code indexes rows by lane without checking.
struct PieceSpec {
    std::string code;
    std::vector<std::string> lanes;
    bool supportMenu = true;
    int percentRan = 0;
    int percentRanTop = -1;  // at the top speed; -1: as percentRan
    std::vector<std::string> listTerrainRan;
    std::map<char, int> chances;
    bool tunnel = false;
};

// A run of one character in one lane: rows [first, last] counted from the far end.
struct Run {
    char kind;
    int lane;  // -1, 0, 1
    // Both ends are inclusive, so a run on a single row has first equal to last.
    int first, last;
};

// Walks each lane from the far row to the near one, so runs come out grouped by lane, left lane
// first. A left lane reading T, T, ., c, c gives a T run over rows 0 to 1, then separate coin runs
// for rows 3 and 4, since c does not merge.
std::vector<Run> RunsOf(const std::vector<std::string>& lanes) {
    std::vector<Run> runs;
    for (int lane = 0; lane < 3; ++lane) {
        // The step is left out of the loop header because the body jumps past the whole run it has
        // just consumed.
        for (int row = 0; row < static_cast<int>(lanes.size());) {
            const char k = lanes[row][lane];
            int end = row;
            const bool merges = MergesRows(k);
            while (merges && end + 1 < static_cast<int>(lanes.size()) && lanes[end + 1][lane] == k) ++end;
            if (k != '.') runs.push_back({k, lane - 1, row, end});
            row = end + 1;
        }
    }
    return runs;
}

// Optional fields of a lane map: absent keeps the default; a value of another kind or out of range
// is refused by name, as an unknown lane mark is.
bool OptionalBool(const Json& j, const char* field, bool& out, std::string& error) {
    auto it = j.find(field);
    if (it == j.end()) return true;
    // The comma expression stores the message and then yields false; the other readers here use
    // the same form. A field present as null is refused too, since only an absent one keeps the
    // default.
    if (!it->is_boolean()) return error = std::string(field) + ": expected true or false", false;
    out = it->get<bool>();
    return true;
}

// Both bounds are inclusive. A number written with a fraction, even 30.0, is not an integer to the
// JSON library and is refused.
bool OptionalInt(const Json& j, const char* field, int& out, int lo, int hi, std::string& error) {
    auto it = j.find(field);
    if (it == j.end()) return true;
    // The range is tested on the wide value before it is narrowed to int. Otherwise 4294967346
    // could wrap to 50 and pass a 0 to 100 check.
    if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi)
        return error = std::string(field) + ": expected a whole number from " + std::to_string(lo) + " to " +
                       std::to_string(hi),
               false;
    out = it->get<int>();
    return true;
}

bool OptionalPositive(const Json& j, const char* field, float& out, std::string& error) {
    auto it = j.find(field);
    if (it == j.end()) return true;
    // Written as "not above 0" so that a NaN, for which every comparison is false, would be
    // refused along with zero and negatives.
    if (!it->is_number() || !(it->get<double>() > 0) || !std::isfinite(it->get<double>()))
        return error = std::string(field) + ": expected a number above 0", false;
    out = it->get<float>();
    return true;
}

bool OptionalString(const Json& j, const char* field, std::string& out, std::string& error) {
    auto it = j.find(field);
    if (it == j.end()) return true;
    if (!it->is_string()) return error = std::string(field) + ": expected a string", false;
    out = it->get<std::string>();
    return true;
}

// Stops at the first problem and leaves the spec partly filled, so the caller must drop it on
// false. The basic shape is checked first, then the rows, then the optional fields.
bool ReadSpec(const Json& j, PieceSpec& spec, bool bonusSet, std::string& error) {
    // The order of these tests matters: indexing a const JSON object by a missing key is
    // undefined, so contains has to come before each lookup.
    if (!j.is_object() || !j.contains("code") || !j["code"].is_string() || !j.contains("lanes") ||
        !j["lanes"].is_array()) {
        error = "each piece needs a \"code\" and a \"lanes\" list";
        return false;
    }
    spec.code = j["code"];
    for (auto& row : j["lanes"]) {
        if (!row.is_string()) return error = spec.code + ": lane rows are strings", false;
        std::string r = row.get<std::string>();
        // Spaces are only for readability in the file: "T . c" becomes "T.c" before its length is
        // checked. Other whitespace, such as a tab, counts as a mark.
        std::erase(r, ' ');
        if (r.size() != 3)
            return error = spec.code + ": row '" + row.get<std::string>() + "' needs 3 lanes", false;
        for (char c : r)
            if (kLaneMarks.find(c) == std::string_view::npos)
                return error = spec.code + ": row '" + r + "': unknown mark '" + std::string(1, c) + "'", false;
        spec.lanes.push_back(r);
    }
    if (spec.lanes.empty()) return error = spec.code + ": no rows", false;
    // The field readers name only the field. This adds the piece and PieceSetBuilder::Build adds
    // the label, giving for example "label: piece a1: percentRan: expected a whole number from 0
    // to 100".
    const std::string piece = "piece " + spec.code + ": ";
    if (!OptionalBool(j, "supportMenu", spec.supportMenu, error) ||
        !OptionalInt(j, "percentRan", spec.percentRan, 0, 100, error) ||
        !OptionalInt(j, "percentRanTop", spec.percentRanTop, 0, 100, error) ||
        !OptionalBool(j, "tunnel", spec.tunnel, error))
        return error = piece + error, false;
    // Has to follow the optional fields, because the check depends on the tunnel flag just read.
    if (!CheckLaneMarks(spec.code, spec.lanes, spec.tunnel, bonusSet, error)) return false;
    if (auto it = j.find("listTerrainRan"); it != j.end()) {
        if (!it->is_array()) return error = piece + "listTerrainRan: expected a list of piece codes", false;
        for (const auto& code : *it) {
            if (!code.is_string())
                return error = piece + "listTerrainRan: expected a list of piece codes", false;
            spec.listTerrainRan.push_back(code.get<std::string>());
        }
    }
    if (auto it = j.find("chances"); it != j.end()) {
        if (!it->is_object())
            return error = piece + "chances: expected an object of marks and chances", false;
        for (auto& [k, v] : it->items()) {
            if (k.size() != 1) return error = piece + "chances: '" + k + "' is not one lane mark", false;
            int chance = 0;
            // Looks the key up again through OptionalInt to share its range check and message; the
            // key is known to exist, so chance is always set on success.
            if (!OptionalInt(*it, k.c_str(), chance, 0, 100, error))
                return error = piece + "chances: " + error, false;
            spec.chances[k[0]] = chance;
        }
    }
    return true;
}

class PieceBuilder {
  public:
    PieceBuilder(const PieceStyle& style, float rowLength, int itemChance)
        : style_(style), rowLength_(rowLength), itemChance_(itemChance) {}

    // Makes the root and its TerrainInformationHandler, then the surroundings, then the two
    // groups, and lastly one part per run. The groups must exist before SplitRoad and AddRun,
    // which place their objects in them.
    std::shared_ptr<GameObject> Build(const PieceSpec& spec) {
        auto root = std::make_shared<GameObject>("Piece-" + spec.code);
        const float length = rowLength_ * static_cast<float>(spec.lanes.size());
        auto* info = root->AddComponent<TerrainInformationHandler>();
        info->codeTerrain = spec.code;
        info->lengthTerrain = length;
        info->percentRan = spec.percentRan;
        // A file can only give 0 to 100, so a negative value means the field was absent. With
        // percentRan 40 and no percentRanTop, both become 40.
        info->percentRanTop = spec.percentRanTop < 0 ? spec.percentRan : spec.percentRanTop;
        info->listTerrainRan = spec.listTerrainRan;
        info->supportMenu = spec.supportMenu;

        // The seed comes from the code, so a piece keeps its seed on every load and wherever it
        // stands in the list.
        PieceParts parts(*root, style_, length, Hash(spec.code));
        // One 'd' anywhere switches the whole piece to the split road. Street and SplitRoad must
        // follow the same flag, or the road would be laid twice or not at all.
        const bool platforms =
            std::any_of(spec.lanes.begin(), spec.lanes.end(), [](const std::string& r) { return r.find('d') != r.npos; });
        parts.Street(!platforms);
        info->objectTwoSide = parts.Decorations();
        if (spec.tunnel) parts.Tunnel();
        GameObject& contents = parts.Group("Contents");
        GameObject& coins = parts.Group("Coins");
        info->containDisplays = &contents;
        info->coinDisplays = &coins;
        if (platforms) parts.SplitRoad(contents, spec.lanes, rowLength_);
        for (const Run& run : RunsOf(spec.lanes)) AddRun(parts, contents, coins, spec, run, length);
        return root;
    }

  private:
    // 32-bit FNV-1a, written out because std::hash may give different values on different standard
    // libraries. Changing it would change the seed of every piece.
    static uint32_t Hash(const std::string& s) {
        uint32_t h = 2166136261u;
        // Reading bytes as unsigned keeps characters above 127 from being sign-extended, and the
        // multiplication relies on unsigned wrap-around.
        for (unsigned char c : s) h = (h ^ c) * 16777619u;
        return h;
    }

    // z of the centre of rows [first, last] on a piece of `length` centred on 0.
    float RunCenter(const Run& r, float length) const {
        // Row 0 lies at the positive z end. With rows of 2 units on a 10-row piece, length is 20;
        // a run over rows 2 to 4 has edges at 6 and 0, so its centre is 3 and its RunLength is 6.
        const float farEdge = length / 2 - rowLength_ * static_cast<float>(r.first);
        const float nearEdge = length / 2 - rowLength_ * static_cast<float>(r.last + 1);
        return (farEdge + nearEdge) / 2;
    }
    float RunLength(const Run& r) const { return rowLength_ * static_cast<float>(r.last - r.first + 1); }

    // An entry of 0 in the piece's chances is a real value and wins over the fallback; only a
    // missing mark uses the fallback.
    int Chance(const PieceSpec& spec, char kind, int fallback) const {
        auto it = spec.chances.find(kind);
        return it == spec.chances.end() ? fallback : it->second;
    }

    void AddRun(PieceParts& parts, GameObject& contents, GameObject& coins, const PieceSpec& spec,
                const Run& run, float length) {
        // Lanes are 5 units apart, so -1, 0 and 1 become x = -5, 0 and 5.
        const float x = static_cast<float>(run.lane) * 5.0f;
        const float z = RunCenter(run, length);
        const float runLength = RunLength(run);
        switch (run.kind) {
            case 'c':
            case 'o': {
                // Consecutive coins in a lane form one coin row.
                GameObject& row = parts.CoinRow(coins, run.lane);
                parts.Coin(row, {x, run.kind == 'o' ? 5.2f : 1.0f, z}, Chance(spec, run.kind, 100));
                break;
            }
            case 'j': parts.LowBarrier(contents, {x, 0, z}, Chance(spec, 'j', 100)); break;
            case 'r': parts.HighBarrier(contents, {x, 0, z}, Chance(spec, 'r', 100)); break;
            case 'b': parts.Block(contents, {x, 0, z}, Chance(spec, 'b', 100)); break;
            case 'T': parts.Train(contents, {x, 0, z}, runLength, false, Chance(spec, 'T', 100)); break;
            case 'M': parts.Train(contents, {x, 0, z}, runLength, true, Chance(spec, 'M', 100)); break;
            case '/': parts.Ramp(contents, {x, 0, z}, runLength, Chance(spec, '/', 100)); break;
            // Tokens and letters show whenever a mission or challenge is active.
            case 'q':
            case 'w': parts.Item(contents, run.kind, {x, 1.2f, z}, Chance(spec, run.kind, 100)); break;
            case 'A': parts.Balloon(contents, {x, 1.2f, z}, Chance(spec, 'A', 100)); break;
            case 'R': parts.BonusRoadPad(contents, {x, 0.3f, z}, Chance(spec, 'R', 100)); break;
            case 'X': parts.RewardBox(contents, {x, 1.2f, z}, Chance(spec, 'X', 100)); break;
            case 'G': parts.Gate(contents, {x, 0, z}, Chance(spec, 'G', 100)); break;
            case '[':
            // Only the position along the piece is passed on: neither the lane nor a chance
            // affects a tunnel mark.
            case ']': parts.TunnelMark(contents, run.kind == '[', z); break;
            case 'z': parts.SlowBarrier(contents, {x, 0, z}, Chance(spec, 'z', 100)); break;
            case 'W': parts.RideableWall(contents, {x, 0, z}, runLength, Chance(spec, 'W', 100)); break;
            case 'd': break;  // the platforms are part of the split road
            case 'L': parts.SignalLight(contents, {x, 0, z}); break;
            // Marks without a case of their own become items and fall back to the set's
            // itemChance. With itemChance 30 and chances {"k": 80}, k gets 80 and s gets 30. A new
            // mark that is not an item needs its own case above.
            default: parts.Item(contents, run.kind, {x, 1.2f, z}, Chance(spec, run.kind, itemChance_)); break;
        }
    }

    // Held by reference, so the style must outlive the builder.
    const PieceStyle& style_;
    float rowLength_;
    int itemChance_;
};

}  // namespace

std::shared_ptr<PieceSet> PieceSetBuilder::Build(const std::string& label, const std::string& jsonText,
                                                 std::string& error) {
    // Parsing runs without exceptions and accepts comments in the file; bad text comes back as a
    // discarded value, tested next.
    Json doc = Json::parse(jsonText, nullptr, false, true);
    if (doc.is_discarded() || !doc.is_object()) return error = label + ": not valid JSON", nullptr;
    if (!doc.contains("pieces") || !doc["pieces"].is_array())
        return error = label + ": needs a \"pieces\" list", nullptr;
    PieceStyle style;
    if (doc.contains("style") && !ReadStyle(doc["style"], style, error))
        return error = label + ": " + error, nullptr;
    float rowLength = 2.0f;
    int itemChance = 30;
    auto set = std::make_shared<PieceSet>();
    // Set before the optional "name" is read, so a document without one is named by its label.
    set->name = label;
    if (!OptionalPositive(doc, "rowLength", rowLength, error) ||
        !OptionalInt(doc, "itemChance", itemChance, 0, 100, error) ||
        !OptionalString(doc, "name", set->name, error))
        return error = label + ": " + error, nullptr;
    set->file = label;
    // Read before the pieces because ReadSpec needs it to check the marks of each one.
    bool bonusSet = false;
    if (!OptionalBool(doc, "bonus", bonusSet, error)) return error = label + ": " + error, nullptr;
    PieceBuilder builder(style, rowLength, itemChance);
    // The first bad piece fails the whole set, so a caller never receives a partial one. Templates
    // keep the order of the file.
    for (auto& pj : doc["pieces"]) {
        PieceSpec spec;
        if (!ReadSpec(pj, spec, bonusSet, error)) return error = label + ": " + error, nullptr;
        set->templates.push_back(builder.Build(spec));
    }
    return set;
}

void PieceSetBuilder::RegisterLoader() {
    fl::Assets::RegisterLoader<PieceSet>(
        [](const std::string& name, std::string& error) -> std::shared_ptr<PieceSet> {
            std::ifstream in(fl::Assets::Resolve(name));
            if (!in) return error = "cannot open " + name, nullptr;
            // The extra parentheses around the first iterator stop the line from being parsed as a
            // function declaration.
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The asset name serves as the label, so it prefixes errors and becomes the set's file
            // and default name.
            return Build(name, text, error);
        });
}

}  // namespace game

// The shipped pieces read at a glance: every power-up has a model of its own (its parts' shapes
// and sizes differ from every other's and from the coin's), and every obstacle kind has a colour of
// its own tied to its move (no two kinds share their main colour, no train is coloured like one).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameModule.h"
#include "game/items/ItemInformationHolder.h"
#include "game/track/BarrierControllerScript.h"
#include "game/track/PieceSet.h"

namespace game {
namespace {

// A model's outline: each part's mesh and size, in order.
std::string Outline(const fl::GameObject& model) {
    std::string out;
    std::vector<fl::MeshRenderer*> found;
    model.GetComponentsInChildren(found, true);
    for (const fl::MeshRenderer* r : found) {
        const fl::Vec3 s = r->transform().localScale();
        out += std::to_string(reinterpret_cast<uintptr_t>(r->mesh.get()));  // shared per shape
        out += "(" + std::to_string(static_cast<int>(s.x * 10)) + "," +
               std::to_string(static_cast<int>(s.y * 10)) + "," + std::to_string(static_cast<int>(s.z * 10)) +
               ")";
    }
    return out;
}

TEST(ReadableShapesTest, PowerUpsCoinsAndObstaclesEachLookTheirOwn) {
    RegisterGameComponents();
    PieceSetBuilder::RegisterLoader();
    std::string error;
    // One row of every item kind and one of every obstacle kind, built as the shipped sets are and
    // in the shipped city's colours.
    const char* dir = std::getenv("FL_CONTENT_DIR");
    ASSERT_NE(dir, nullptr);
    std::ifstream in(std::string(dir) + "/track/city.json");
    const auto city = nlohmann::json::parse(in);
    nlohmann::json doc = {{"rowLength", 2}, {"itemChance", 100}, {"style", city["style"]}};
    doc["pieces"] = {
        {{"code", "A"}, {"lanes", {"ksm", "ptx", "h?c", "...", "jrb", "...", "T.M", "T.M", "/..", "..."}}}};
    const auto set = PieceSetBuilder::Build("look", doc.dump(), error);
    ASSERT_TRUE(set) << error;
    const fl::GameObject& piece = *set->templates.front();
    std::vector<ItemInformationHolder*> items;
    piece.GetComponentsInChildren(items, true);
    std::map<std::string, TypeItems> outlines;
    for (const ItemInformationHolder* item : items) {
        ASSERT_TRUE(item->meshShow) << static_cast<int>(item->typeItem);
        const std::string outline = Outline(*item->meshShow.Get());
        const auto [it, fresh] = outlines.emplace(outline, item->typeItem);
        EXPECT_TRUE(fresh) << "kind " << static_cast<int>(item->typeItem) << " looks like kind "
                           << static_cast<int>(it->second) << ": " << outline;
    }
    EXPECT_EQ(outlines.size(), 9u) << "eight power-ups and the coin";

    std::map<std::string, std::set<std::string>> colours;  // kind -> its parts' main colour
    std::vector<BarrierControllerScript*> obstacles;
    piece.GetComponentsInChildren(obstacles, true);
    for (const BarrierControllerScript* b : obstacles) {
        std::vector<fl::MeshRenderer*> parts;
        b->gameObject().GetComponentsInChildren(parts, true);
        ASSERT_FALSE(parts.empty());
        const fl::Color c = parts.front()->material.color;  // the body, the first part built
        const std::string kind = b->gameObject().name() == "OncomingTrain" ? "Train" : b->gameObject().name();
        colours[kind].insert(std::to_string(static_cast<int>(c.r * 20)) + "," +
                             std::to_string(static_cast<int>(c.g * 20)) + "," +
                             std::to_string(static_cast<int>(c.b * 20)));
    }
    EXPECT_EQ(colours.size(), 5u);  // low and high barrier, block, train, ramp
    std::map<std::string, std::string> owner;
    for (const auto& [kind, set2] : colours)
        for (const std::string& c : set2) {
            const auto [it, fresh] = owner.emplace(c, kind);
            EXPECT_TRUE(fresh || it->second == kind) << kind << " is coloured like " << it->second;
        }
}

}  // namespace
}  // namespace game

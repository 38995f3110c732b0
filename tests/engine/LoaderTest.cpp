// Prefab and scene files: what loads, and what is refused with which message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestComponents.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Layers.h"

using namespace fl;
using fltest::Linker;
using fltest::Recorder;

namespace {

// Runs content loading against a temporary directory of files each test writes for itself. Build
// goes straight from JSON text to objects, while Write followed by world.LoadSceneNow takes the
// path through scene and prefab files. Both report failure as a message string and success as an
// empty one, so the tests compare strings rather than catch exceptions.
struct LoaderTest : ::testing::Test {
    World world;
    std::filesystem::path dir;
    void SetUp() override {
        fltest::RegisterTestComponents();
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() / ("fl-loader-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "prefabs");
        Assets::SetContentDir(dir);
        Assets::ClearAll();
        // Ties this world to the content loader, so LoadSceneNow finds scenes by name in the
        // directory made above.
        ContentLoader::Install(world);
    }
    void TearDown() override {
        Assets::ClearAll();
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    // The text must be well-formed JSON, since Json::parse throws before the loader is reached;
    // malformed text is tested through a scene file instead. "test.json" is only a label for error
    // messages and no such file is read.
    std::string Build(const std::string& objectsJson, std::vector<std::unique_ptr<GameObject>>& roots) {
        return ContentLoader::Build(Json::parse(objectsJson), "test.json", roots);
    }
};

}  // namespace

// A refers to "B/C" before B appears in the list, and B is inactive, so references have to be
// resolved once all the objects exist and without regard to activity.
TEST_F(LoaderTest, BuildsObjectsWithFieldsAndReferences) {
    std::vector<std::unique_ptr<GameObject>> roots;
    std::string err = Build(R"([
      {"name": "A", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "Linker", "count": 4, "speed": 0.5, "label": "x", "offset": [1, 0, 0],
                       "tint": "#ff8000", "target": {"ref": "B/C"}, "recorder": {"ref": "B/C"},
                       "many": [{"ref": "A"}, null]}]},
      {"name": "B", "active": false, "children": [{"name": "C", "components": [{"type": "Recorder", "tag": "c"}]}]}
    ])", roots);
    ASSERT_EQ(err, "");
    ASSERT_EQ(roots.size(), 2u);
    auto* link = roots[0]->GetComponent<Linker>();
    GameObject* c = roots[1]->FindChild("C");
    EXPECT_EQ(link->count, 4);
    EXPECT_EQ(link->label, "x");
    // The green byte of #ff8000 is 0x80, or 128, and colour channels are held as fractions of 255.
    EXPECT_FLOAT_EQ(link->tint.g, 128.0f / 255.0f);
    EXPECT_EQ(link->target.Get(), c);
    EXPECT_EQ(link->recorder.Get(), c->GetComponent<Recorder>());
    EXPECT_EQ(link->many[0].Get(), roots[0].get());
    // A null in a list of references keeps its place as an empty handle, so later indexes do not
    // shift.
    EXPECT_FALSE(link->many[1]);
    // A yaw of 90 degrees turns the forward axis from +z to +x.
    EXPECT_NEAR(roots[0]->transform().forward().x, 1, 1e-5);
    EXPECT_FALSE(roots[1]->activeSelf());
}

// Each row holds one mistake and a part of the message it must give. A nested object is named by
// its path, as in 'A/B'. Values are not coerced: the string "3" is refused for an integer and two
// numbers are refused for a three-part offset.
TEST_F(LoaderTest, RefusesBadFilesNamingTheObjectAndField) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"([{"name": "A", "components": [{"type": "Nope"}]}])", "object 'A': field 'components': unknown component 'Nope'"},
        {R"([{"name": "A", "components": [{"type": "Linker", "cout": 1}]}])",
         "object 'A': component 'Linker': field 'cout': unknown field"},
        {R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "Linker", "count": "3"}]}]}])",
         "object 'A/B': component 'Linker': field 'count': expected an integer"},
        {R"([{"name": "A", "components": [{"type": "Linker", "target": {"ref": "A/Missing"}}]}])",
         "field 'target': dangling reference 'A/Missing'"},
        {R"([{"name": "A", "components": [{"type": "Linker", "recorder": {"ref": "A"}}]}])",
         "dangling reference 'A' (the object has no such component)"},
        {R"([{"name": "A", "layer": "NoSuchLayer"}])", "object 'A': field 'layer': unknown layer 'NoSuchLayer'"},
        {R"([{"name": "A", "positon": [0, 0, 0]}])", "field 'positon': unknown key of an object"},
        {R"([{"name": "A", "components": [{"type": "Linker", "offset": [1, 2]}]}])", "field 'offset': expected an array"},
    };
    for (const auto& c : cases) {
        std::vector<std::unique_ptr<GameObject>> roots;
        std::string err = Build(c.json, roots);
        EXPECT_NE(err.find(c.expected), std::string::npos) << "got: " << err;
        // rfind with start position 0 can match only at the beginning, so this is a prefix test.
        EXPECT_EQ(err.rfind("test.json", 0), 0u) << "the message starts with the file: " << err;
        EXPECT_TRUE(roots.empty()) << "nothing half-built is handed out";
    }
}

// The instance names a component type the prefab already has, so its fields are laid over that
// component: count goes from 1 to 5, while label, which the instance leaves out, stays "coin".
TEST_F(LoaderTest, PrefabInstancesOverrideThePrefabsFields) {
    Write("prefabs/Coin.json", R"({"name": "Coin", "components": [{"type": "Linker", "count": 1, "label": "coin"}],
                                    "children": [{"name": "Mesh"}]})");
    Write("scenes/Street.json", R"({"settings": {"fog": 1}, "objects": [
        {"name": "Gold", "prefab": "prefabs/Coin.json", "components": [{"type": "Linker", "count": 5}]}]})");
    ASSERT_EQ(world.LoadSceneNow("Street"), "");
    GameObject* gold = world.Find("Gold");
    ASSERT_NE(gold, nullptr);
    auto* link = gold->GetComponent<Linker>();
    EXPECT_EQ(link->count, 5);
    EXPECT_EQ(link->label, "coin");
    EXPECT_NE(gold->FindChild("Mesh"), nullptr);
    std::vector<Linker*> all;
    gold->GetComponents(all);
    // A second Linker here would mean the override was added beside the prefab's component instead
    // of merged into it.
    EXPECT_EQ(all.size(), 1u);
    // The default of 0 differs from the 1 in the file, so lost settings would show.
    EXPECT_EQ(ContentLoader::CurrentSceneSettings().value("fog", 0), 1);
}

// The three bad loads fail at different stages: building the objects, parsing the text and opening
// the file. The old scene may be dropped only after the new one has been built in full, otherwise
// "Keep" would be gone by the end.
TEST_F(LoaderTest, AFailedSceneLoadLeavesTheCurrentSceneStanding) {
    Write("scenes/Good.json", R"({"objects": [{"name": "Keep"}]})");
    Write("scenes/Bad.json", R"({"objects": [{"name": "X", "components": [{"type": "Missing"}]}]})");
    Write("scenes/Broken.json", R"({"objects": [ {"name": )");
    ASSERT_EQ(world.LoadSceneNow("Good"), "");
    EXPECT_NE(world.LoadSceneNow("Bad").find("unknown component 'Missing'"), std::string::npos);
    EXPECT_NE(world.LoadSceneNow("Broken").find("not valid JSON"), std::string::npos);
    EXPECT_NE(world.LoadSceneNow("Absent").find("cannot open"), std::string::npos);
    EXPECT_NE(world.Find("Keep"), nullptr);
    EXPECT_EQ(world.activeSceneName(), "Good");
}

// Clip and controller files: what is read, what is refused, and properties other modules add.
#include "AnimFixture.h"

#include <filesystem>

#include "engine/anim/AnimProperty.h"

using namespace fl;
using namespace fl::test;

namespace {

// Has no Visit: a clip reaches the colour through a setter registered with AnimProperty, not
// through a field name.
struct Tint : Component {
    Color color;
};

}  // namespace

TEST(ClipFileTest, ReadsLengthWrapSpeedTracksAndEvents) {
    // Leaves out the name and the length to show where they come from instead, and lists the later
    // event first to show the sorting.
    auto clip = Clip(R"({"wrap": "loop", "speed": 2, "tracks": [
        {"path": "A", "property": "position", "keys": [[0, [0, 0, 0]], [0.75, [1, 2, 3]]]},
        {"component": "Tint", "property": "color", "interpolation": "smooth", "keys": [[0, "#ff000080"]]}],
        "events": [{"time": 0.5, "function": "B", "arg": "x"}, {"time": 0.1, "function": "A", "arg": 1.5}]})");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "test") << "named after its file";
    EXPECT_FLOAT_EQ(clip->length, 0.75f) << "the last key when no length is given";
    EXPECT_EQ(clip->wrapMode, WrapMode::Loop);
    EXPECT_FLOAT_EQ(clip->speed, 2);
    // A colour written as hex becomes four values, alpha last: 80 in hex is 128, so the alpha is
    // 128 / 255, about 0.502.
    EXPECT_EQ(clip->tracks[1].size, 4);
    EXPECT_NEAR(clip->tracks[1].keys[0].value[3], 128 / 255.0f, 1e-6);
    // Stops here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(clip->events.size(), 2u);
    EXPECT_EQ(clip->events[0].function, "A") << "calls are sorted by time";
    // The argument keeps the type it had in the JSON, a number as float and a text as string.
    // std::get throws when the other type is held.
    EXPECT_EQ(std::get<float>(clip->events[0].arg), 1.5f);
    EXPECT_EQ(std::get<std::string>(clip->events[1].arg), "x");
    float v[4];
    // Half of 0.75 s, so y is halfway from 0 to 2.
    clip->tracks[0].Sample(0.375f, v);
    EXPECT_FLOAT_EQ(v[1], 1);
    clip->tracks[0].Sample(9, v);
    EXPECT_FLOAT_EQ(v[2], 3) << "clamped after the last key";
}

TEST(ClipFileTest, RefusesBadClipsWithThePlace) {
    struct Case {
        const char* text;
        // A part of the expected message, so the rest of the wording may change without breaking
        // the test.
        const char* message;
    };
    // Each text is valid JSON, so the refusal has to come from ParseClip. The looping clip has
    // neither a length nor keys to take one from, so its length would be 0.
    const Case cases[] = {
        {R"({"lenght": 1})", "unknown field 'lenght'"},
        {R"({"wrap": "pingpong"})", "'wrap' must be"},
        {R"({"wrap": "loop"})", "needs a length above 0"},
        {R"({"tracks": [{"property": "position", "keys": [[0, 1]]}]})", "takes 3 value(s)"},
        {R"({"tracks": [{"property": "colour", "keys": [[0, 1]]}]})", "no built-in property 'colour'"},
        {R"({"tracks": [{"property": "scale.y", "keys": [[1, 1], [0, 2]]}]})", "keys must be in time order"},
        {R"({"tracks": [{"property": "scale.y", "keys": [[0, 1], [1, [1, 2]]]}]})", "same number of values"},
        {R"({"tracks": [{"property": "scale.y", "keys": []}]})", "non-empty list"},
        {R"({"events": [{"time": 1}]})", "'function'"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = ClipFile::ParseClip(nlohmann::json::parse(c.text), "bad.json", error);
        EXPECT_FALSE(clip) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
        // rfind with position 0 can match at the very start alone, so this checks that the message
        // begins with the file's name.
        EXPECT_EQ(error.rfind("bad.json", 0), 0u) << error;
    }
}

TEST(ClipFileTest, RefusesBadControllers) {
    ClipFile::RegisterLoaders();  // state clips given by path load through the asset registry
    struct Case {
        const char* text;
        const char* message;
    };
    // The last case passes the controller's own checks and fails on the clip it names, so the
    // loader's error must come through ParseController. A transition from "any" is refused without
    // a trigger, as nothing else would say when to take it.
    const Case cases[] = {
        {R"({"states": []})", "non-empty list"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "name used twice"},
        {R"({"states": [{"name": "A"}], "default": "B"})", "'default' must name"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "C", "trigger": "T"}]})",
         "does not have"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A"}]})", "needs a 'trigger'"},
        {R"({"states": [{"name": "A", "clip": "anim/none.json"}]})", "cannot open"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto controller =
            ClipFile::ParseController(nlohmann::json::parse(c.text), "bad.controller.json", error);
        EXPECT_FALSE(controller) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
}

// A suite of its own because these tests need a world: GoogleTest does not let one suite mix TEST
// with TEST_F, and ClipFileTest uses TEST.
struct PropertyTest : AnimFixture {};

TEST_F(PropertyTest, ModulesRegisterTheirOwnProperties) {
    RegisterComponent<Tint>("Tint");
    // The 1 is the number of values in a key of this property, and the setter reads just v[0].
    AnimProperty::Register<Tint>("Tint", "color.a", 1, [](Tint& t, const float* v) { t.color.a = v[0]; });
    GameObject* root = world.CreateGameObject("Panel");
    GameObject* icon = world.CreateGameObject("Icon", root);
    auto* tint = icon->AddComponent<Tint>();
    auto* anim = root->AddComponent<Animation>();
    // Nobody registers "color.b", yet the clip loads. A track that names a component is not
    // refused for an unknown property, unlike the misspelt built-in one in
    // RefusesBadClipsWithThePlace.
    anim->AddClip(Clip(R"({"name": "Fade", "length": 1, "tracks": [
        {"path": "Icon", "component": "Tint", "property": "color.a", "keys": [[0, 1], [1, 0]]},
        {"path": "Icon", "component": "Tint", "property": "color.b", "keys": [[0, 0]]}]})"));
    anim->Play("Fade");
    // 0.5 s, where alpha is halfway from 1 to 0. The key for blue asks for 0, so a blue still at 1
    // shows that nothing wrote it.
    Run(8, 1.0 / 16);
    EXPECT_FLOAT_EQ(tint->color.a, 0.5f);
    EXPECT_FLOAT_EQ(tint->color.b, 1) << "a property nobody registered is left alone";
}

TEST(ClipFileTest, EveryShippedClipAndControllerLoads) {
    // Load gets names relative to the content folder, so this must be the same folder that the
    // names below are made relative to.
    Assets::SetContentDir(Assets::DefaultContentDir());
    ClipFile::RegisterLoaders();
    int files = 0;
    for (auto& entry : std::filesystem::recursive_directory_iterator(Assets::DefaultContentDir() / "anim")) {
        if (entry.path().extension() != ".json") continue;
        const std::string name =
            std::filesystem::relative(entry.path(), Assets::DefaultContentDir()).string();
        std::string error;
        // extension() gives ".json" for both kinds of file, so the longer ending decides which
        // type to load. Asking for the wrong type would test the wrong parser.
        const bool controller = name.ends_with(".controller.json");
        const bool ok = controller ? Assets::Load<AnimatorController>(name, &error) != nullptr
                                   : Assets::Load<AnimationClip>(name, &error) != nullptr;
        EXPECT_TRUE(ok) << error;
        ++files;
    }
    // Without this floor an empty folder would pass, as the loop would have checked nothing.
    EXPECT_GE(files, 8);
}

namespace {

// Receives the call of the shipped countdown clip; the name given in Visit must match the one in
// that clip.
struct Countdown : Component {
    int steps = 0;
    void UpdateValueCount() { ++steps; }
    template <class V>
    void Visit(V& v) {
        v.Method("UpdateValueCount", &Countdown::UpdateValueCount);
    }
};

}  // namespace

TEST_F(PropertyTest, TheCountdownStepCountsSecondsWhileGameTimeIsStopped) {
    RegisterComponent<Countdown>("TestCountdown");
    Assets::SetContentDir(Assets::DefaultContentDir());
    GameObject* effect = world.CreateGameObject("Count");
    auto* count = effect->AddComponent<Countdown>();
    auto* anim = effect->AddComponent<Animation>();
    anim->unscaledTime = true;
    // The player knows the clip by the name inside it, "CountStep", and not by its file name.
    anim->AddClip(Assets::Load<AnimationClip>("anim/ui/count_step.json"));
    Time::SetTimeScale(0);
    ASSERT_TRUE(anim->Play("CountStep"));
    // 3 s by the unscaled clock. The clip has to repeat and call once a second to reach 3 steps
    // while game time stands still.
    Run(48, 1.0 / 16);
    EXPECT_EQ(count->steps, 3);
}

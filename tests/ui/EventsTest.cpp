// Pointer events: the topmost raycast target gets the press, disabled buttons swallow it, a touch
// area under the buttons only sees presses no button took, and bound operations get their arguments.
#include "engine/content/ContentLoader.h"
#include "engine/content/Registration.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchArea.h"
#include "tests/support/UnreceivedCalls.h"
#include "tests/ui/UiFixture.h"

namespace fl {
namespace {

using testing::RectSpec;

// Records the operations the UI calls on it by name.
class Recorder : public Component {
  public:
    std::vector<std::string> calls;
    void Clicked() { calls.push_back("Clicked"); }
    void TakeInt(int v) { calls.push_back("int " + std::to_string(v)); }
    void TakeString(const std::string& v) { calls.push_back("string " + v); }
    void InputButtonDown() { calls.push_back("down"); }
    void InputButtonStay() { calls.push_back("stay"); }
    void InputButtonUp() { calls.push_back("up"); }
    template <class V>
    void Visit(V& v) {
        v.Method("Clicked", &Recorder::Clicked);
        v.Method("TakeInt", &Recorder::TakeInt);
        v.Method("TakeString", &Recorder::TakeString);
        v.Method("InputButtonDown", &Recorder::InputButtonDown);
        v.Method("InputButtonStay", &Recorder::InputButtonStay);
        v.Method("InputButtonUp", &Recorder::InputButtonUp);
    }
};

class OtherRecorder : public Component {
  public:
    int clicks = 0;
    void Clicked() { ++clicks; }
    template <class V>
    void Visit(V& v) {
        v.Method("Clicked", &OtherRecorder::Clicked);
    }
};

class EventsTest : public testing::UiFixture {
  protected:
    GameObject* target = nullptr;
    Recorder* recorder = nullptr;

    void SetUp() override {
        UiFixture::SetUp();
        RegisterComponent<Recorder>("Recorder");
        target = world.CreateGameObject("Target");
        recorder = target->AddComponent<Recorder>();
    }
    ui::Button* MakeButton(const char* name, const RectSpec& spec, const char* method = "Clicked") {
        GameObject* o = Panel(name, nullptr, spec);
        auto* b = o->AddComponent<ui::Button>();
        ui::UiCall call;
        call.target = target;
        call.method = method;
        b->onClick.push_back(call);
        return b;
    }
    std::vector<std::string> Calls() {
        auto out = recorder->calls;
        recorder->calls.clear();
        return out;
    }
};

using CallList = std::vector<std::string>;

TEST_F(EventsTest, ClickOnOverlappedButtonsGoesToTheTopOne) {
    ui::Button* below = MakeButton("Below", {{0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {-50, 0}}, "TakeString");
    below->onClick[0].argument = ui::UiCallArgument::String;
    below->onClick[0].stringArgument = "below";
    ui::Button* above = MakeButton("Above", {{0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {50, 0}}, "TakeString");
    above->onClick[0].argument = ui::UiCallArgument::String;
    above->onClick[0].stringArgument = "above";
    Frame();
    Tap({240, 400});  // where both overlap: the later sibling draws on top
    EXPECT_EQ(Calls(), (CallList{"string above"}));
    Tap({150, 400});  // only the lower one is here
    EXPECT_EQ(Calls(), (CallList{"string below"}));
    // Reordering the hierarchy reorders the stack.
    below->gameObject().transform().SetParent(nullptr);
    below->gameObject().transform().SetParent(&canvas->transform());
    Tap({240, 400});
    EXPECT_EQ(Calls(), (CallList{"string below"}));
}

TEST_F(EventsTest, DisabledButtonDoesNotFireAndBlocksWhatIsUnder) {
    ui::Button* under = MakeButton("Under", {{0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300}});
    ui::Button* top = MakeButton("Top", {{0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}}, "TakeInt");
    top->onClick[0].argument = ui::UiCallArgument::Int;
    top->onClick[0].intArgument = 7;
    top->interactable = false;
    Frame();
    Tap({240, 400});
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(top->gameObject().GetComponent<ui::Image>()->tint(), top->disabledColor);
    top->Click();  // code cannot fire it either
    EXPECT_TRUE(Calls().empty());
    top->interactable = true;
    Tap({240, 400});
    EXPECT_EQ(Calls(), (CallList{"int 7"}));
    (void)under;
}

TEST_F(EventsTest, ClickNeedsPressAndReleaseOnTheButton) {
    ui::Button* button = MakeButton("Button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}});
    Frame();
    Press({240, 400});
    EXPECT_TRUE(button->pressed());
    Release({20, 20});
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(button->pressed());
    Press({20, 20});
    Release({240, 400});
    EXPECT_TRUE(Calls().empty());
    // A child graphic (the caption) passes the click to its button; one that is no raycast
    // target is looked through.
    GameObject* caption = Panel("Caption", &button->gameObject(), {{0, 0}, {1, 1}, {0, 0}});
    Tap({240, 400});
    EXPECT_EQ(Calls(), (CallList{"Clicked"}));
    caption->GetComponent<ui::Image>()->raycastTarget = false;
    button->gameObject().GetComponent<ui::Image>()->raycastTarget = false;
    Tap({240, 400});
    EXPECT_TRUE(Calls().empty());
}

TEST_F(EventsTest, TouchAreaUnderTheButtonsGetsOnlyTheOtherPresses) {
    GameObject* area = Panel("TouchArea", nullptr, {{0, 0}, {1, 1}, {0, 0}});
    area->GetComponent<ui::Image>()->color.a = 0;  // invisible, still a raycast target
    auto* touch = area->AddComponent<ui::TouchArea>();
    for (auto [list, method] : {std::pair{&touch->onPointerDown, "InputButtonDown"},
                                {&touch->onPointerStay, "InputButtonStay"},
                                {&touch->onPointerUp, "InputButtonUp"}}) {
        ui::UiCall call;
        call.target = target;
        call.method = method;
        list->push_back(call);
    }
    MakeButton("Pause", {{1, 1}, {1, 1}, {80, 80}, {-40, -40}});
    Frame();
    // On the button: the UI takes the press and the swipe input never hears of it.
    Press({440, 760});
    EXPECT_TRUE(ui->IsPointerConsumed(0));
    EXPECT_TRUE(ui::UiSystem::PointerConsumed(0));
    Release({440, 760});
    EXPECT_TRUE(ui->IsPointerConsumed(0));  // still answered on the release frame
    EXPECT_EQ(Calls(), (CallList{"Clicked"}));
    // Elsewhere: press, a stay every frame while held, release.
    Press({100, 100});
    EXPECT_FALSE(ui->IsPointerConsumed(0));
    MoveTo({100, 180});
    Frame();
    Release({100, 180});
    EXPECT_EQ(Calls(), (CallList{"down", "stay", "stay", "stay", "up"}));
    // A second finger on the button while the first swipes.
    Press({100, 100}, 0);
    Press({440, 760}, 1);
    EXPECT_FALSE(ui->IsPointerConsumed(0));
    EXPECT_TRUE(ui->IsPointerConsumed(1));
}

TEST_F(EventsTest, CallsGoToEveryComponentWithTheOperationOrOnlyTheNamedOne) {
    ui::Button* button = MakeButton("Button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}});
    auto* other = target->AddComponent<OtherRecorder>();
    Frame();
    Tap({240, 400});
    EXPECT_EQ(Calls(), (CallList{"Clicked"}));
    EXPECT_EQ(other->clicks, 1);
    button->onClick[0].component = "Recorder";
    Tap({240, 400});
    EXPECT_EQ(Calls(), (CallList{"Clicked"}));
    EXPECT_EQ(other->clicks, 1);
    button->onClick[0].component = "NoSuchComponent";
    test::AllowUnreceivedCalls unreceived;
    Tap({240, 400});
    EXPECT_EQ(unreceived.messages.size(), 1u) << "a click nobody takes is reported";
    EXPECT_TRUE(Calls().empty());
    EXPECT_NE(button->onClick[0].Check().find("NoSuchComponent"), std::string::npos);
    // Code-side listeners fire with the bound calls.
    int listened = 0;
    button->AddListener([&] { ++listened; });
    Tap({240, 400});
    EXPECT_EQ(listened, 1);
}

// A list built from a template row (the language list): each copy's button calls its own row.
TEST_F(EventsTest, CopiedRowsCallTheirOwnCopy) {
    ui::Button* button = MakeButton("Row", {{0.5f, 0.5f}, {0.5f, 0.5f}, {200, 50}, {0, 100}}, "TakeInt");
    GameObject* row = &button->gameObject();
    auto* own = row->AddComponent<Recorder>();
    button->onClick[0].target = row;
    button->onClick[0].argument = ui::UiCallArgument::Int;
    button->onClick[0].intArgument = 0;
    GameObject* copy = world.Instantiate(*row, canvas);
    auto* copied = copy->GetComponent<ui::Button>();
    ASSERT_EQ(copied->onClick.size(), 1u);
    EXPECT_EQ(copied->onClick[0].target.Get(), copy);
    copied->onClick[0].intArgument = 1;
    Rect(copy).anchoredPosition = {0, -100};
    Frame();
    Tap({240, 300});
    EXPECT_EQ(copy->GetComponent<Recorder>()->calls, (CallList{"int 1"}));
    EXPECT_TRUE(own->calls.empty());
    Tap({240, 500});
    EXPECT_EQ(own->calls, (CallList{"int 0"}));
}

// A dialog written as a scene file: fields, assets and bound calls load, and the button works.
TEST_F(EventsTest, DialogLoadsFromAFile) {
    const Json scene = Json::parse(R"([
      {"name": "Dialog", "components": [{"type": "Canvas", "referenceResolution": [480, 800]}],
       "children": [
         {"name": "Listener", "components": [{"type": "Recorder"}]},
         {"name": "Close", "components": [
            {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [80, 60],
             "anchoredPosition": [-50, -40]},
            {"type": "Image", "sprite": "ui/atlas.json#button_red", "imageType": 1},
            {"type": "Button", "onClick": [
               {"target": {"ref": "Dialog/Listener"}, "method": "TakeString", "argument": 4, "stringArgument": "close"}]}],
          "children": [
            {"name": "Caption", "components": [
               {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
               {"type": "Text", "text": "<color=orange>X</color>", "font": "fonts/latin-bold.json", "fontSize": 30,
                "alignment": 4, "raycastTarget": false}]}]}]}
    ])");
    std::vector<std::unique_ptr<GameObject>> roots;
    ASSERT_EQ(ContentLoader::Build(scene, "dialog.json", roots), "");
    GameObject* dialog = world.Adopt(std::move(roots[0]));
    auto* image = dialog->FindChild("Close")->GetComponent<ui::Image>();
    EXPECT_EQ(image->type, ui::ImageType::Sliced);
    ASSERT_TRUE(image->sprite);
    auto* caption = dialog->FindChild("Close/Caption")->GetComponent<ui::Text>();
    EXPECT_EQ(caption->alignment, TextAnchor::MiddleCenter);
    Frame();
    EXPECT_EQ(caption->quadClusters().size(), 1u);
    Tap({480 - 50, 800 - 40});
    EXPECT_EQ(dialog->FindChild("Listener")->GetComponent<Recorder>()->calls, (CallList{"string close"}));
    // A misspelt field is refused with its place named.
    Json bad = scene;
    bad[0]["children"][1]["components"][1]["fillAmout"] = 0.5;
    roots.clear();
    const std::string error = ContentLoader::Build(bad, "dialog.json", roots);
    EXPECT_NE(error.find("fillAmout"), std::string::npos) << error;
    // A button bound to an operation its target lacks, or with an argument the operation does not
    // take, is refused at load with the file, the button's path and the name.
    for (const char* method : {"TakeStrin", "TakeInt"}) {
        Json unbound = scene;
        unbound[0]["children"][1]["components"][2]["onClick"][0]["method"] = method;
        roots.clear();
        const std::string why = ContentLoader::Build(unbound, "dialog.json", roots);
        EXPECT_TRUE(roots.empty());
        for (const std::string& part : std::vector<std::string>{"dialog.json", "Dialog/Close", "onClick[0]", method})
            EXPECT_NE(why.find(part), std::string::npos) << part << " in: " << why;
    }
}

// A script taps a control by its name, as a finger would, and fails when no such control shows.
TEST_F(EventsTest, AScriptTapsAVisibleControlByName) {
    MakeButton("Play", {{0.5f, 0.5f}, {0.5f, 0.5f}, {100, 60}, {120, -200}});
    ui::Button* hidden = MakeButton("Shop", {{0.5f, 0.5f}, {0.5f, 0.5f}, {100, 60}});
    hidden->gameObject().SetActive(false);
    Frame();
    std::string error;
    auto script = InputScript::Parse("tap @Canvas/Play\ntap @Shop\n", "taps.txt", error);
    ASSERT_TRUE(script) << error;
    for (int i = 0; i < 6 && script->status() == InputScript::Status::Running; ++i) {
        script->Advance(i / 60.0);
        Frame();
    }
    EXPECT_EQ(Calls(), (CallList{"Clicked"})) << "the visible button was pressed at its centre";
    EXPECT_EQ(script->status(), InputScript::Status::Failed) << "a hidden control cannot be tapped";
    EXPECT_NE(script->error().find("taps.txt:2: tap @Shop"), std::string::npos) << script->error();
    Application::ClearQuitRequest();
}

TEST_F(EventsTest, CheckNamesWhatIsWrongWithACall) {
    ui::UiCall call;
    call.method = "Clicked";
    EXPECT_NE(call.Check().find("not set"), std::string::npos);
    call.target = target;
    EXPECT_EQ(call.Check(), "");
    call.method = "Missing";
    EXPECT_NE(call.Check().find("Missing"), std::string::npos);
    EXPECT_FALSE(call.Invoke());
}

}  // namespace
}  // namespace fl

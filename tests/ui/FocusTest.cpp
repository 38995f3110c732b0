// Keyboard focus: moves go to the nearest control a finger could tap in that direction, a press
// clicks it, controls under a dialog's shade are out of reach, a slider takes left and right as
// steps; canvases that must fit show the whole reference screen in portrait and landscape; right-
// to-left text mirrors its alignment; a script's tap names exactly one tappable control.
#include "engine/input/InputScript.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/ui/UiFixture.h"

namespace fl {
namespace {

using testing::RectSpec;

// Drives keyboard focus, canvas scaling, text mirroring and script taps, and checks what the
// player would end up with. Buttons made by the fixture write their name into a shared click log,
// so focus and clicks are both compared by name. A focus test places its controls, runs a frame
// before the first move, and then reads the state after each move. The canvas and text tests need
// no world and work on bare components.
struct FocusTest : testing::UiFixture {
    std::vector<std::string> clicked;
    // The position is an offset from the parent's centre, with y up. The listener holds its own
    // copy of the name because it runs after this call has returned.
    ui::Button* MakeButton(const char* name, Vec2 position, GameObject* parent = nullptr) {
        GameObject* o = Panel(name, parent, {{0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, position});
        o->GetComponent<ui::Image>()->raycastTarget = true;
        auto* b = o->AddComponent<ui::Button>();
        b->AddListener([this, n = std::string(name)] { clicked.push_back(n); });
        return b;
    }
    // An empty string stands for no focus, so a failed comparison prints a name instead of
    // following a null pointer.
    std::string Focused() const {
        const ui::PointerHandler* f = ui->focus().focused();
        return f ? f->gameObject().name() : "";
    }
    void Move(ui::FocusDirection d) {
        ui->MoveFocus(d);
        Frame();
    }
};

TEST_F(FocusTest, MovesGoToTheNearestReachableControlAndAPressClicksIt) {
    //        Top
    //  Left  Mid  Right
    //        Low
    MakeButton("Top", {0, 200});
    MakeButton("Left", {-150, 0});
    ui::Button* mid = MakeButton("Mid", {0, 0});
    MakeButton("Right", {150, 10});
    MakeButton("Low", {0, -200});
    // Off lies halfway between Mid and Low, so a search that did not skip it would stop at y -100
    // and never reach Low at y -200. Area plays the same part below Low.
    MakeButton("Off", {0, -100})->interactable = false;
    MakeButton("Area", {0, -300})->navigable = false;
    Frame();
    using D = ui::FocusDirection;
    Move(D::Down);
    EXPECT_EQ(Focused(), "Top") << "with nothing focused the focus starts at the top";
    // Each step starts where the previous one ended, so the order matters. A step with nothing
    // further in its direction keeps the focus, as the second Left and second Down show. Right
    // sits 10 units above the row and must still count as sideways. The walk ends on Mid, which
    // the checks after the loop rely on.
    const struct {
        D direction;
        const char* to;
    } steps[] = {{D::Down, "Mid"},  {D::Left, "Left"},   {D::Left, "Left"},
                 {D::Right, "Mid"}, {D::Right, "Right"}, {D::Left, "Mid"},
                 {D::Down, "Low"},  {D::Down, "Low"},    {D::Up, "Mid"}};
    for (const auto& s : steps) {
        Move(s.direction);
        EXPECT_EQ(Focused(), s.to) << "controls that cannot be pressed or are not navigable are skipped";
    }
    EXPECT_EQ(mid->focused, true);
    Frame();
    EXPECT_EQ(mid->gameObject().GetComponent<ui::Image>()->tint(), mid->focusedColor) << "the focus shows";
    // The click reaches the listener inside this call: the log is read with no frame in between.
    EXPECT_TRUE(ui->PressFocused());
    EXPECT_EQ(clicked, std::vector<std::string>{"Mid"});
    Move(D::Up);
    EXPECT_FALSE(mid->focused);
    Frame();
    EXPECT_EQ(mid->gameObject().GetComponent<ui::Image>()->tint(), mid->normalColor);
}

TEST_F(FocusTest, ADialogsShadeKeepsTheFocusInsideTheDialog) {
    MakeButton("Menu", {0, 200});
    Frame();
    ui->MoveFocus(ui::FocusDirection::Down);
    ASSERT_EQ(Focused(), "Menu");
    GameObject* dialog = world.CreateGameObject("Dialog");
    dialog->AddComponent<ui::RectTransform>();
    dialog->AddComponent<ui::Canvas>()->sortingOrder = 10;
    // Anchors from 0 to 1 with no extra size stretch the shade over the whole canvas, so it covers
    // Menu.
    GameObject* shade = Panel("Shade", dialog, {{0, 0}, {1, 1}, {0, 0}, {0, 0}});
    shade->GetComponent<ui::Image>()->raycastTarget = true;
    MakeButton("Close", {0, -100}, dialog);
    Frame();
    // By direction alone, Up from Menu at y 200 could not lead to Close at y -100. Since Menu is
    // now covered, the focus has to start again among the reachable controls. Left and Down then
    // find nothing else and stay.
    for (auto d : {ui::FocusDirection::Up, ui::FocusDirection::Left, ui::FocusDirection::Down}) {
        Move(d);
        EXPECT_EQ(Focused(), "Close");
    }
    EXPECT_TRUE(ui->PressFocused());
    dialog->SetActive(false);
    Frame();
    EXPECT_FALSE(ui->PressFocused()) << "the closed dialog's button is not pressed again";
    Move(ui::FocusDirection::Down);
    EXPECT_EQ(Focused(), "Menu");
    EXPECT_EQ(clicked, std::vector<std::string>{"Close"});
}

TEST_F(FocusTest, AFocusedSliderTakesLeftAndRightAsSteps) {
    GameObject* o = Panel("Slider", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {200, 40}, {0, 0}});
    o->GetComponent<ui::Image>()->raycastTarget = true;
    auto* slider = o->AddComponent<ui::Slider>();
    // Starting at 0.5 leaves room both ways: one step right gives 0.55, then two steps left give
    // 0.45.
    slider->SetValue(0.5f);
    MakeButton("Below", {0, -150});
    Frame();
    ui->MoveFocus(ui::FocusDirection::Down);
    ASSERT_EQ(Focused(), "Slider");
    Move(ui::FocusDirection::Right);
    EXPECT_FLOAT_EQ(slider->value(), 0.55f);
    Move(ui::FocusDirection::Left);
    Move(ui::FocusDirection::Left);
    EXPECT_FLOAT_EQ(slider->value(), 0.45f);
    EXPECT_EQ(Focused(), "Slider");
    Move(ui::FocusDirection::Down);
    EXPECT_EQ(Focused(), "Below") << "up and down leave the slider";
}

TEST(CanvasExpandTest, TheWholeReferenceScreenFitsInPortraitAndLandscape) {
    ui::Canvas canvas;
    canvas.expand = true;
    for (Vec2 window : {Vec2{480, 800}, Vec2{540, 960}, Vec2{1280, 720}, Vec2{800, 480}, Vec2{2560, 1080},
                        Vec2{300, 900}}) {
        SCOPED_TRACE(std::to_string(window.x) + "x" + std::to_string(window.y));
        // With expand the tighter axis sets the scale. For 1280 x 720 that is the smaller of
        // 1280/480 and 720/800, so 0.9, which shows about 1422 x 800 units; 300 x 900 gives 0.625
        // and shows 480 x 1440.
        const float scale = canvas.ScaleFor(window);
        const Vec2 shown = window / scale;
        EXPECT_GE(shown.x + 1e-3f, 480.0f);
        EXPECT_GE(shown.y + 1e-3f, 800.0f);
        // The two checks above would also pass with a far too small scale; this one demands the
        // largest that still fits.
        EXPECT_TRUE(std::abs(shown.x - 480) < 1e-3f || std::abs(shown.y - 800) < 1e-3f)
            << "one axis fits exactly";
    }
    canvas.expand = false;
    // Any scale above 0.9 shows fewer than 800 units of a 720 high window. An even blend of the
    // two ratios is about 1.55 and leaves only about 465.
    EXPECT_LT(Vec2(1280, 720).y / canvas.ScaleFor({1280, 720}), 800.0f)
        << "the blend clips a landscape window";
}

TEST(RightToLeftTextTest, TheHorizontalAlignmentIsMirroredAndTheVerticalKept) {
    using A = TextAnchor;
    const struct {
        A given, mirrored;
    } cases[] = {{A::UpperLeft, A::UpperRight},      {A::UpperCenter, A::UpperCenter},
                 {A::UpperRight, A::UpperLeft},      {A::MiddleLeft, A::MiddleRight},
                 {A::MiddleCenter, A::MiddleCenter}, {A::LowerRight, A::LowerLeft}};
    for (const auto& c : cases) {
        ui::Text text;
        text.alignment = c.given;
        EXPECT_EQ(text.effectiveAlignment(), c.given);
        text.rightToLeft = true;
        EXPECT_EQ(text.effectiveAlignment(), c.mirrored);
        EXPECT_EQ(text.alignment, c.given) << "the designed alignment stays for the next language";
    }
}

// A script's tap goes to the one control of that name a finger could reach; none (covered by a
// dialog) or several fail the script and say which.
TEST_F(FocusTest, AScriptTapNamesExactlyOneReachableControl) {
    MakeButton("Play", {0, 200});
    // Two holders each get a child called Same, so the bare name is ambiguous while the path
    // A/Same is not.
    GameObject* a = Element("A", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {200, 60}, {0, 0}});
    GameObject* b = Element("B", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {200, 60}, {0, -100}});
    MakeButton("Same", {0, 0}, a);
    MakeButton("Same", {0, 0}, b);
    GameObject* dialog = world.CreateGameObject("Dialog");
    dialog->AddComponent<ui::RectTransform>();
    dialog->AddComponent<ui::Canvas>()->sortingOrder = 10;
    // Hung from the top edge, the cover lies over Play but ends above both Same buttons, so only
    // Play is blocked.
    Panel("Cover", dialog, {{0.5f, 1}, {0.5f, 1}, {300, 300}, {0, -150}})
        ->GetComponent<ui::Image>()
        ->raycastTarget = true;
    Frame();
    struct Case {
        const char* line;
        const char* said;  // null: taps
    };
    for (const Case& c : {Case{"tap @A/Same", nullptr}, Case{"tap @Same", "2 UI objects of that name"},
                          Case{"tap @Play", "no UI object of that name a finger could tap"}}) {
        SCOPED_TRACE(c.line);
        clicked.clear();
        std::string error;
        auto script = InputScript::Parse(std::string(c.line) + "\n", "taps.txt", error);
        ASSERT_TRUE(script) << error;
        // Each step moves the script's clock by 1/60 s and then runs a frame. The cap of six ends
        // the loop even if the script stays Running, so the tapping case only asks that it has not
        // failed.
        for (int i = 0; i < 6 && script->status() == InputScript::Status::Running; ++i) {
            script->Advance(i / 60.0);
            Frame();
        }
        if (!c.said) {
            EXPECT_EQ(clicked, std::vector<std::string>{"Same"});
            EXPECT_NE(script->status(), InputScript::Status::Failed) << script->error();
        } else {
            EXPECT_TRUE(clicked.empty());
            EXPECT_EQ(script->status(), InputScript::Status::Failed);
            EXPECT_NE(script->error().find(c.said), std::string::npos) << script->error();
            // Dropping the four characters of "tap " leaves the target, such as @Same, which the
            // message has to contain.
            EXPECT_NE(script->error().find(std::string(c.line).substr(4)), std::string::npos)
                << script->error();
        }
        // Keeps a quit request raised while one script ran from carrying over into the next case
        // or test.
        Application::ClearQuitRequest();
    }
}

}  // namespace
}  // namespace fl

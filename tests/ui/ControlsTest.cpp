// Slider, input field and scroll view driven by pointer input and typing.
#include "engine/content/Registration.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiFixture.h"

namespace fl {
namespace {

class Listener : public Component {
  public:
    std::vector<float> values;
    std::vector<std::string> texts, ended;
    int clicks = 0;
    void SliderSensitivity(float v) { values.push_back(v); }
    void NameChanged(const std::string& s) { texts.push_back(s); }
    void NameDone(const std::string& s) { ended.push_back(s); }
    void Clicked() { ++clicks; }
    template <class V>
    void Visit(V& v) {
        v.Method("SliderSensitivity", &Listener::SliderSensitivity);
        v.Method("NameChanged", &Listener::NameChanged);
        v.Method("NameDone", &Listener::NameDone);
        v.Method("Clicked", &Listener::Clicked);
    }
};

class ControlsTest : public testing::UiFixture {
  protected:
    Listener* listener = nullptr;
    void SetUp() override {
        UiFixture::SetUp();
        listener = world.CreateGameObject("Listener")->AddComponent<Listener>();
    }
    ui::UiCall Call(const char* method, ui::UiCallArgument argument = ui::UiCallArgument::Dynamic) {
        ui::UiCall c;
        c.target = &listener->gameObject();
        c.method = method;
        c.argument = argument;
        return c;
    }
};

TEST_F(ControlsTest, SliderFollowsThePointerAndReportsItsValue) {
    // A 200-wide track centred on screen (x 140..340), a fill area and a handle.
    GameObject* root = Panel("Slider", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {200, 20}});
    GameObject* fill = Panel("Fill", root, {{0, 0}, {0, 1}, {0, 0}});
    GameObject* area = Element("HandleArea", root, {{0, 0}, {1, 1}, {0, 0}});
    GameObject* handle = Panel("Handle", area, {{0, 0}, {0, 1}, {20, 0}});
    auto* slider = root->AddComponent<ui::Slider>();
    slider->fillRect = &Rect(fill);
    slider->handleRect = &Rect(handle);
    slider->onValueChanged.push_back(Call("SliderSensitivity"));
    slider->SetValueWithoutNotify(0.6f);
    Frame();
    EXPECT_FLOAT_EQ(Rect(fill).anchorMax.x, 0.6f);
    Press({290, 400});  // three quarters along
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    MoveTo({180, 405});
    EXPECT_NEAR(slider->value(), 0.2f, 1e-4f);
    Release({180, 405});
    ASSERT_EQ(listener->values.size(), 2u);
    EXPECT_NEAR(listener->values[1], 0.2f, 1e-4f);
    Frame();
    EXPECT_NEAR(Rect(handle).ScreenRect().center().x, 180, 0.01f);
    // Setting the value from code notifies too (only on a change), and clamps.
    slider->SetValue(5);
    slider->SetValue(5);
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(listener->values.size(), 3u);
    slider->wholeNumbers = true;
    slider->maxValue = 10;
    slider->SetValue(3.6f);
    EXPECT_EQ(slider->value(), 4);
    slider->interactable = false;
    Tap({150, 400});
    EXPECT_EQ(slider->value(), 4);
}

TEST_F(ControlsTest, InputFieldTakesTypingWhileFocused) {
    GameObject* box = Panel("Name", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {300, 50}});
    auto* text = Element("Text", box, {{0, 0}, {1, 1}, {-10, 0}})->AddComponent<ui::Text>();
    auto* hint = Element("Placeholder", box, {{0, 0}, {1, 1}, {-10, 0}})->AddComponent<ui::Text>();
    hint->text = "No name";
    hint->color = {0.5f, 0.5f, 0.5f, 1};
    auto* field = box->AddComponent<ui::InputField>();
    field->textComponent = text;
    field->placeholder = hint;
    field->characterLimit = 6;
    field->onValueChanged.push_back(Call("NameChanged"));
    field->onEndEdit.push_back(Call("NameDone"));
    Frame();
    Input::TextTyped("ignored");  // not focused yet
    Frame();
    EXPECT_EQ(field->text, "");
    Tap({240, 400});
    EXPECT_TRUE(field->focused());
    EXPECT_TRUE(Input::textInputWanted());
    Input::TextTyped("Đạt");
    Frame();
    EXPECT_EQ(text->text, "Đạt");
    EXPECT_FALSE(hint->enabled());
    Input::TextTyped("\b!");
    Frame();
    EXPECT_EQ(field->text, "Đạ!");
    Input::TextTyped("123456");  // six characters at most
    Frame();
    EXPECT_EQ(field->text, "Đạ!123");
    ui::UiRect caret;
    EXPECT_TRUE(field->CaretRect(caret));
    Input::TextTyped("\n");
    Frame();
    EXPECT_FALSE(field->focused());
    EXPECT_FALSE(Input::textInputWanted());
    EXPECT_EQ(listener->ended, (std::vector<std::string>{"Đạ!123"}));
    EXPECT_EQ(listener->texts.back(), "Đạ!123");
    // Numbers only: letters are refused.
    field->text.clear();
    field->contentType = ui::InputContentType::IntegerNumber;
    Tap({240, 400});
    Input::TextTyped("-4a2");
    Frame();
    EXPECT_EQ(field->text, "-42");
    Tap({20, 20});  // pressing elsewhere ends the edit
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(listener->ended.back(), "-42");
    // Closing the page while typing ends the edit too: what was typed is not thrown away.
    Tap({240, 400});
    Input::TextTyped("7");
    Frame();
    box->SetActive(false);
    EXPECT_FALSE(field->focused());
    EXPECT_FALSE(Input::textInputWanted());
    EXPECT_EQ(listener->ended.back(), "-427");
    const std::size_t ends = listener->ended.size();
    box->SetActive(true);
    box->SetActive(false);  // switched off without the focus: no edit to end
    EXPECT_EQ(listener->ended.size(), ends);
}

class ScrollTest : public ControlsTest {
  protected:
    ui::ScrollRect* scroll = nullptr;
    GameObject* content = nullptr;
    ui::Button* row = nullptr;
    void SetUp() override {
        ControlsTest::SetUp();
        // A 200-high view (y 300..500) over content 1000 high, its top at the view's top.
        GameObject* view = Panel("View", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}});
        content = Element("Content", view, {{0, 1}, {1, 1}, {0, 1000}, {0, 0}, {0.5f, 1}});
        GameObject* button = Panel("Row", content, {{0, 1}, {1, 1}, {0, 50}, {0, -25}, {0.5f, 1}});
        row = button->AddComponent<ui::Button>();
        row->onClick.push_back(Call("Clicked", ui::UiCallArgument::None));
        scroll = view->AddComponent<ui::ScrollRect>();
        scroll->content = &Rect(content);
        scroll->horizontal = false;
        Frame();
    }
    float Top() { return Rect(content).anchoredPosition.y; }
};

TEST_F(ScrollTest, DragScrollsWithoutClickingAndCoastsAfterRelease) {
    Press({240, 440});  // on the row
    for (int i = 1; i <= 5; ++i) MoveTo({240, 440 + 20.0f * i});
    EXPECT_NEAR(Top(), 100, 0.01f);
    EXPECT_FALSE(row->pressed());
    Release({240, 540});
    EXPECT_EQ(listener->clicks, 0);
    const float released = Top();
    EXPECT_GT(scroll->velocity().y, 0);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_GT(Top(), released);  // inertia carried it on
    const float speed = std::abs(scroll->velocity().y);
    Frame();
    EXPECT_LT(std::abs(scroll->velocity().y), speed);  // and slows down
    // A tap without moving is still a click.
    for (int i = 0; i < 400; ++i) Frame();
    scroll->SetVerticalNormalizedPosition(1);
    Frame();
    Tap({240, 470});
    EXPECT_EQ(listener->clicks, 1);
}

TEST_F(ScrollTest, PulledPastTheEdgeItResistsAndSpringsBack) {
    Press({240, 400});
    MoveTo({240, 300});
    MoveTo({240, 200});  // pulling the top of the list down by 200
    EXPECT_LT(Top(), 0);
    EXPECT_GT(Top(), -200);  // it follows less than the finger
    Release({240, 200});
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(Top(), 0, 0.5f);
    scroll->movementType = ui::ScrollMovement::Clamped;
    Press({240, 400});
    MoveTo({240, 300});
    EXPECT_NEAR(Top(), 0, 1e-3f);
    Release({240, 300});
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3f);
}

TEST_F(ScrollTest, RowsOutsideTheViewCannotBeClicked) {
    // Move the row below the view: it is drawn clipped and takes no presses.
    Rect(&row->gameObject()).anchoredPosition.y = -400;
    Frame();
    Tap({240, 280});
    EXPECT_EQ(listener->clicks, 0);
}

}  // namespace
}  // namespace fl

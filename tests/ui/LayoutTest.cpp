// Layout math: anchors, pivots and offsets at two window sizes, the canvas scale, transforms, and
// the layout groups and size fitter.
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/ui/UiFixture.h"

namespace fl {
namespace {

using testing::RectSpec;

// Checks the rectangles that layout produces, in screen pixels with the origin at the bottom left.
// Elements are built from a compact rectangle description, a layout pass is run, and the resulting
// screen rectangles are compared with numbers worked out by hand. A change to the screen size, a
// transform, a text or an active flag is followed by another layout pass before anything is read
// again. The anchor cases run as a table, while transforms, layout groups and the size fitter have
// tests of their own.
struct AnchorCase {
    const char* what;
    // In order: lower anchor, upper anchor, size added to the anchored span, offset, pivot.
    RectSpec spec;
    // Expected screen rectangle (x, y, w, h) on 480 x 800 (scale 1) and on 960 x 1920 matched by
    // width (scale 2, so the canvas is 480 x 960).
    Vec4 atReference, atTall;
};

class AnchorTest : public testing::UiFixture, public ::testing::WithParamInterface<AnchorCase> {};

// Compares the bottom-left corner and the size, not two corners. The checks do not stop at the
// first mismatch, so a failure shows every wrong component.
void ExpectRect(const ui::UiRect& r, Vec4 want) {
    EXPECT_NEAR(r.min.x, want.x, 1e-3f);
    EXPECT_NEAR(r.min.y, want.y, 1e-3f);
    EXPECT_NEAR(r.size.x, want.z, 1e-3f);
    EXPECT_NEAR(r.size.y, want.w, 1e-3f);
}

TEST_P(AnchorTest, PlacesTheRectangleAtBothScreenSizes) {
    const AnchorCase& c = GetParam();
    // Zero makes the width alone set the scale. With any share of height, 960 x 1920 would mix in
    // 1920/800 = 2.4 and miss the factor 2 that the second set of rectangles is built on.
    canvas->GetComponent<ui::Canvas>()->matchWidthOrHeight = 0;
    GameObject* e = Element("E", nullptr, c.spec);
    ui->Layout();
    ExpectRect(Rect(e).ScreenRect(), c.atReference);
    Screen::SetSize(960, 1920);
    ui->Layout();
    ExpectRect(Rect(e).ScreenRect(), c.atTall);
}

// In the top left case the pivot lands at (0 + 10, 800 - 20), and the 30 high box hangs below it,
// so its bottom is at 750. On the tall screen the canvas is 960 high: 960 - 20 - 30 = 910, times 2
// is 1820. Stretched elements add their negative size to the span, 480 - 20 = 460. The off-centre
// pivot puts the left edge at 240 - 0.25 * 100 = 215 and the bottom at 400 - 0.75 * 100 = 325.
INSTANTIATE_TEST_SUITE_P(
    Anchors, AnchorTest,
    ::testing::Values(AnchorCase{"centred",
                                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {0.5f, 0.5f}},
                                 {190, 375, 100, 50},
                                 {380, 910, 200, 100}},
                      AnchorCase{"top left, pivot top left",
                                 {{0, 1}, {0, 1}, {50, 30}, {10, -20}, {0, 1}},
                                 {10, 750, 50, 30},
                                 {20, 1820, 100, 60}},
                      AnchorCase{"stretched with margins",
                                 {{0, 0}, {1, 1}, {-20, -40}, {0, 0}, {0.5f, 0.5f}},
                                 {10, 20, 460, 760},
                                 {20, 40, 920, 1840}},
                      AnchorCase{"bottom right, pivot bottom right",
                                 {{1, 0}, {1, 0}, {40, 40}, {-5, 5}, {1, 0}},
                                 {435, 5, 40, 40},
                                 {870, 10, 80, 80}},
                      AnchorCase{"top bar stretched across",
                                 {{0, 1}, {1, 1}, {0, 60}, {0, 0}, {0.5f, 1}},
                                 {0, 740, 480, 60},
                                 {0, 1800, 960, 120}},
                      AnchorCase{"pivot off centre",
                                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0}, {0.25f, 0.75f}},
                                 {215, 325, 100, 100},
                                 {430, 810, 200, 200}}));

class PlacementTest : public testing::UiFixture {};

TEST_F(PlacementTest, CanvasScaleBlendsWidthAndHeight) {
    EXPECT_NEAR(ui::Canvas::ScaleFor({480, 800}, {480, 800}, 0.5f), 1.0f, 1e-6f);
    EXPECT_NEAR(ui::Canvas::ScaleFor({960, 1600}, {480, 800}, 0.5f), 2.0f, 1e-6f);
    // The ratios are 540/480 = 1.125 and 960/800 = 1.2. The blend is their geometric mean, about
    // 1.1619; the plain average, 1.1625, would fall outside the tolerance.
    EXPECT_NEAR(ui::Canvas::ScaleFor({540, 960}, {480, 800}, 0.5f), std::sqrt(1.125f * 1.2f), 1e-5f);
    EXPECT_NEAR(ui::Canvas::ScaleFor({540, 960}, {480, 800}, 1.0f), 1.2f, 1e-5f);
}

TEST_F(PlacementTest, ChildrenFollowTheirParentAndItsTransform) {
    GameObject* parent =
        Element("Parent", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {0.5f, 0.5f}});
    // Anchored to the parent's top right corner with its own pivot at the bottom left, the child
    // starts exactly where the parent ends, at (290, 425).
    GameObject* child = Element("Child", parent, {{1, 1}, {1, 1}, {10, 10}, {0, 0}, {0, 0}});
    ui->Layout();
    ExpectRect(Rect(child).ScreenRect(), {290, 425, 10, 10});
    // Scale 2 about the parent's pivot (the screen centre) doubles distances from it.
    parent->transform().SetLocalScale({2, 2, 1});
    ui->Layout();
    ExpectRect(Rect(parent).ScreenRect(), {140, 350, 200, 100});
    ExpectRect(Rect(child).ScreenRect(), {340, 450, 20, 20});
    // A quarter turn swaps width and height on screen.
    parent->transform().SetLocalScale({1, 1, 1});
    // The scale is back at 1 by now, so the turn is checked on its own.
    parent->transform().SetLocalEulerAngles({0, 0, 90});
    ui->Layout();
    ExpectRect(Rect(parent).ScreenRect(), {215, 350, 50, 100});
    // The two points tell the turned shape from the unturned one. (240, 440) is inside only after
    // the turn, when the parent reaches up to y 450; (280, 400) was inside before it, when the
    // parent reached x 290.
    EXPECT_TRUE(Rect(parent).ContainsScreenPoint({240, 440}));
    EXPECT_FALSE(Rect(parent).ContainsScreenPoint({280, 400}));
}

class LayoutGroupTest : public testing::UiFixture {
  protected:
    // One number serves as preferred width and height, so the same helper fills columns and bars.
    // With the default of -1 a row claims no spare width, as the fixed row in the bar test shows.
    GameObject* Row(GameObject* parent, float preferred, float flexible = -1) {
        GameObject* row = Element("Row", parent);
        auto* e = row->AddComponent<ui::LayoutElement>();
        e->preferredHeight = preferred;
        e->preferredWidth = preferred;
        e->flexibleWidth = flexible;
        return row;
    }
};

TEST_F(LayoutGroupTest, ColumnStacksRowsAndTheFitterSizesTheList) {
    // The height starts at 0 and comes from the fitter. With anchor and pivot at the top left, the
    // list grows downwards from the top of the screen.
    GameObject* list = Element("List", nullptr, {{0, 1}, {0, 1}, {200, 0}, {0, 0}, {0, 1}});
    auto* group = list->AddComponent<ui::VerticalLayoutGroup>();
    group->padding = {5, 5, 10, 10};  // left, right, top, bottom
    group->spacing = 10;
    group->childForceExpandHeight = false;
    list->AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::FitMode::PreferredSize;
    GameObject* a = Row(list, 50);
    GameObject* b = Row(list, 30);
    GameObject* c = Row(list, 20);
    ui->Layout();
    // Padding, rows and gaps add up to 10 + 50 + 10 + 30 + 10 + 20 + 10 = 140. The rows are 200 -
    // 5 - 5 = 190 wide whatever width they prefer.
    ExpectRect(Rect(list).ScreenRect(), {0, 800 - 140, 200, 140});
    ExpectRect(Rect(a).ScreenRect(), {5, 800 - 10 - 50, 190, 50});
    ExpectRect(Rect(b).ScreenRect(), {5, 800 - 70 - 30, 190, 30});
    ExpectRect(Rect(c).ScreenRect(), {5, 800 - 110 - 20, 190, 20});
    // A row switched off leaves no gap; the list shrinks.
    b->SetActive(false);
    ui->Layout();
    EXPECT_NEAR(Rect(list).size().y, 10 + 50 + 10 + 20 + 10, 1e-3f);
    ExpectRect(Rect(c).ScreenRect(), {5, 800 - 70 - 20, 190, 20});
}

TEST_F(LayoutGroupTest, RowSharesSpareRoomByFlexibleWidth) {
    GameObject* bar = Element("Bar", nullptr, {{0, 0}, {0, 0}, {400, 40}, {0, 0}, {0, 0}});
    auto* group = bar->AddComponent<ui::HorizontalLayoutGroup>();
    // Leaves the sharing of spare room to flexibleWidth alone, so the fixed row stays at 100.
    group->childForceExpandWidth = false;
    GameObject* fixed = Row(bar, 100);
    GameObject* one = Row(bar, 50, 1);
    GameObject* three = Row(bar, 50, 3);
    ui->Layout();
    // 200 spare: a quarter to the first flexible row, three quarters to the second.
    ExpectRect(Rect(fixed).ScreenRect(), {0, 0, 100, 40});
    // Preferred widths come first and the share is added to them: 50 + 200 / 4 = 100 here, and 50
    // + 150 = 200 for the next row.
    ExpectRect(Rect(one).ScreenRect(), {100, 0, 100, 40});
    ExpectRect(Rect(three).ScreenRect(), {200, 0, 200, 40});
}

TEST_F(LayoutGroupTest, TextRowGrowsWithItsWrappedLines) {
    GameObject* list = Element("List", nullptr, {{0, 1}, {0, 1}, {160, 0}, {0, 0}, {0, 1}});
    auto* group = list->AddComponent<ui::VerticalLayoutGroup>();
    group->childForceExpandHeight = false;
    list->AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::FitMode::PreferredSize;
    // The label has no LayoutElement, so its height has to come from the text, wrapped at the
    // list's width of 160.
    GameObject* label = Element("Label", list);
    auto* text = label->AddComponent<ui::Text>();
    text->fontSize = 20;
    text->text = "One line";
    ui->Layout();
    const float oneLine = Rect(label).size().y;
    EXPECT_GT(oneLine, 20);
    EXPECT_NEAR(Rect(label).size().x, 160, 1e-3f);
    text->text = "Several words that cannot possibly fit on a single line of this width";
    ui->Layout();
    EXPECT_GT(Rect(label).size().y, 3 * oneLine);
    // Without padding or a second row, the list is exactly as tall as its label.
    EXPECT_NEAR(Rect(list).size().y, Rect(label).size().y, 1e-3f);
}

}  // namespace
}  // namespace fl

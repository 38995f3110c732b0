// Text elements: span colours reach exactly their glyphs' vertices, shaping happens only when the
// text or its shaping inputs change, best fit shrinks long texts, vertex colours are open to effects.
#include "engine/content/Assets.h"
#include "engine/ui/Gradient.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiFixture.h"

namespace fl {
namespace {

// Checks text elements by what they leave in their mesh, layout and counters. A test makes a text
// under the fixture's canvas, runs a frame so that the mesh is built, and reads the result; a
// change made afterwards shows only after another frame. Four vertices in a row make one glyph
// quad, and quadClusters gives for each quad the position of its character in the text without
// tags. Several tests switch an effect off again to see that the plain mesh comes back.
class TextElementTest : public testing::UiFixture {
  protected:
    // No mesh exists until the caller runs Frame, so a test can still change properties before the
    // first shaping. The null parent puts the text directly on the canvas.
    ui::Text* MakeText(const std::string& text, const char* font = "fonts/latin-regular.json",
                       Vec2 size = {300, 100}) {
        GameObject* o = Element("Text", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, size});
        auto* t = o->AddComponent<ui::Text>();
        t->text = text;
        t->fontSize = 24;
        t->font = Assets::Load<Font>(font);
        return t;
    }
    // The colour of each glyph quad, by the code point it draws.
    static std::vector<std::pair<uint32_t, Color>> QuadColours(const ui::Text& t) {
        std::vector<std::pair<uint32_t, Color>> out;
        for (size_t q = 0; q < t.quadClusters().size(); ++q) {
            const auto& quad = t.mesh().vertices;
            // Quad q owns vertices 4q to 4q + 3, so quad 3 has 12 to 15. Checking all four against
            // the first is what lets one colour stand for the whole quad below.
            for (size_t v = 0; v < 4; ++v) EXPECT_EQ(quad[q * 4 + v].color, quad[q * 4].color);
            out.push_back({t.quadClusters()[q], quad[q * 4].color});
        }
        return out;
    }
};

// The named colour green has 128 in its green channel, not 255.
constexpr Color kGreen{0, 128 / 255.0f, 0, 1};

TEST_F(TextElementTest, SpanColoursExactlyItsCharacters) {
    ui::Text* t = MakeText("<color=green>Rate</color> and review.");
    // Half transparent red, so the test can tell which channels a span replaces: red, green and
    // blue come from the span, while alpha still comes from the text.
    t->color = {1, 0, 0, 0.5f};
    Frame();
    const auto quads = QuadColours(*t);
    ASSERT_EQ(quads.size(), 14u);  // 16 characters, two of them spaces
    for (const auto& [cluster, colour] : quads) {
        SCOPED_TRACE(cluster);
        // Tags do not count as characters, so "Rate" is clusters 0 to 3.
        if (cluster < 4)
            EXPECT_EQ(colour,
                      Color(kGreen.r, kGreen.g, kGreen.b, 0.5f));  // the span's colour, the text's alpha
        else
            EXPECT_EQ(colour, Color(1, 0, 0, 0.5f));
    }
}

TEST_F(TextElementTest, ArabicSpanSitsAtTheRightAndColoursOnlyItsWord) {
    ui::Text* t = MakeText("<color=green>قيّم</color> واكتب مراجعة.", "fonts/arabic-regular.json");
    Frame();
    const std::u32string& plain = t->styledText().text;
    // The word has four code points because the mark above a letter is one of its own. This guards
    // the limit of 4 used for the span below.
    ASSERT_EQ(plain.substr(0, 4), U"قيّم");
    float greenLeft = 1e9f, otherRight = -1e9f;
    for (size_t q = 0; q < t->quadClusters().size(); ++q) {
        const uint32_t cluster = t->quadClusters()[q];
        // Vertex 0 of a quad serves as its left edge and vertex 1 as its right edge.
        const ui::UiVertex& v = t->mesh().vertices[q * 4];
        const bool inSpan = cluster < 4;
        EXPECT_EQ(v.color == kGreen, inSpan) << cluster;
        if (inSpan)
            greenLeft = std::min(greenLeft, v.position.x);
        else
            otherRight = std::max(otherRight, t->mesh().vertices[q * 4 + 1].position.x);
    }
    EXPECT_GT(greenLeft, otherRight);  // the first word of a right-to-left line is on the right
}

TEST_F(TextElementTest, ShapesOnlyWhenShapingInputsChange) {
    ui::Text* t = MakeText("HIGH SCORE");
    // Keeps the box height out of the shaping, which the taller box further down relies on.
    t->verticalOverflow = ui::VerticalWrapMode::Overflow;
    Frame();
    const int shaped = t->shapeCount();
    EXPECT_EQ(shaped, 1);
    // Idle frames must not shape again, and neither must the colour, position and height changes
    // that follow.
    for (int i = 0; i < 5; ++i) Frame();
    t->color = {0, 0, 1, 1};
    Rect(&t->gameObject()).anchoredPosition = {40, -20};
    Frame();
    Rect(&t->gameObject()).sizeDelta.y = 300;  // taller box, no truncation at stake: realigned only
    Frame();
    Frame();
    EXPECT_EQ(t->shapeCount(), shaped);
    // Shows that the new colour did reach the mesh, so the steady count is not just a mesh left
    // untouched.
    EXPECT_EQ(t->mesh().vertices[0].color, Color(0, 0, 1, 1));
    t->text = "NEW HIGH SCORE";
    Frame();
    EXPECT_EQ(t->shapeCount(), shaped + 1);
    Rect(&t->gameObject()).sizeDelta.x = 120;  // a new wrapping width shapes again
    Frame();
    EXPECT_EQ(t->shapeCount(), shaped + 2);
    EXPECT_GT(t->layout().lines().size(), 1u);
}

TEST_F(TextElementTest, BestFitShrinksUntilTheTextFits) {
    ui::Text* t = MakeText("ПОЛИТИКА КОНФИДЕНЦИАЛЬНОСТИ", "fonts/latin-bold.json", {200, 40});
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 8;
    t->resizeTextMaxSize = 30;
    Frame();
    // Being below the maximum of 30 proves that the text really had to shrink; the frame would
    // otherwise test nothing.
    EXPECT_LT(t->usedFontSize(), 30);
    EXPECT_GE(t->usedFontSize(), 8);
    EXPECT_TRUE(t->layout().fits());
    // The box is 200 wide; the extra 0.01 allows for float rounding.
    for (const auto& line : t->layout().lines()) EXPECT_LE(line.width, 200.01f);
}

TEST_F(TextElementTest, GradientTintsVerticesTopToBottom) {
    ui::Text* t = MakeText("SETTINGS");
    auto* g = t->gameObject().AddComponent<ui::Gradient>();
    // Yellow and red differ only in green, so comparing that one channel is enough to see the
    // direction.
    g->topOrLeft = {1, 1, 0, 1};
    g->bottomOrRight = {1, 0, 0, 1};
    Frame();
    float topGreen = 0, bottomGreen = 1;
    float topY = -1e9f, bottomY = 1e9f;
    for (const ui::UiVertex& v : t->mesh().vertices) {
        // Larger y is higher up, so this keeps the green of the highest and the lowest vertex.
        if (v.position.y > topY) topY = v.position.y, topGreen = v.color.g;
        if (v.position.y < bottomY) bottomY = v.position.y, bottomGreen = v.color.g;
    }
    EXPECT_GT(topGreen, bottomGreen);
    g->SetEnabled(false);
    Frame();
    for (const ui::UiVertex& v : t->mesh().vertices) EXPECT_EQ(v.color, Color(1, 1, 1, 1));
}

TEST_F(TextElementTest, AnOutlineDrawsTheTextFourTimesShiftedInItsColourUnderneath) {
    ui::Text* t = MakeText("YOU WIN");
    t->color = {0, 1, 0, 1};
    Frame();
    // A copy, because the text's own mesh is rebuilt once the outline is added.
    const std::vector<ui::UiVertex> plain = t->mesh().vertices;
    const std::size_t plainIndices = t->mesh().indices.size();
    ASSERT_FALSE(plain.empty());
    auto* outline = t->gameObject().AddComponent<ui::Outline>();
    outline->effectColor = {0, 0, 0, 0.5f};
    outline->effectDistance = {3, 2};
    Frame();
    const auto& mesh = t->mesh();
    ASSERT_EQ(mesh.vertices.size(), plain.size() * 5);
    ASSERT_EQ(mesh.indices.size(), plainIndices * 5);
    // The order matters: each shift is compared with the copy at the same place in the vertex
    // array.
    const Vec2 shifts[] = {{3, -2}, {-3, -2}, {3, 2}, {-3, 2}};
    for (std::size_t copy = 0; copy < 4; ++copy)
        for (std::size_t i = 0; i < plain.size(); ++i) {
            // Copies lie one after another. Six letters give 24 plain vertices, so copy 2 starts
            // at 48 and the text itself at 96.
            const ui::UiVertex& v = mesh.vertices[copy * plain.size() + i];
            EXPECT_EQ(v.position, plain[i].position + shifts[copy]);
            EXPECT_EQ(v.uv, plain[i].uv);
            EXPECT_EQ(v.color, Color(0, 0, 0, 0.5f));
        }
    // The text itself comes last, on top, unchanged.
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(mesh.vertices[4 * plain.size() + i].position, plain[i].position);
        EXPECT_EQ(mesh.vertices[4 * plain.size() + i].color, plain[i].color);
    }
    outline->SetEnabled(false);
    Frame();
    EXPECT_EQ(t->mesh().vertices.size(), plain.size());
}

TEST_F(TextElementTest, IdenticalTextsShareTheirGlyphs) {
    MakeText("CÀI ĐẶT");
    Frame();
    // The string has six different letters. The second text has the same font and size, so it must
    // find all its glyphs already in the atlas.
    const size_t glyphs = ui->glyphAtlas().glyphCount();
    EXPECT_GT(glyphs, 5u);
    MakeText("CÀI ĐẶT");
    Frame();
    EXPECT_EQ(ui->glyphAtlas().glyphCount(), glyphs);
}

}  // namespace
}  // namespace fl

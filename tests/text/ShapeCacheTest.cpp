// The shape cache: a line shaped twice goes through libraqm once; entries are told apart by font,
// size and direction; the oldest go when it is full. Wrapped left-to-right lines taken from the
// paragraph's glyphs match lines shaped on their own.
#include <gtest/gtest.h>

#include "engine/text/ShapeCache.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"
#include "tests/text/LanguageData.h"

namespace fl {
namespace {

using testing::LanguageData;

class ShapeCacheTest : public ::testing::Test {
  protected:
    void SetUp() override { ShapeCache::Shared().Clear(); }
    void TearDown() override { ShapeCache::Shared().SetCapacity(2048); }
    static std::vector<ShapedGlyph> Shape(const Font& font, const std::u32string& text, float size = 20) {
        std::vector<uint8_t> faces;
        font.AssignFaces(text, faces);
        std::vector<ShapedGlyph> out;
        EXPECT_TRUE(
            TextShaper::Shape(font, size, text, faces.data(), TextShaper::DetectDirection(text), out));
        return out;
    }
};

TEST_F(ShapeCacheTest, SecondShapeIsAHitWithTheSameGlyphs) {
    const Font& font = *LanguageData::Get().fontA[0];
    ShapeCache& cache = ShapeCache::Shared();
    const uint64_t misses = cache.misses(), hits = cache.hits();
    const auto first = Shape(font, U"SETTINGS");
    const auto second = Shape(font, U"SETTINGS");
    EXPECT_EQ(cache.misses(), misses + 1);
    EXPECT_EQ(cache.hits(), hits + 1);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].glyph, second[i].glyph);
        EXPECT_EQ(first[i].advance, second[i].advance);
    }
    // Another size or font is another entry.
    const auto bigger = Shape(font, U"SETTINGS", 40);
    EXPECT_NEAR(bigger[0].advance, 2 * first[0].advance, 0.05f);  // 26.6 rounding
    const auto regular = Shape(*LanguageData::Get().fontB[0], U"SETTINGS");
    EXPECT_EQ(cache.size(), 3u);
    (void)regular;
}

TEST_F(ShapeCacheTest, DropsTheLeastRecentlyUsed) {
    const Font& font = *LanguageData::Get().fontA[0];
    ShapeCache& cache = ShapeCache::Shared();
    cache.SetCapacity(2);
    Shape(font, U"A");
    Shape(font, U"B");
    Shape(font, U"A");  // A is now the most recent
    Shape(font, U"C");  // B goes
    const uint64_t misses = cache.misses();
    Shape(font, U"A");
    EXPECT_EQ(cache.misses(), misses);
    Shape(font, U"B");
    EXPECT_EQ(cache.misses(), misses + 1);
    EXPECT_EQ(cache.size(), 2u);
}

// Lines cut from the paragraph's glyphs are the glyphs the line would get on its own.
TEST_F(ShapeCacheTest, WrappedLinesMatchLinesShapedAlone) {
    for (int lang : {0, 1, testing::kJapanese, 10}) {
        const Font& font = *LanguageData::Get().fontB[size_t(lang)];
        const std::u32string text =
            Utf8::Decode(LanguageData::Get().Row("shopDetailChestbox").texts[size_t(lang)]);
        TextLayout layout;
        TextLayoutSettings s;
        s.fontSize = 20;
        s.rectSize = {180, 800};
        ASSERT_TRUE(layout.Build(font, text, s));
        ASSERT_GT(layout.lines().size(), 2u) << lang;
        for (const TextLine& line : layout.lines()) {
            const auto alone = Shape(font, text.substr(line.charBegin, line.charEnd - line.charBegin));
            ASSERT_EQ(alone.size(), line.glyphCount) << lang;
            for (uint32_t i = 0; i < line.glyphCount; ++i) {
                EXPECT_EQ(layout.glyphs()[line.firstGlyph + i].glyph, alone[i].glyph);
                EXPECT_EQ(layout.glyphs()[line.firstGlyph + i].cluster, line.charBegin + alone[i].cluster);
            }
        }
    }
}

}  // namespace
}  // namespace fl

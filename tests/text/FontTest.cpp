// Fonts: finding files (the setting and FL_FONT_DIR win over the system folders), clear errors for
// bad descriptions, and the glyph atlas (each glyph drawn once per size, a full atlas starts over).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/text/Font.h"
#include "engine/text/FontLocator.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextShaper.h"

namespace fl {
namespace {

namespace fs = std::filesystem;

// Follows a font from file name to pixels: FontLocator finds the file, Font::FromJson builds a
// font from a description, and GlyphAtlas draws its glyphs. The locator's folders and FL_FONT_DIR
// are shared by the whole process, so the fixture puts them back after each test. A test that
// changes either one calls Rescan before its next Find. The fixture's tests copy a real installed
// font into a temporary folder, while the description and atlas tests use installed fonts
// directly.
class FontLocatorTest : public ::testing::Test {
  protected:
    // The process id keeps test programs that run at the same time apart. Tests within one process
    // reuse the name, so TearDown has to remove the folder.
    fs::path dir = fs::temp_directory_path() / ("fl-fonts-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::create_directories(dir);
        std::string error;
        // Looked up before any test adds its folder, so this is the installed copy. The fixture
        // needs Noto Sans on the machine and stops here with the locator's reason if it is absent.
        system = FontLocator::Find("NotoSans-Regular.ttf", error);
        ASSERT_FALSE(system.empty()) << error;
    }
    void TearDown() override {
        FontLocator::SetSearchDirs({});
        ::unsetenv("FL_FONT_DIR");
        // Comes after both the setting and the variable are cleared, so that the locator looks
        // again without the folder that is about to be deleted.
        FontLocator::Rescan();
        fs::remove_all(dir);
    }
    fs::path system;
};

TEST_F(FontLocatorTest, SettingFolderWinsOverTheSystemFolders) {
    // The copy has the same name as the installed file, so only the returned path tells which one
    // won. The subfolder shows that the search goes below the folder given.
    fs::create_directories(dir / "sub");
    fs::copy_file(system, dir / "sub" / "NotoSans-Regular.ttf");
    FontLocator::SetSearchDirs({dir});
    FontLocator::Rescan();
    std::string error;
    EXPECT_EQ(FontLocator::Find("NotoSans-Regular.ttf", error), dir / "sub" / "NotoSans-Regular.ttf");
}

TEST_F(FontLocatorTest, EnvironmentFolderIsSearchedFirst) {
    fs::copy_file(system, dir / "Custom-Face.ttf");
    std::string error;
    // The file exists, but its folder is not searched yet, so this must fail and name the file.
    EXPECT_TRUE(FontLocator::Find("Custom-Face.ttf", error).empty());
    EXPECT_NE(error.find("Custom-Face.ttf"), std::string::npos);
    ::setenv("FL_FONT_DIR", ("/nonexistent:" + dir.string()).c_str(), 1);
    // The variable holds a colon-separated list. Its first folder does not exist, which must not
    // keep the second from being searched.
    FontLocator::Rescan();
    EXPECT_EQ(FontLocator::Find("Custom-Face.ttf", error), dir / "Custom-Face.ttf");
    EXPECT_EQ(FontLocator::SearchDirs().front(), fs::path("/nonexistent"));
}

TEST(FontDescription, RefusesBadDescriptionsWithAReason) {
    struct Case {
        nlohmann::json description;
        const char* mentions;
    };
    // In order: a file that is not found, no face at all, a primary that names a face not
    // described, an index beyond the collection's faces, and a value of the wrong type.
    const Case cases[] = {
        {{{"latin", "NoSuchFont-Regular.ttf"}}, "NoSuchFont-Regular.ttf"},
        {nlohmann::json::object(), "names no face"},
        {{{"latin", "NotoSans-Regular.ttf"}, {"primary", "cjk"}}, "primary"},
        {{{"cjk", {{"file", "NotoSansCJK-Regular.ttc"}, {"index", 99}}}, {"primary", "cjk"}}, "face 99"},
        {{{"latin", 5}}, "latin"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Font::FromJson(c.description, "test.json", error), nullptr) << c.description.dump();
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_NE(error.find("test.json"), std::string::npos) << error;
    }
}

TEST(FontDescription, SharesFacesBetweenFonts) {
    std::string error;
    auto a = Font::FromJson({{"latin", "NotoSans-Bold.ttf"}}, "a", error);
    auto b = Font::FromJson({{"latin", "NotoSans-Bold.ttf"}}, "b", error);
    ASSERT_TRUE(a && b) << error;
    // Compares addresses, not contents: both fonts must hold the very same face object.
    EXPECT_EQ(a->face(0).face.get(), b->face(0).face.get());
}

TEST(GlyphAtlas, DrawsEachGlyphOncePerSize) {
    auto font = Font::Default();
    ASSERT_TRUE(font);
    FontFace& face = *font->face(font->primary()).face;
    GlyphAtlas atlas(256, 256);
    const uint32_t glyph = face.GlyphIndex(U'A');
    const AtlasGlyph* first = atlas.Get(face, glyph, 20);
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->width, 0);
    EXPECT_GT(first->top, 10);  // a capital stands on the baseline
    const uint64_t version = atlas.version();
    // The same pointer and an unchanged version show that nothing was drawn again.
    EXPECT_EQ(atlas.Get(face, glyph, 20), first);
    EXPECT_EQ(atlas.version(), version);
    const AtlasGlyph* bigger = atlas.Get(face, glyph, 40);
    // first is read again after another glyph was added, so adding an entry must not move the
    // existing ones.
    EXPECT_GT(bigger->height, first->height);
    EXPECT_EQ(atlas.glyphCount(), 2u);
    // Coverage landed inside the glyph's box.
    int inked = 0;
    // Pixels are stored row by row, one value each: x 3, y 2 is at 2 * 256 + 3 = 515. Values above
    // 128 count as inked.
    for (int y = bigger->y; y < bigger->y + bigger->height; ++y)
        for (int x = bigger->x; x < bigger->x + bigger->width; ++x)
            inked += atlas.pixels()[size_t(y * 256 + x)] > 128;
    EXPECT_GT(inked, 20);
    int first_row, last_row;
    EXPECT_TRUE(atlas.TakeDirtyRows(first_row, last_row));
    // The first call hands over the changed rows and clears them, so the second has nothing to
    // report.
    EXPECT_FALSE(atlas.TakeDirtyRows(first_row, last_row));
    const AtlasGlyph* space = atlas.Get(face, face.GlyphIndex(U' '), 20);
    // A glyph without pixels still gets an entry of width 0; null is kept for glyphs that cannot
    // be placed.
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->width, 0);
}

TEST(GlyphAtlas, StartsOverWhenFull) {
    auto font = Font::Default();
    FontFace& face = *font->face(font->primary()).face;
    GlyphAtlas atlas(64, 64);
    const uint64_t generation = atlas.generation();
    // 64 * 64 = 4096 pixels leave about 157 for each of 26 letters, too few at size 24, so the
    // atlas must start over on the way and still return each glyph.
    for (char32_t c = U'A'; c <= U'Z'; ++c) ASSERT_NE(atlas.Get(face, face.GlyphIndex(c), 24), nullptr);
    EXPECT_GT(atlas.generation(), generation);
    EXPECT_GE(atlas.resets(), 1);
    EXPECT_EQ(atlas.Get(face, face.GlyphIndex(U'W'), 400), nullptr);  // bigger than the whole atlas
}

}  // namespace
}  // namespace fl

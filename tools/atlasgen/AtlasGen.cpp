// atlasgen: draws the UI sprites and packs them into content/ui/atlas.png with the region map
// content/ui/atlas.json. Run it after changing a sprite; its output is committed.
//
//   atlasgen [output folder]     (default: the source tree's content/ui)
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "tools/atlasgen/SpriteSet.h"

namespace atlasgen {

// Draws each sprite into a picture of its own, packs the pictures onto shelves and writes one
// image with a map of where each sprite lies. Run collects the definitions, lets each paint
// itself, calls Pack to fix positions and the height, then copies the pixels with Blit and records
// the rectangles. Packing has to come before the atlas is allocated, because its height depends on
// the result. A font that fails to load or an image that cannot be written ends the run with exit
// code 1.
std::vector<SpriteDef> AllSprites() {
    std::vector<SpriteDef> all;
    AddItemIcons(all);
    AddInterfaceIcons(all);
    AddWidgets(all);
    AddFlags(all);
    AddCountryFlags(all);
    return all;
}

namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kPadding = 4;  // between sprites; the outer 2 pixels repeat the sprite's edge
// At most half of kPadding: with 2 and 4, the repeated edges of two neighbours meet but never
// overlap.
constexpr int kExtrude = 2;
constexpr float kPixelsPerUnit = 2;  // sprites are drawn at twice the size they show at

// The definition is only pointed at, so the list it comes from must stay alive and unchanged while
// these are in use.
struct Placed {
    const SpriteDef* def;
    Painter picture;
    int x = 0, y = 0;
};

// Shelves, tallest sprites first; returns the height used.
int Pack(std::vector<Placed>& sprites) {
    // Equal heights are ordered by name, so the layout does not depend on the order in which
    // sprites were added.
    std::sort(sprites.begin(), sprites.end(), [](const Placed& a, const Placed& b) {
        return a.def->height != b.def->height ? a.def->height > b.def->height : a.def->name < b.def->name;
    });
    int x = kPadding, y = kPadding, shelf = 0;
    for (Placed& s : sprites) {
        // Checks the right padding as well: a sprite 100 wide still fits at x = 920, since 920 +
        // 100 + 4 is 1024, but not at 921.
        if (x + s.def->width + kPadding > kAtlasWidth) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        s.x = x;
        s.y = y;
        x += s.def->width + kPadding;
        shelf = std::max(shelf, s.def->height);
    }
    return y + shelf + kPadding;
}

void Blit(const Placed& s, std::vector<uint8_t>& atlas) {
    const int w = s.def->width, h = s.def->height;
    for (int y = -kExtrude; y < h + kExtrude; ++y)
        for (int x = -kExtrude; x < w + kExtrude; ++x) {
            // Positions outside the picture take the nearest edge pixel, so filtering at a
            // sprite's border does not pick up its neighbour. The padding keeps s.x + x from going
            // below 2.
            const int sx = std::clamp(x, 0, w - 1), sy = std::clamp(y, 0, h - 1);
            const uint8_t* src = &s.picture.pixels()[(size_t(sy) * size_t(w) + size_t(sx)) * 4];
            uint8_t* dst = &atlas[(size_t(s.y + y) * kAtlasWidth + size_t(s.x + x)) * 4];
            std::copy(src, src + 4, dst);
        }
}

}  // namespace

int Run(const std::filesystem::path& outDir) {
    std::string error;
    auto bold = fl::Font::FromJson({{"latin", "NotoSans-Bold.ttf"}}, "atlasgen bold", error);
    if (!bold) {
        std::fprintf(stderr, "atlasgen: %s\n", error.c_str());
        return 1;
    }
    // Working space for lettering inside sprites, shared by all of them; it is not the atlas that
    // gets written.
    fl::GlyphAtlas glyphs(512, 512);
    const DrawContext ctx{bold.get(), &glyphs};
    const std::vector<SpriteDef> defs = AllSprites();
    std::vector<Placed> placed;
    for (const SpriteDef& d : defs) {
        placed.push_back({&d, Painter(d.width, d.height)});
        // Drawn before the next push_back, which may move the pictures to new memory.
        d.draw(placed.back().picture, ctx);
    }
    // Doubled until it holds the used height, so it is a power of two: 600 used rows give 1024.
    int height = 1;
    const int used = Pack(placed);
    while (height < used) height *= 2;
    std::vector<uint8_t> atlas(size_t(kAtlasWidth) * size_t(height) * 4, 0);
    nlohmann::json sprites = nlohmann::json::object();
    for (const Placed& s : placed) {
        Blit(s, atlas);
        // The rectangle is the sprite without its repeated edge. A border is written only when one
        // is set.
        nlohmann::json entry{{"x", s.x}, {"y", s.y}, {"w", s.def->width}, {"h", s.def->height}};
        if (s.def->border != fl::Vec4(0, 0, 0, 0))
            entry["border"] = {s.def->border.x, s.def->border.y, s.def->border.z, s.def->border.w};
        sprites[s.def->name] = entry;
    }
    std::filesystem::create_directories(outDir);
    const auto png = outDir / "atlas.png";
    if (!stbi_write_png(png.string().c_str(), kAtlasWidth, height, 4, atlas.data(), kAtlasWidth * 4)) {
        std::fprintf(stderr, "atlasgen: cannot write %s\n", png.string().c_str());
        return 1;
    }
    const nlohmann::json doc{{"image", "atlas.png"}, {"pixelsPerUnit", kPixelsPerUnit}, {"sprites", sprites}};
    std::ofstream(outDir / "atlas.json") << doc.dump(1) << "\n";
    std::printf("atlasgen: %zu sprites in %dx%d -> %s\n", placed.size(), kAtlasWidth, height,
                outDir.string().c_str());
    return 0;
}

}  // namespace atlasgen

int main(int argc, char** argv) {
    const std::filesystem::path out =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(FL_SOURCE_CONTENT_DIR) / "ui";
    return atlasgen::Run(out);
}

// The committed UI atlas: every sprite the game names is there, inside the picture, and the
// 9-slice sprites have borders that fit.
#include <gtest/gtest.h>

#include "engine/content/Assets.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiModule.h"

namespace fl {
namespace {

// Loads the atlas as a whole and looks up the required sprites by name, then walks every sprite it
// holds to check its rectangle, its borders and its pixels. It ends by loading one sprite through
// a "#name" path, which must share the atlas's texture, and by asking for a name that does not
// exist.
TEST(Atlas, HoldsTheSpritesTheGameNames) {
    RegisterUiComponents();
    std::string error;
    auto atlas = Assets::Load<ui::SpriteAtlas>("ui/atlas.json", &error);
    ASSERT_TRUE(atlas) << error;
    const char* const required[] = {"icon_sneakers",
                                    "icon_magnet",
                                    "icon_jetpack",
                                    "icon_trampoline",
                                    "icon_multiplier",
                                    "icon_hoverboard",
                                    "icon_hoverbike",
                                    "coin",
                                    "key",
                                    "mystery_box",
                                    "button_green",
                                    "button_orange",
                                    "button_blue",
                                    "button_red",
                                    "panel",
                                    "panel_dark",
                                    "progress_back",
                                    "progress_fill",
                                    "slider_handle",
                                    "ring",
                                    "circle",
                                    "white",
                                    "ui_pause",
                                    "ui_play",
                                    "ui_home",
                                    "ui_settings",
                                    "ui_close",
                                    "ui_music",
                                    "ui_sound"};
    // A missing name does not stop the loop, so one run lists all that are absent.
    for (const char* name : required) EXPECT_NE(atlas->Find(name), nullptr) << name;
    // Flags are looked up by prefix and code, for example "flag_EN".
    for (const char* code : {"EN", "RU", "FR", "DE", "ES", "PT", "SA", "JP", "KR", "CN", "VN"})
        EXPECT_NE(atlas->Find(std::string("flag_") + code), nullptr) << code;
    const auto& texture = *atlas->texture();
    for (const auto& [name, s] : atlas->sprites()) {
        SCOPED_TRACE(name);
        EXPECT_GE(s.pixelPosition.x, 0);
        EXPECT_LE(s.pixelPosition.x + s.pixelSize.x, float(texture.width()));
        EXPECT_LE(s.pixelPosition.y + s.pixelSize.y, float(texture.height()));
        // Left plus right border, and below it bottom plus top, may equal the sprite's size but
        // not exceed it: 32 and 32 fit a sprite 64 wide and leave no centre to stretch.
        EXPECT_LE(s.border.x + s.border.z, s.pixelSize.x);
        EXPECT_LE(s.border.y + s.border.w, s.pixelSize.y);
        // Something is drawn: the sprite's centre row is not all transparent.
        int opaque = 0;
        // The middle row in texture pixels: a sprite 64 high at y 10 gives row 42.
        const int row = int(s.pixelPosition.y + s.pixelSize.y / 2);
        // Pixels are stored row by row, four bytes each with alpha last. In a texture 256 wide, x
        // 3 of row 2 has its alpha at (2 * 256 + 3) * 4 + 3 = 2063.
        for (int x = int(s.pixelPosition.x); x < int(s.pixelPosition.x + s.pixelSize.x); ++x)
            opaque += texture.pixels()[(size_t(row) * size_t(texture.width()) + size_t(x)) * 4 + 3] > 0;
        EXPECT_GT(opaque, 0);
    }
    // Sprites by name, sharing the atlas.
    auto coin = Assets::Load<ui::Sprite>("ui/atlas.json#coin", &error);
    ASSERT_TRUE(coin) << error;
    // Compares the textures themselves, not their pixels: a second copy of the same picture would
    // fail.
    EXPECT_EQ(coin->texture, atlas->texture());
    EXPECT_EQ(coin->nativeSize(), Vec2(64, 64));
    // An unknown sprite name gives an empty result, and the error text has to contain that name.
    EXPECT_FALSE(Assets::Load<ui::Sprite>("ui/atlas.json#nothing", &error));
    EXPECT_NE(error.find("nothing"), std::string::npos);
}

}  // namespace
}  // namespace fl

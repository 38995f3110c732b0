// The sprites the game's UI uses, each drawn by code: power-up and item icons, interface icons,
// 9-slice buttons and panels, bars, the flags of the eleven languages and the countries' flags.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "tools/atlasgen/Painter.h"

namespace fl {
class Font;
class GlyphAtlas;
}  // namespace fl

namespace atlasgen {

struct DrawContext {
    const fl::Font* bold = nullptr;
    fl::GlyphAtlas* glyphs = nullptr;
};

struct SpriteDef {
    std::string name;
    int width = 128, height = 128;
    fl::Vec4 border{0, 0, 0, 0};  // 9-slice: left, bottom, right, top in pixels
    std::function<void(Painter&, const DrawContext&)> draw;
};

// Each part of the set; AllSprites() joins them.
void AddItemIcons(std::vector<SpriteDef>& out);
void AddInterfaceIcons(std::vector<SpriteDef>& out);
void AddWidgets(std::vector<SpriteDef>& out);
void AddFlags(std::vector<SpriteDef>& out);
// A simple flag for every country code of the country list (country_flags.txt).
void AddCountryFlags(std::vector<SpriteDef>& out);
std::vector<SpriteDef> AllSprites();

// The palette: bright flat colours, each with a darker shade for the facet in shadow.
namespace palette {
inline const Rgba kGold = Rgba::Hex(0xFFC83D), kGoldDark = Rgba::Hex(0xE59A1C),
                  kGoldLight = Rgba::Hex(0xFFE18A);
inline const Rgba kRed = Rgba::Hex(0xF2484B), kRedDark = Rgba::Hex(0xC42F3A);
inline const Rgba kBlue = Rgba::Hex(0x3FA7F5), kBlueDark = Rgba::Hex(0x2D6FD1), kCyan = Rgba::Hex(0x5CE1E6);
inline const Rgba kGreen = Rgba::Hex(0x4CD964), kGreenDark = Rgba::Hex(0x2FA84F);
inline const Rgba kOrange = Rgba::Hex(0xFF9F1C), kOrangeDark = Rgba::Hex(0xE0700B);
inline const Rgba kPurple = Rgba::Hex(0x9B5DE5), kPurpleDark = Rgba::Hex(0x6E3CBC),
                  kPink = Rgba::Hex(0xFF5DA2);
inline const Rgba kWhite = Rgba::Hex(0xFFFFFF), kSilver = Rgba::Hex(0xDDE3EA), kGrey = Rgba::Hex(0x9AA5B1);
inline const Rgba kInk = Rgba::Hex(0x2B2D42), kYellow = Rgba::Hex(0xFFE14D);
}  // namespace palette

}  // namespace atlasgen

// Sprite: a named rectangle of a UI texture, with the 9-slice borders panels and buttons stretch by.
// Sprites come from atlas files (a PNG and a JSON region map, written by tools/atlasgen):
//
//   {"image": "atlas.png", "pixelsPerUnit": 2,
//    "sprites": {"coin": {"x": 0, "y": 0, "w": 128, "h": 128, "border": [l, b, r, t]}, ...}}
//
// x and y count from the picture's top-left; `pixelsPerUnit` says how many pixels make one canvas
// unit (2: drawn at half size, crisp on large screens). A sprite asset is named
// "ui/atlas.json#coin"; it keeps its atlas alive.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/UiTexture.h"

namespace fl::ui {

struct Sprite {
    std::string name;
    std::shared_ptr<const UiTexture> texture;
    Vec2 pixelPosition{0, 0};  // top-left in the texture
    Vec2 pixelSize{0, 0};
    Vec4 border{0, 0, 0, 0};  // left, bottom, right, top, in pixels
    float pixelsPerUnit = 1;

    Vec2 uvTopLeft() const;
    Vec2 uvBottomRight() const;
    // Size in canvas units when drawn at its own size.
    Vec2 nativeSize() const { return pixelSize / pixelsPerUnit; }
    bool hasBorder() const { return border != Vec4(0, 0, 0, 0); }
};

class SpriteAtlas {
  public:
    static std::shared_ptr<SpriteAtlas> Load(const std::string& assetName, std::string& error);
    // Registers the loaders for atlases ("ui/atlas.json") and sprites ("ui/atlas.json#coin").
    static void RegisterLoaders();

    const Sprite* Find(const std::string& name) const;
    const std::map<std::string, Sprite>& sprites() const { return sprites_; }
    const std::shared_ptr<const UiTexture>& texture() const { return texture_; }

  private:
    std::shared_ptr<const UiTexture> texture_;
    std::map<std::string, Sprite> sprites_;
};

}  // namespace fl::ui

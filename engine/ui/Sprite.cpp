// Atlas files and sprite look-up.
#include "engine/ui/Sprite.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/content/Assets.h"

namespace fl::ui {

// Turns an atlas document into a texture and a map of named sprites, and resolves single sprites
// out of it. Load parses the JSON, loads the picture and reads the entries through ReadSprite; one
// bad entry fails the whole atlas. The sprite loader asks Assets for the atlas and then uses Find.
// Loading failures handled here return null with the reason in `error`.
Vec2 Sprite::uvTopLeft() const {
    if (!texture) return {0, 0};
    return pixelPosition / Vec2(float(texture->width()), float(texture->height()));
}

Vec2 Sprite::uvBottomRight() const {
    // Without a texture the two corners still span the full 0 to 1 range.
    if (!texture) return {1, 1};
    // A sprite at x 128, 128 wide, in a 512 pixel texture runs from u 0.25 to 0.5.
    return (pixelPosition + pixelSize) / Vec2(float(texture->width()), float(texture->height()));
}

namespace {

// Leaves the asset name out of `error`, because Load puts it in front. On failure `s` may be half
// filled, and Load drops it.
bool ReadSprite(const std::string& name, const nlohmann::json& j, Sprite& s, std::string& error) {
    for (const char* key : {"x", "y", "w", "h"})
        if (!j.contains(key) || !j[key].is_number()) {
            error = "sprite '" + name + "' needs numbers x, y, w and h";
            return false;
        }
    s.name = name;
    s.pixelPosition = {j["x"].get<float>(), j["y"].get<float>()};
    s.pixelSize = {j["w"].get<float>(), j["h"].get<float>()};
    // The border is optional: without it the zeros stay and hasBorder() is false.
    if (j.contains("border")) {
        const auto& b = j["border"];
        if (!b.is_array() || b.size() != 4) {
            error = "sprite '" + name + "': border is [left, bottom, right, top]";
            return false;
        }
        s.border = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
    }
    return true;
}

}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& assetName, std::string& error) {
    const auto file = Assets::Resolve(assetName);
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    // The last argument turns exceptions off, so a syntax error gives a discarded value, which the
    // next check catches.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("image") || !doc.contains("sprites")) {
        error = assetName + ": expected {\"image\", \"sprites\"}";
        return nullptr;
    }
    auto atlas = std::make_shared<SpriteAtlas>();
    // The picture is named relative to the atlas: "atlas.png" in "ui/atlas.json" becomes
    // "ui/atlas.png".
    const std::string image =
        (std::filesystem::path(assetName).parent_path() / doc["image"].get<std::string>()).string();
    atlas->texture_ = Assets::Load<UiTexture>(image, &error);
    if (!atlas->texture_) return nullptr;
    const float ppu = doc.value("pixelsPerUnit", 1.0f);
    for (auto& [name, entry] : doc["sprites"].items()) {
        Sprite s;
        if (!ReadSprite(name, entry, s, error)) {
            error = assetName + ": " + error;
            return nullptr;
        }
        s.texture = atlas->texture_;
        // nativeSize() divides by this, so zero and negative values become 1. At 2, a 128 pixel
        // sprite measures 64 units.
        s.pixelsPerUnit = ppu > 0 ? ppu : 1;
        atlas->sprites_.emplace(name, std::move(s));
    }
    return atlas;
}

// The pointer leads into the atlas's own map, so it is good only while the atlas lives.
const Sprite* SpriteAtlas::Find(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

void SpriteAtlas::RegisterLoaders() {
    UiTexture::RegisterLoader();
    Assets::RegisterLoader<SpriteAtlas>(
        [](const std::string& name, std::string& error) { return Load(name, error); });
    Assets::RegisterLoader<Sprite>(
        [](const std::string& name, std::string& error) -> std::shared_ptr<Sprite> {
            // Splits at the first '#', so a sprite's own name may contain further ones.
            const size_t hash = name.find('#');
            if (hash == std::string::npos) {
                error = "a sprite is named \"atlas.json#sprite\"";
                return nullptr;
            }
            auto atlas = Assets::Load<SpriteAtlas>(name.substr(0, hash), &error);
            if (!atlas) return nullptr;
            const Sprite* sprite = atlas->Find(name.substr(hash + 1));
            if (!sprite) {
                error = "no sprite '" + name.substr(hash + 1) + "' in " + name.substr(0, hash);
                return nullptr;
            }
            // Shares ownership with the atlas, so the sprite lives as long as anyone holds it.
            return std::shared_ptr<Sprite>(std::const_pointer_cast<SpriteAtlas>(atlas),
                                           const_cast<Sprite*>(sprite));
        });
}

}  // namespace fl::ui

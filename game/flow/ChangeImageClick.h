// A hero-page tile: its code, its selected and normal looks, and its tap, which tells the page which
// character or board was tapped (the page's operation is named in the scene).
#pragma once

#include <string>

#include "engine/content/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Sprite.h"

namespace game {

class ChangeImageClick : public fl::Component {
  public:
    std::string codeObject;
    fl::AssetRef<fl::ui::Sprite> spriteFrontButton, spriteOriginButton;
    fl::Color colorFontButton{1, 1, 1, 1}, colorOriginButton{1, 1, 1, 1};

    template <class V>
    void Visit(V& v) {
        v.Field("codeObject", codeObject);
        v.Field("spriteFrontButton", spriteFrontButton);
        v.Field("colorFontButton", colorFontButton);
        v.Field("spriteOriginButton", spriteOriginButton);
        v.Field("colorOriginButton", colorOriginButton);
        v.Method("ButtonClick", &ChangeImageClick::ButtonClick);
        v.Method("OpenImageFront", &ChangeImageClick::OpenImageFront);
        v.Method("CloseImageFront", &ChangeImageClick::CloseImageFront);
    }

    // Sends `nameFunction` with this tile's code to the hero page, then takes the selected look.
    void ButtonClick(const std::string& nameFunction);
    void OpenImageFront();
    void CloseImageFront();
};

}  // namespace game

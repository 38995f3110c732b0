// RawImage: draws a whole texture (or a part given by uvRect), for pictures that are not in an atlas —
// downloaded avatars, pictures received from another player.
#pragma once

#include "engine/content/Assets.h"
#include "engine/ui/Graphic.h"

namespace fl::ui {

class RawImage : public Graphic {
  public:
    using BaseComponent = Graphic;

    AssetRef<UiTexture> texture;
    Vec4 uvRect{0, 0, 1, 1};  // x, y, width, height; (0, 0) is the texture's bottom-left

    template <class V>
    void Visit(V& v) {
        VisitGraphic(v);
        v.Field("texture", texture);
        v.Field("uvRect", uvRect);
    }

    UiTextureRef mainTexture() const override;
    Vec2 LayoutSize(int axis, float width, const UiBuildContext& ctx) override;

  protected:
    void Populate(UiMesh& mesh, const UiRect& rect, const UiBuildContext& ctx) override;
    bool ContentChanged(const UiBuildContext& ctx) override;

  private:
    const UiTexture* builtTexture_ = nullptr;
    uint32_t builtVersion_ = 0;
    Vec4 builtUv_{-1, -1, -1, -1};
};

}  // namespace fl::ui

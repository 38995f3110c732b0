// Image: draws a sprite (or plain colour without one) over its rectangle — simple (stretched, or
// fitted keeping the sprite's shape), sliced (9-slice: corners keep their size, edges and middle
// stretch), or filled (only a fraction shows: horizontally, vertically or as a radial wipe, the way
// cooldown rings and progress bars fill).
#pragma once

#include "engine/content/Assets.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace fl::ui {

enum class ImageType : uint8_t { Simple, Sliced, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };
// Fill origins: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 bottom, 1 right,
// 2 top, 3 left.

class Image : public Graphic {
  public:
    using BaseComponent = Graphic;

    AssetRef<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    template <class V>
    void Visit(V& v) {
        VisitGraphic(v);
        v.Field("sprite", sprite);
        v.Field("imageType", type);  // "type" names the component in files
        v.Field("fillMethod", fillMethod);
        v.Field("fillAmount", fillAmount);
        v.Field("fillOrigin", fillOrigin);
        v.Field("fillClockwise", fillClockwise);
        v.Field("preserveAspect", preserveAspect);
    }

    UiTextureRef mainTexture() const override;
    Vec2 LayoutSize(int axis, float width, const UiBuildContext& ctx) override;

  protected:
    void Populate(UiMesh& mesh, const UiRect& rect, const UiBuildContext& ctx) override;
    bool ContentChanged(const UiBuildContext& ctx) override;

  private:
    void PopulateSimple(UiMesh& mesh, const UiRect& rect) const;
    void PopulateSliced(UiMesh& mesh, const UiRect& rect) const;
    void PopulateFilled(UiMesh& mesh, const UiRect& rect) const;
    void PopulateRadial(UiMesh& mesh, const UiRect& rect, float fill) const;

    struct Snapshot {
        const Sprite* sprite = nullptr;
        ImageType type{};
        FillMethod method{};
        float amount = -1;
        int origin = -1;
        bool clockwise = false, aspect = false;
        bool operator==(const Snapshot&) const = default;
    } built_;
};

}  // namespace fl::ui

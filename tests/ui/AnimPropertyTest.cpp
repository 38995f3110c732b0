// The UI's animatable properties are registered with the animation module, so clips can fade,
// tint, fill and move UI elements.
#include "engine/anim/AnimProperty.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiFixture.h"

namespace fl {
namespace {

// Looks up animation bindings by component and property name, checks how many floats each one
// takes, then applies three of them to a live panel and reads the fields back. A lookup needs no
// object; applying needs the owning object, the component to write to and a float array holding as
// many values as the binding's size.
class UiAnimPropertyTest : public testing::UiFixture {};

TEST_F(UiAnimPropertyTest, ColourAlphaFillAndPositionAreAnimatable) {
    GameObject* o = Panel("Panel", nullptr);
    auto* image = o->GetComponent<ui::Image>();
    const struct {
        const char* component;
        const char* property;
        int size;
    } expected[] = {{"Image", "color", 4},
                    {"Image", "color.a", 1},
                    {"Image", "alpha", 1},
                    {"Graphic", "color.a", 1},
                    {"Text", "color", 4},
                    {"RawImage", "alpha", 1},
                    {"Image", "fillAmount", 1},
                    {"RectTransform", "anchoredPosition", 2},
                    {"RectTransform", "anchoredPosition.y", 1},
                    {"RectTransform", "sizeDelta", 2}};
    // Size counts floats: 4 for a whole colour, 2 for a vector, 1 for a single channel such as
    // "color.a".
    for (const auto& e : expected) {
        const AnimProperty::Binding* b = AnimProperty::Find(e.component, e.property);
        // Must stop the test here, since the next line dereferences the binding.
        ASSERT_NE(b, nullptr) << e.component << "." << e.property;
        EXPECT_EQ(b->size, e.size) << e.component << "." << e.property;
    }
    const float half[] = {0.5f};
    // A binding found under "Graphic" is applied to an Image, and "alpha" lands in the alpha
    // channel of its colour.
    AnimProperty::Find("Graphic", "alpha")->apply(*o, image, half);
    EXPECT_EQ(image->color.a, 0.5f);
    AnimProperty::Find("Image", "fillAmount")->apply(*o, image, half);
    EXPECT_EQ(image->fillAmount, 0.5f);
    const float move[] = {12, -30};
    AnimProperty::Find("RectTransform", "anchoredPosition")->apply(*o, &Rect(o), move);
    EXPECT_EQ(Rect(o).anchoredPosition, Vec2(12, -30));
}

}  // namespace
}  // namespace fl

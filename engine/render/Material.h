// Material: how a mesh looks — a colour (multiplied with the vertex colours), an optional texture,
// and named float and colour parameters. Effects and animations may set any parameter by name; the
// shader reads these floats:
//   "emission"  0 lit by the scene's light (default) … 1 shows its colour unlit
//   "fog"       1 fogged normally (default) … 0 untouched by fog (sky props, glows)
//   "bend"      1 bent by the curved world (default) … 0 kept straight
// Materials are plain values: a renderer owns its copy, and a material file ("materials/x.json",
// the same fields as JSON) is an asset game components can hold and hand to renderers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace fl {

struct MaterialFloat {
    std::string name;
    float value = 0;
    template <class V>
    void Visit(V& v) {
        v.Field("name", name);
        v.Field("value", value);
    }
};

struct MaterialColor {
    std::string name;
    Color value;
    template <class V>
    void Visit(V& v) {
        v.Field("name", name);
        v.Field("value", value);
    }
};

struct Material {
    static constexpr std::string_view kEmission = "emission";
    static constexpr std::string_view kFog = "fog";
    static constexpr std::string_view kBend = "bend";

    Color color;
    AssetRef<Texture> texture;
    bool transparent = false;  // blended, drawn after the opaque objects, back to front (so is a
                               // colour with alpha below 1, so fading an object out just works)
    bool doubleSided = false;  // both faces drawn
    std::vector<MaterialFloat> floats;
    std::vector<MaterialColor> colors;

    float GetFloat(std::string_view name, float fallback = 0) const;
    void SetFloat(std::string_view name, float value);
    bool HasFloat(std::string_view name) const;
    Color GetColor(std::string_view name, Color fallback = {}) const;
    void SetColor(std::string_view name, const Color& value);
    bool HasColor(std::string_view name) const;

    template <class V>
    void Visit(V& v) {
        v.Field("color", color);
        v.Field("texture", texture);
        v.Field("transparent", transparent);
        v.Field("doubleSided", doubleSided);
        v.Field("floats", floats);
        v.Field("colors", colors);
    }
};

using MaterialPtr = AssetRef<Material>;

}  // namespace fl

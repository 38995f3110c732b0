// Named material parameters.
#include "engine/render/Material.h"

namespace fl {

// Looks up and changes named parameters in two unsorted lists, one for floats and one for colours,
// so the same name may stand in both.
float Material::GetFloat(std::string_view name, float fallback) const {
    for (const MaterialFloat& f : floats)
        if (f.name == name) return f.value;
    return fallback;
}

// Overwrites the first entry of that name, the one GetFloat finds, and adds an entry only when
// there is none.
void Material::SetFloat(std::string_view name, float value) {
    for (MaterialFloat& f : floats)
        if (f.name == name) {
            f.value = value;
            return;
        }
    floats.push_back({std::string(name), value});
}

// Tells a missing parameter from one whose value happens to equal the fallback.
bool Material::HasFloat(std::string_view name) const {
    for (const MaterialFloat& f : floats)
        if (f.name == name) return true;
    return false;
}

Color Material::GetColor(std::string_view name, Color fallback) const {
    for (const MaterialColor& c : colors)
        if (c.name == name) return c.value;
    return fallback;
}

void Material::SetColor(std::string_view name, const Color& value) {
    for (MaterialColor& c : colors)
        if (c.name == name) {
            c.value = value;
            return;
        }
    colors.push_back({std::string(name), value});
}

bool Material::HasColor(std::string_view name) const {
    for (const MaterialColor& c : colors)
        if (c.name == name) return true;
    return false;
}

}  // namespace fl

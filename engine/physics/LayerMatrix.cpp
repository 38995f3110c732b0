// The layer collision matrix and its scene-file form.
#include "engine/physics/LayerMatrix.h"

#include <nlohmann/json.hpp>

#include "engine/core/Layers.h"

namespace fl {

// Keeps every layer pair as two mirrored bits, so a lookup gives the same answer in either order.
// Read clears bits through Set and collects messages as it goes, so one bad pair does not stop the
// rest.
void LayerMatrix::Set(int a, int b, bool collide) {
    // Wraps the layer into 0..31, which keeps the index and the shift in range: 33 becomes 1.
    a &= 31;
    b &= 31;
    if (collide) {
        rows_[a] |= 1u << b;
        rows_[b] |= 1u << a;
    } else {
        rows_[a] &= ~(1u << b);
        rows_[b] &= ~(1u << a);
    }
}

std::string LayerMatrix::Read(const nlohmann::json& settings) {
    auto it = settings.find("ignoreCollisions");
    if (it == settings.end()) return {};
    if (!it->is_array()) return "ignoreCollisions: expected a list of [layer, layer] pairs";
    std::string errors;
    auto note = [&errors](const std::string& message) {
        if (!errors.empty()) errors += "; ";
        errors += "ignoreCollisions: " + message;
    };
    for (const auto& pair : *it) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            note("expected a pair of layer names, got " + pair.dump());
            continue;
        }
        const int a = Layers::NameToLayer(pair[0].get<std::string>());
        const int b = Layers::NameToLayer(pair[1].get<std::string>());
        if (a < 0 || b < 0) {
            note("unknown layer '" + pair[a < 0 ? 0 : 1].get<std::string>() + "'");
            continue;
        }
        // Bits are only cleared here, so reading a second list adds to the pairs already ignored.
        Set(a, b, false);
    }
    return errors;
}

}  // namespace fl

// Named layers (32 at most): objects carry one; cameras and physics queries filter by masks of them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fl {

class Layers {
public:
    static constexpr int kCount = 32;
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    static void Define(int layer, std::string name);
    static uint32_t Mask(std::initializer_list<std::string_view> names);
    static void ResetToDefaults();

private:
    static std::array<std::string, kCount>& Names();
};

}  // namespace fl

// An 8-bit-per-channel colour: what vertices, pictures and read-back pixels store.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"

namespace fl {

struct Rgba8 {
    uint8_t r = 255, g = 255, b = 255, a = 255;

    static uint8_t ToByte(float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
    static Rgba8 From(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    bool operator==(const Rgba8&) const = default;
};

}  // namespace fl

/*
 * Converts between byte and float colours: bytes are divided by 255, floats are clamped and
 * rounded, so a byte survives the trip to float and back.
 */
#include "engine/base/Color.h"

#include <cmath>

namespace mv {
namespace {

uint8_t toByte(float channel) {
    if (!(channel > 0.f)) return 0;  // NaN reads as 0
    if (channel >= 1.f) return 255;
    // Rounds to the nearest byte instead of cutting off: 0.5 gives 127.5 and so 128.
    return static_cast<uint8_t>(std::lround(channel * 255.f));
}

}  // namespace

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};
const Color4B Color4B::TRANSPARENT{0, 0, 0, 0};
const Color4F Color4F::WHITE{1.f, 1.f, 1.f, 1.f};
const Color4F Color4F::BLACK{0.f, 0.f, 0.f, 1.f};
const Color4F Color4F::TRANSPARENT{0.f, 0.f, 0.f, 0.f};

// Alpha is dropped here, not blended in.
Color3B::Color3B(const Color4B& c) : r(c.r), g(c.g), b(c.b) {}
Color3B::Color3B(const Color4F& c) : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)) {}
Color4B::Color4B(const Color4F& c)
    : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a)) {}
// Color3B has no alpha, so a_ is taken as given, without a clamp.
Color4F::Color4F(const Color3B& c, float a_)
    : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(a_) {}
Color4F::Color4F(const Color4B& c)
    : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}

}  // namespace mv

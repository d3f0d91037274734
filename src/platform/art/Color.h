#pragma once
#include <algorithm>
#include <cstdint>

namespace art {

// A straight (not premultiplied) colour, each channel 0..1, in sRGB space as authored.
struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

// 0xRRGGBB as written in a colour picker.
constexpr Color Hex(uint32_t rgb, float alpha = 1.0f) {
    return Color{float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
                 float(rgb & 0xFF) / 255.0f, alpha};
}

constexpr Color WithAlpha(Color c, float alpha) { return Color{c.r, c.g, c.b, alpha}; }

inline Color Mix(Color a, Color b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                 a.a + (b.a - a.a) * t};
}

// amount > 0 lightens toward white, amount < 0 darkens toward black; alpha is kept.
inline Color Shade(Color c, float amount) {
    Color target = amount > 0 ? Color{1, 1, 1, c.a} : Color{0, 0, 0, c.a};
    Color out = Mix(c, target, std::min(1.0f, amount > 0 ? amount : -amount));
    out.a = c.a;
    return out;
}

inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

inline float SmoothStep(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace art

// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/file/SwfBlend.h"

#include <algorithm>

namespace zodi::swf {

namespace {

inline int Div255(int v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

inline int Channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// The mixed colour B(under, top) of straight colours in 0..255.
inline int Mix(int b, int s, BlendMode mode) {
  switch (mode) {
    case BlendMode::Multiply: return Div255(b * s);
    case BlendMode::Screen: return b + s - Div255(b * s);
    case BlendMode::Lighten: return std::max(b, s);
    case BlendMode::Darken: return std::min(b, s);
    case BlendMode::Difference: return std::abs(b - s);
    case BlendMode::Overlay: return b < 128 ? Div255(2 * b * s) : 255 - Div255(2 * (255 - b) * (255 - s));
    case BlendMode::HardLight: return s < 128 ? Div255(2 * b * s) : 255 - Div255(2 * (255 - b) * (255 - s));
    default: return s;
  }
}

inline int Straight(int premultiplied, int alpha) {
  return alpha == 0 ? 0 : std::min(255, (premultiplied * 255 + alpha / 2) / alpha);
}

}  // namespace

BlendMode BlendModeFromByte(int value) {
  return value >= 2 && value <= 14 ? static_cast<BlendMode>(value) : BlendMode::Normal;
}

std::uint32_t BlendPixel(std::uint32_t under, std::uint32_t top, BlendMode mode) {
  const int sa = static_cast<int>(top >> 24), da = static_cast<int>(under >> 24);
  switch (mode) {
    case BlendMode::Normal:
    case BlendMode::Layer:
      break;
    case BlendMode::Alpha:
    case BlendMode::Erase: {
      // Flash Player leaves the layer as it is where the object has no
      // alpha at all: only its covered pixels (alpha above 0) cut, so an
      // alpha object's transparent parts and its surroundings keep the
      // layer, and erase keeps it there anyway.
      if (sa == 0) return under;
      const int k = mode == BlendMode::Alpha ? sa : 255 - sa;
      std::uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8)
        out |= static_cast<std::uint32_t>(Div255(Channel(under, shift) * k)) << shift;
      return out;
    }
    case BlendMode::Invert: {
      std::uint32_t out = static_cast<std::uint32_t>(da) << 24;
      for (int shift = 0; shift < 24; shift += 8) {
        const int b = Channel(under, shift);
        out |= static_cast<std::uint32_t>(Div255(b * (255 - sa)) + Div255((da - b) * sa)) << shift;
      }
      return out;
    }
    case BlendMode::Add:
    case BlendMode::Subtract: {
      // Flash Player adds (or takes away) the premultiplied colours as they
      // are, so a translucent pixel adds its colour times its alpha.
      if (sa == 0) return under;
      if (da == 0) return top;
      const int a = sa + da - Div255(sa * da);
      std::uint32_t out = static_cast<std::uint32_t>(a) << 24;
      for (int shift = 0; shift < 24; shift += 8) {
        const int s = Channel(top, shift), b = Channel(under, shift);
        const int c = mode == BlendMode::Add ? std::min(a, b + s) : std::max(0, b - s);
        out |= static_cast<std::uint32_t>(c) << shift;
      }
      return out;
    }
    default: {
      if (sa == 0) return under;
      if (da == 0) return top;
      const int a = sa + da - Div255(sa * da);
      std::uint32_t out = static_cast<std::uint32_t>(a) << 24;
      for (int shift = 0; shift < 24; shift += 8) {
        const int s = Channel(top, shift), b = Channel(under, shift);
        const int mixed = Mix(Straight(b, da), Straight(s, sa), mode);
        const int c = Div255(s * (255 - da)) + Div255(b * (255 - sa)) + Div255(Div255(sa * da) * mixed);
        out |= static_cast<std::uint32_t>(std::clamp(c, 0, a)) << shift;
      }
      return out;
    }
  }
  // Normal: top over under.
  if (sa == 255 || under == 0) return top;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= static_cast<std::uint32_t>(std::min(255, Channel(top, shift) + Div255(Channel(under, shift) * (255 - sa))))
           << shift;
  return out;
}

void Blend(PixelView under, PixelView top, BlendMode mode) {
  const int w = std::min(under.width, top.width), h = std::min(under.height, top.height);
  for (int y = 0; y < h; ++y) {
    std::uint32_t* d = under.Row(y);
    const std::uint32_t* s = top.Row(y);
    for (int x = 0; x < w; ++x) d[x] = BlendPixel(d[x], s[x], mode);
  }
}

}  // namespace zodi::swf

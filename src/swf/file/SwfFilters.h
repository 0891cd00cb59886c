// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The filters a PlaceObject3 gives an object (drop shadow, blur, glow,
// bevel, gradient glow, gradient bevel, colour matrix, convolution), read
// from the tag and applied to a picture of the object: premultiplied 32-bit
// pixels (0xAARRGGBB in native order) with room around the object for what
// the filters add.
//
// The blur of every filter is a number of box passes. For a blur amount b
// the box reaches (b - 1) / 2 pixels of the stage each side of a pixel,
// times the view's zoom: whole pixels of full weight and, for a part of a
// pixel, the next pixels weighted by that part (b = 2 at zoom 1 weighs
// 1/4, 1/2, 1/4; b = 5 is a plain box of 5; b = 1 and less leave the
// picture). Each pass moves the picture's edge out by the reach rounded
// up. Amounts are capped at 255 and passes at 15; the reach is at most 254
// pixels whatever the zoom (zooms beyond 16 count as 16). Offsets (angle
// and distance, grown with the zoom too) are rounded to whole pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "swf/file/SwfBits.h"
#include "swf/file/SwfTypes.h"

namespace zodi::swf {

enum class FilterKind : std::uint8_t {
  DropShadow = 0, Blur = 1, Glow = 2, Bevel = 3, GradientGlow = 4, Convolution = 5, ColorMatrix = 6,
  GradientBevel = 7,
};

struct Filter {
  FilterKind kind = FilterKind::Blur;
  Rgba color{0, 0, 0, 255};      // shadow, glow, the bevel's shadow; convolution: outside colour
  Rgba highlight{255, 255, 255, 255};  // the bevel's highlight
  double blurX = 0, blurY = 0;   // pixels of the stage
  double angle = 0;              // radians, clockwise from the x axis
  double distance = 0;           // pixels of the stage
  double strength = 1;
  int passes = 1;
  bool inner = false;
  bool knockout = false;
  bool hideObject = false;       // the object itself is not drawn, only what the filter adds
  bool onTop = false;            // bevels: both inside and outside the object
  std::vector<std::pair<std::uint8_t, Rgba>> gradient;  // ratio and colour, gradient filters
  int matrixX = 0, matrixY = 0;  // convolution
  float divisor = 1, bias = 0;
  bool clamp = true, preserveAlpha = true;
  std::vector<float> matrix;     // convolution (matrixX·matrixY) or colour matrix (20)
  bool operator==(const Filter&) const = default;
};

inline constexpr double kMaxFilterBlur = 255;
inline constexpr int kMaxFilterPasses = 15;

// A FILTERLIST (count and records); throws SwfError on a short read or an
// unknown filter id.
std::vector<Filter> ReadFilterList(BitReader& r);

// A picture to filter or blend, `stride` pixels a row.
struct PixelView {
  std::uint32_t* data = nullptr;
  int width = 0, height = 0, stride = 0;
  std::uint32_t* Row(int y) const { return data + static_cast<std::ptrdiff_t>(y) * stride; }
};

// The pixels a filter list adds around an object at `scale` device pixels
// per stage pixel.
struct FilterMargins {
  int left = 0, top = 0, right = 0, bottom = 0;
};
FilterMargins MarginsOf(const std::vector<Filter>& filters, double scale);

// One box pass: `full` pixels of weight 64 each side of the pixel (and the
// pixel), then one more each side of weight `edge` (0 to 63).
struct BoxKernel {
  int full = 0;
  std::uint32_t edge = 0;
  int Reach() const { return full + (edge ? 1 : 0); }
  bool operator==(const BoxKernel&) const = default;
};
inline constexpr int kMaxBoxReach = 254;

// The box of a blur amount at a scale (capped).
BoxKernel BlurKernel(double blur, double scale);

// The work of one filter over a picture of `pixels` pixels, in pixel
// passes (for the caller's budget).
std::size_t FilterCost(const Filter& f, std::size_t pixels);

// Applies one filter in place; the picture must hold the margins the filter
// adds. Returns its FilterCost.
std::size_t ApplyFilter(const Filter& f, PixelView image, double scale);

// Box passes over one 8-bit plane or over all four channels, zero outside.
void BoxBlurPlane(std::uint8_t* plane, int width, int height, BoxKernel rx, BoxKernel ry, int passes);
void BoxBlurPixels(PixelView image, BoxKernel rx, BoxKernel ry, int passes);

// The 256 colours (premultiplied) of a gradient filter's stops.
std::vector<std::uint32_t> FilterRamp(const std::vector<std::pair<std::uint8_t, Rgba>>& stops);

}  // namespace zodi::swf

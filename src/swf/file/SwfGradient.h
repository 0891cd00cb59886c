// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gradients as colour ramps of 256 entries and the ramp position of a point
// of the gradient square (-16384..16384 twips on both axes).
//
// The ramp: every stop takes the entry of its ratio; a stop whose ratio
// equals the previous stop's takes the entry after the previous stop's (a
// repeated stop makes a one-step band, and of several stops at 255 only the
// first stays on the ramp); a stop whose ratio is lower than the previous
// one's keeps its own ratio. Stops are laid down in order, each
// interpolated from the previous stop's entry to its own and holding its
// colour up to the end, so a later stop overwrites what an earlier one laid
// beyond it. Entries before the first stop have the first stop's colour.
#include <array>
#include <cmath>
#include <vector>

#include "swf/file/SwfShape.h"

namespace zodi::swf {

inline constexpr int kRampSize = 256;
using Ramp = std::array<Rgba, kRampSize>;

// Interpolation per channel with rounding, in the file's colour space or,
// when `linearRgb`, in linear light (alpha always straight).
Ramp BuildRamp(const std::vector<GradientStop>& stops, bool linearRgb);

// The ramp at kFineSteps steps an entry, each step's colour taken at its
// middle, each entry standing at the middle of its own 1/256 step: between
// two entries of one stretch from stop to stop, the colour of the stops
// interpolated at that very place (not a blend of the two rounded
// entries); where the ramp jumps at a stop, the nearer entry; before the
// first entry's middle and after the last's, the ends.
using FineRamp = std::vector<Rgba>;
FineRamp BuildFineRamp(const std::vector<GradientStop>& stops, bool linearRgb);

// For every entry, true when the next entry does not go on from it: the
// two lie on either side of a stop that the ramp reaches in one step (a
// repeated ratio, ratios one apart, a stop whose ratio is lower than the
// previous one's), so the colour jumps there instead of changing smoothly.
std::array<bool, kRampSize> RampSteps(const std::vector<GradientStop>& stops);

// The position along the ramp (0 at the first entry, 1 past the last) of a
// point of the gradient square: x for linear gradients, the distance from
// the centre for radial ones, and for focal ones the share of the way from
// the focal point to the circle (the focal ratio taken in steps of 1/256
// toward zero and at most 0.98 either way).
double GradientPosition(FillKind kind, double focal, double x, double y);

// A position under a spread mode (0 pad, 1 reflect, 2 repeat): past either
// end it stays as it is (pad, for the ends to take), runs back and forth
// over the ramp (reflect) or over it again (repeat).
//
// The ramp entry for a position under a spread mode: the position's 1/256
// step, the steps past either end those of the ends.
inline double SpreadPosition(double position, int spread) {
  if (spread == 2) {
    position -= std::floor(position);
  } else if (spread == 1) {
    position = std::abs(position);
    position -= 2 * std::floor(position * 0.5);
    if (position > 1) position = 2 - position;
  }
  return position;
}

inline int RampIndex(double position, int spread) {
  position = SpreadPosition(position, spread);
  if (!(position > 0)) return 0;  // also a position that is no number
  if (position >= 1) return kRampSize - 1;
  return static_cast<int>(position * kRampSize);
}

// The index into a fine ramp (BuildFineRamp) for a position under a spread
// mode: a ramp with few entries between its stops still changes smoothly
// from pixel to pixel.
inline constexpr int kFineSteps = 16;
inline constexpr int kFineRampSize = kRampSize * kFineSteps;
inline int FineRampIndex(double position, int spread) {
  position = SpreadPosition(position, spread);
  if (!(position > 0)) return 0;
  if (position >= 1) return kFineRampSize - 1;
  return static_cast<int>(position * kFineRampSize);
}

}  // namespace zodi::swf

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules that decide whether a learner's answer is right: confirmation
// keys by name, numbers and texts typed into editors, and the path of a drag.
// Plain functions, shared by the player's judging and the kinds that judge
// by themselves.
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/AnsiString.h"
#include "base/Json.h"
#include "interactivity/Interactivity.h"

namespace zodi {

// A box on the course panel, stored as Left, Top, Right, Bottom.
struct TBox {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;

  // Computed wide: stored values may be anything.
  std::int64_t Width() const { return std::int64_t{Right} - Left; }
  std::int64_t Height() const { return std::int64_t{Bottom} - Top; }
  // Edges included.
  bool Contains(std::int32_t x, std::int32_t y) const {
    return x >= Left && x <= Right && y >= Top && y <= Bottom;
  }
  bool operator==(const TBox&) const = default;
};

// Four 32-bit integers in the order left, top, right, bottom: a box, or the
// bounds of an editor or a field.
void ReadEdges(MemoryStream& s, std::int32_t& left, std::int32_t& top, std::int32_t& right,
               std::int32_t& bottom);
void WriteEdges(MemoryStream& s, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
inline void ReadBox(MemoryStream& s, TBox& box) { ReadEdges(s, box.Left, box.Top, box.Right, box.Bottom); }
inline void WriteBox(MemoryStream& s, const TBox& box) { WriteEdges(s, box.Left, box.Top, box.Right, box.Bottom); }
// {"Left", "Top", "Right", "Bottom"}
Json BoxToJson(const TBox& box);

// Virtual-key codes used by the rules.
inline constexpr std::uint16_t VK_TAB = 9;
inline constexpr std::uint16_t VK_RETURN = 13;
inline constexpr std::uint16_t VK_SHIFT = 16;
inline constexpr std::uint16_t VK_CONTROL = 17;
inline constexpr std::uint16_t VK_MENU = 18;  // Alt

// The word that the list, number and text editors store for an unused key.
inline constexpr const char* kNoKeyName = "Ninguna";

// Key names of confirmation keys: "Enter", "Tab", "Shift+Tab", "F1".."F12",
// "Insert", "Delete", "Home", "End", "PgUp", "PgDn", "Izquierda", "Derecha",
// "Arriba", "Abajo". Exact, case-sensitive; any other name maps to 0.
std::uint16_t KeyNameToKey(std::string_view name);
// True only for "Shift+Tab".
bool KeyNameIsShifted(std::string_view name);
// The key event matches the name: same key code, and the whole shift state is
// {Shift} for a shifted name, empty otherwise. A name mapping to 0 never
// matches.
bool KeyNameMatches(std::string_view name, std::uint16_t key, TShiftState shift);
// Either of two configured keys matches.
bool KeyNamesMatch(std::string_view name1, std::string_view name2, std::uint16_t key,
                   TShiftState shift);

// Typed characters that the player consumes before they reach an editor:
// control characters other than backspace (codes below 32 except 8).
bool IsConsumedControlChar(char c);

// The value of a number edit's text: only the digits, the letters E and e and
// the decimal separator are kept (a minus sign or an opening parenthesis
// anywhere makes the value negative) and the rest is converted. A text
// without any digit, or whose kept characters are not a number, has no value.
std::optional<double> NumberEditValue(std::string_view text, char decimalSeparator);
// A number is right only when exactly equal to the expected value; no value
// is never right.
bool NumberIsRight(std::optional<double> value, double correct);
// Whole texts, without trimming; when not case sensitive both are upper-cased
// first with the Spanish rules of code page 1252 ("ñ" equals "Ñ").
bool TextIsRight(std::string_view input, std::string_view correct, bool caseSensitive);

// The straight path of a drag from the centre S of the start area to the
// centre E of the end area (integer halves rounded towards zero), with a
// tolerance in pixels on either side.
class TDragPath {
 public:
  TDragPath(const TBox& startArea, const TBox& endArea, std::int32_t tolerance);

  double StartX() const { return sx_; }
  double StartY() const { return sy_; }
  double EndX() const { return ex_; }
  double EndY() const { return ey_; }
  // L, the distance from S to E.
  double Length() const { return length_; }

  // S and E coincide (L = 0): there is no line to follow. Such a drag is
  // judged by the end area alone: the fraction is 1 inside the end area and 0
  // elsewhere, and a release is right inside the end area whatever the frame.
  bool SameCentre() const { return length_ == 0; }

  // Distance of the point from the straight line through S and E. When S and
  // E coincide there is no line, and the distance to S is taken.
  double LineDistance(std::int32_t x, std::int32_t y) const;
  // Inside the start or the end area (edges included), or within the
  // tolerance of the line and no farther than L + 2 × tolerance from S and E.
  bool OnPath(std::int32_t x, std::int32_t y) const;
  // How far along the path the point is, 0 to 1: 0 when farther than L from
  // E, otherwise 1 when farther than L from S, otherwise dS ÷ (dS + dE). With
  // the same centre: 1 inside the end area, 0 elsewhere.
  double PathFraction(std::int32_t x, std::int32_t y) const;
  // The movie frame for the point: the nearest whole number (ties to even)
  // to frameCount × PathFraction.
  std::int32_t FrameAt(std::int32_t x, std::int32_t y, std::int32_t frameCount) const;
  // A press starts the drag only inside the start area (edges included).
  bool InStartArea(std::int32_t x, std::int32_t y) const;
  // A release ends the drag correctly when on the path and the movie has
  // reached 85 percent of its frames. A movie of fewer than seven frames
  // cannot stand at 85 percent of its count before its last frame (frames
  // are numbered from 0), so reaching the last frame is enough. With the
  // same centre: inside the end area.
  bool ReleaseIsRight(std::int32_t x, std::int32_t y, std::int32_t currentFrame,
                      std::int32_t frameCount) const;

 private:
  TBox start_, end_;
  std::int32_t tolerance_;
  double sx_, sy_, ex_, ey_, length_;
};

// The Euclidean distance of two points.
double Distance(double x1, double y1, double x2, double y2);

}  // namespace zodi

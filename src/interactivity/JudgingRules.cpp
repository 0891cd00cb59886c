// SPDX-License-Identifier: GPL-3.0-or-later
#include "interactivity/JudgingRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "base/LessonStream.h"

namespace zodi {

void ReadEdges(MemoryStream& s, std::int32_t& left, std::int32_t& top, std::int32_t& right,
               std::int32_t& bottom) {
  left = ReadInteger(s);
  top = ReadInteger(s);
  right = ReadInteger(s);
  bottom = ReadInteger(s);
}

void WriteEdges(MemoryStream& s, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  WriteInteger(s, left);
  WriteInteger(s, top);
  WriteInteger(s, right);
  WriteInteger(s, bottom);
}

Json BoxToJson(const TBox& box) {
  Json j = Json::MakeObject();
  j.Set("Left", Json(box.Left));
  j.Set("Top", Json(box.Top));
  j.Set("Right", Json(box.Right));
  j.Set("Bottom", Json(box.Bottom));
  return j;
}

namespace {
struct KeyName {
  std::string_view name;
  std::uint16_t key;
};

constexpr KeyName kKeyNames[] = {
    {"Enter", 13},   {"Tab", 9},        {"Shift+Tab", 9}, {"F1", 112},      {"F2", 113},
    {"F3", 114},     {"F4", 115},       {"F5", 116},      {"F6", 117},      {"F7", 118},
    {"F8", 119},     {"F9", 120},       {"F10", 121},     {"F11", 122},     {"F12", 123},
    {"Insert", 45},  {"Delete", 46},    {"Home", 36},     {"End", 35},      {"PgUp", 33},
    {"PgDn", 34},    {"Izquierda", 37}, {"Derecha", 39},  {"Arriba", 38},   {"Abajo", 40},
};
}  // namespace

std::uint16_t KeyNameToKey(std::string_view name) {
  for (const auto& k : kKeyNames)
    if (k.name == name) return k.key;
  return 0;
}

bool KeyNameIsShifted(std::string_view name) { return name == "Shift+Tab"; }

bool KeyNameMatches(std::string_view name, std::uint16_t key, TShiftState shift) {
  const std::uint16_t wanted = KeyNameToKey(name);
  if (wanted == 0 || wanted != key) return false;
  return shift == (KeyNameIsShifted(name) ? ssShift : 0);
}

bool KeyNamesMatch(std::string_view name1, std::string_view name2, std::uint16_t key,
                   TShiftState shift) {
  return KeyNameMatches(name1, key, shift) || KeyNameMatches(name2, key, shift);
}

bool IsConsumedControlChar(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 32 && b != 8;
}

std::optional<double> NumberEditValue(std::string_view text, char decimalSeparator) {
  std::string kept;
  bool negative = false;
  bool digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      kept += c;
      digit = true;
    } else if (c == 'E' || c == 'e') {
      kept += 'e';
    } else if (c == decimalSeparator) {
      kept += '.';
    } else if (c == '-' || c == '(') {
      negative = true;
    }
  }
  if (!digit) return std::nullopt;
  double value = 0;
  const char* end = kept.data() + kept.size();
  const auto r = std::from_chars(kept.data(), end, value, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

bool NumberIsRight(std::optional<double> value, double correct) {
  return value.has_value() && *value == correct;
}

bool TextIsRight(std::string_view input, std::string_view correct, bool caseSensitive) {
  if (caseSensitive) return input == correct;
  return AnsiUpperCase(input) == AnsiUpperCase(correct);
}

double Distance(double x1, double y1, double x2, double y2) {
  return std::hypot(x2 - x1, y2 - y1);
}

TDragPath::TDragPath(const TBox& startArea, const TBox& endArea, std::int32_t tolerance)
    : start_(startArea), end_(endArea), tolerance_(tolerance) {
  // Integer halves rounded towards zero, computed wide so that no sum overflows.
  sx_ = static_cast<double>((std::int64_t{startArea.Left} + startArea.Right) / 2);
  sy_ = static_cast<double>((std::int64_t{startArea.Top} + startArea.Bottom) / 2);
  ex_ = static_cast<double>((std::int64_t{endArea.Left} + endArea.Right) / 2);
  ey_ = static_cast<double>((std::int64_t{endArea.Top} + endArea.Bottom) / 2);
  length_ = Distance(sx_, sy_, ex_, ey_);
}

double TDragPath::LineDistance(std::int32_t x, std::int32_t y) const {
  if (length_ == 0) return Distance(x, y, sx_, sy_);
  return std::fabs((sy_ - ey_) * x + (ex_ - sx_) * y + sx_ * ey_ - ex_ * sy_) / length_;
}

bool TDragPath::OnPath(std::int32_t x, std::int32_t y) const {
  if (start_.Contains(x, y) || end_.Contains(x, y)) return true;
  const double reach = length_ + 2.0 * tolerance_;
  return LineDistance(x, y) <= tolerance_ && Distance(x, y, sx_, sy_) <= reach &&
         Distance(x, y, ex_, ey_) <= reach;
}

double TDragPath::PathFraction(std::int32_t x, std::int32_t y) const {
  if (SameCentre()) return end_.Contains(x, y) ? 1 : 0;
  const double dS = Distance(x, y, sx_, sy_);
  const double dE = Distance(x, y, ex_, ey_);
  if (dE > length_) return 0;
  if (dS > length_) return 1;
  return dS / (dS + dE);
}

std::int32_t TDragPath::FrameAt(std::int32_t x, std::int32_t y, std::int32_t frameCount) const {
  return static_cast<std::int32_t>(std::nearbyint(frameCount * PathFraction(x, y)));
}

bool TDragPath::InStartArea(std::int32_t x, std::int32_t y) const {
  return start_.Contains(x, y);
}

bool TDragPath::ReleaseIsRight(std::int32_t x, std::int32_t y, std::int32_t currentFrame,
                               std::int32_t frameCount) const {
  if (SameCentre()) return end_.Contains(x, y);
  const double reached = std::min(0.85 * frameCount, static_cast<double>(frameCount) - 1);
  return OnPath(x, y) && currentFrame >= reached;
}

}  // namespace zodi

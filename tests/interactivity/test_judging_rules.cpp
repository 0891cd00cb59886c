// SPDX-License-Identifier: GPL-3.0-or-later
// The rules that judge a learner's answer: key names, typed numbers and
// texts, and the path of a drag.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "interactivity/JudgingRules.h"

namespace zodi {
namespace {

TEST(KeyNames, MapToVirtualKeys) {
  struct Case {
    const char* name;
    int key;
    bool shifted;
  };
  const Case cases[] = {
      {"Enter", 13, false},     {"Tab", 9, false},       {"Shift+Tab", 9, true},
      {"F1", 112, false},       {"F7", 118, false},      {"F12", 123, false},
      {"Insert", 45, false},    {"Delete", 46, false},   {"Home", 36, false},
      {"End", 35, false},       {"PgUp", 33, false},     {"PgDn", 34, false},
      {"Izquierda", 37, false}, {"Derecha", 39, false},  {"Arriba", 38, false},
      {"Abajo", 40, false},     {"Ninguna", 0, false},   {"", 0, false},
      {"enter", 0, false},      {"ENTER", 0, false},     {"F13", 0, false},
      {"F0", 0, false},         {"Enter ", 0, false},    {"shift+tab", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyNameToKey(c.name), c.key);
    EXPECT_EQ(KeyNameIsShifted(c.name), c.shifted);
  }
}

TEST(KeyNames, MatchNeedsTheWholeShiftState) {
  struct Case {
    const char* name;
    std::uint16_t key;
    TShiftState shift;
    bool match;
  };
  const Case cases[] = {
      {"Enter", VK_RETURN, 0, true},
      {"Enter", VK_RETURN, ssCtrl, false},
      {"Enter", VK_RETURN, ssShift, false},
      {"Enter", VK_RETURN, ssLeft, false},  // a mouse button held counts too
      {"Enter", VK_TAB, 0, false},
      {"Tab", VK_TAB, 0, true},
      {"Tab", VK_TAB, ssShift, false},
      {"Shift+Tab", VK_TAB, ssShift, true},
      {"Shift+Tab", VK_TAB, 0, false},
      {"Shift+Tab", VK_TAB, ssShift | ssCtrl, false},
      {"F5", 116, 0, true},
      {"Ninguna", 0, 0, false},  // a name mapping to 0 never matches
      {"", 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " key " + std::to_string(c.key) + " shift " +
                 std::to_string(c.shift));
    EXPECT_EQ(KeyNameMatches(c.name, c.key, c.shift), c.match);
  }
  EXPECT_TRUE(KeyNamesMatch("Ninguna", "Enter", VK_RETURN, 0));
  EXPECT_TRUE(KeyNamesMatch("Enter", "", VK_RETURN, 0));
  EXPECT_FALSE(KeyNamesMatch("Ninguna", "Ninguna", VK_RETURN, 0));
}

TEST(TypedCharacters, ControlCharactersButBackspaceAreConsumed) {
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(IsConsumedControlChar(static_cast<char>(c)), c < 32 && c != 8) << c;
}

TEST(NumberEdit, ValueOfTheText) {
  struct Case {
    const char* text;
    char separator;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"12,50", ',', 12.5},
      {"12.50", '.', 12.5},
      {"1.234,5", ',', 1234.5},  // thousands grouping dropped
      {"-3", ',', -3.0},
      {"(3)", ',', -3.0},
      {"3-", ',', -3.0},  // a minus anywhere
      {"$ 7 USD", ',', 7.0},
      {"1,5E2", ',', 150.0},
      {"2e-1", ',', -20.0},  // the minus sign makes the value negative, even there
      {"0", ',', 0.0},
      {"", ',', std::nullopt},  // an empty edit is no number
      {"-", ',', std::nullopt},
      {"E", ',', std::nullopt},
      {"1,2,3", ',', std::nullopt},
      {"1E", ',', std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto v = NumberEditValue(c.text, c.separator);
    ASSERT_EQ(v.has_value(), c.value.has_value());
    if (v) {
      EXPECT_EQ(*v, *c.value);
    }
  }
}

TEST(NumberEdit, RightOnlyWhenExactlyEqual) {
  EXPECT_TRUE(NumberIsRight(NumberEditValue("12,50", ','), 12.5));
  EXPECT_FALSE(NumberIsRight(NumberEditValue("12,499", ','), 12.5));
  EXPECT_TRUE(NumberIsRight(NumberEditValue("3", ','), 3.0));
  EXPECT_FALSE(NumberIsRight(0.1 + 0.2, 0.3));  // no tolerance
  EXPECT_FALSE(NumberIsRight(std::nullopt, 0.0));
}

TEST(TextEdit, WholeTextWithOrWithoutCase) {
  struct Case {
    const char* input;
    const char* correct;
    bool caseSensitive;
    bool right;
  };
  const Case cases[] = {
      {"Guardar", "Guardar", false, true},
      {"GUARDAR", "Guardar", false, true},
      {"GUARDAR", "Guardar", true, false},
      {"Guardar ", "Guardar", false, false},  // no trimming
      {"Guardar ", "Guardar", true, false},
      {" Guardar", "Guardar", false, false},
      {"Guarda", "Guardar", false, false},
      {"a\xF1o", "A\xD1O", false, true},  // ñ and Ñ in code page 1252
      {"a\xF1o", "A\xD1O", true, false},
      {"\xE1rbol", "\xC1RBOL", false, true},  // á and Á
      {"arbol", "\xC1rbol", false, false},     // accents are not dropped
      {"", "", false, true},
      {"", "x", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " / " + c.correct);
    EXPECT_EQ(TextIsRight(c.input, c.correct, c.caseSensitive), c.right);
  }
}

// S = (100, 100), E = (500, 100), small areas around them, tolerance 50.
TDragPath SamplePath() {
  return TDragPath(TBox{90, 90, 110, 110}, TBox{490, 90, 510, 110}, 50);
}

TEST(DragPath, CentresAndLength) {
  const TDragPath p = SamplePath();
  EXPECT_EQ(p.StartX(), 100);
  EXPECT_EQ(p.StartY(), 100);
  EXPECT_EQ(p.EndX(), 500);
  EXPECT_EQ(p.Length(), 400);
  // Integer halves rounded towards zero.
  const TDragPath odd(TBox{-5, -5, 0, 0}, TBox{1, 2, 4, 5}, 0);
  EXPECT_EQ(odd.StartX(), -2);
  EXPECT_EQ(odd.StartY(), -2);
  EXPECT_EQ(odd.EndX(), 2);
  EXPECT_EQ(odd.EndY(), 3);
  EXPECT_EQ(Distance(0, 0, 3, 4), 5);
}

TEST(DragPath, PointsAlongThePath) {
  struct Case {
    int x, y;
    double lineDistance;
    bool onPath;
    double fraction;
  };
  const Case cases[] = {
      {100, 100, 0, true, 0.0},   // at S
      {500, 100, 0, true, 1.0},   // at E
      {300, 100, 0, true, 0.5},   // half way on the line
      {300, 140, 40, true, 0.5},  // within the tolerance
      {300, 150, 50, true, 0.5},  // at the tolerance
      {300, 151, 51, false, 0.5},  // just outside
      {300, 160, 60, false, 0.5},
      {560, 100, 0, true, 1.0},   // beyond E: 460 from S, 60 from E, within L + 2 × 50
      {600, 100, 0, true, 1.0},   // 500 from S: the limit
      {601, 100, 0, false, 1.0},  // just past it
      {0, 100, 0, true, 0.0},     // before S: 100 from S, 500 from E
      {-1, 100, 0, false, 0.0},
      {90, 60, 40, true, 0.0},     // outside the start area, near the line
      {90, 90, 10, true, 0.0},     // corner of the start area
      {510, 110, 10, true, 1.0},   // corner of the end area
  };
  const TDragPath p = SamplePath();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_DOUBLE_EQ(p.LineDistance(c.x, c.y), c.lineDistance);
    EXPECT_EQ(p.OnPath(c.x, c.y), c.onPath);
    EXPECT_NEAR(p.PathFraction(c.x, c.y), c.fraction, 1e-12);
  }
}

TEST(DragPath, AreasCountAsPathEvenFarFromTheLine) {
  // A tall start area: its corner is far from the line but inside the area.
  const TDragPath p(TBox{0, 0, 20, 400}, TBox{490, 190, 510, 210}, 10);
  EXPECT_GT(p.LineDistance(0, 0), 10);
  EXPECT_TRUE(p.OnPath(0, 0));
  EXPECT_TRUE(p.OnPath(20, 400));
  EXPECT_FALSE(p.OnPath(21, 400));
  EXPECT_TRUE(p.InStartArea(0, 0));
  EXPECT_FALSE(p.InStartArea(-1, 0));
  EXPECT_FALSE(p.InStartArea(500, 200));
}

TEST(DragPath, FramesAndRelease) {
  const TDragPath p = SamplePath();
  EXPECT_EQ(p.FrameAt(300, 140, 100), 50);
  EXPECT_EQ(p.FrameAt(560, 100, 100), 100);
  EXPECT_EQ(p.FrameAt(100, 100, 100), 0);
  EXPECT_EQ(p.FrameAt(300, 100, 0), 0);  // a movie without frames
  EXPECT_EQ(p.FrameAt(300, 100, 5), 2);  // 2.5: ties go to the even frame
  EXPECT_EQ(p.FrameAt(300, 100, 7), 4);  // 3.5
  struct Case {
    int x, y, frame, count;
    bool right;
  };
  const Case cases[] = {
      {500, 100, 85, 100, true},  {500, 100, 84, 100, false}, {500, 100, 80, 100, false},
      {500, 100, 100, 100, true}, {300, 100, 90, 100, true},  {300, 200, 100, 100, false},
      {500, 100, 0, 0, true},  // no frames: any release on the path
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " frame " +
                 std::to_string(c.frame));
    EXPECT_EQ(p.ReleaseIsRight(c.x, c.y, c.frame, c.count), c.right);
  }
}

TEST(DragPath, SameCentreGivesNoDivisionByZero) {
  const TDragPath p(TBox{90, 90, 110, 110}, TBox{95, 95, 105, 105}, 20);
  ASSERT_EQ(p.Length(), 0);
  EXPECT_EQ(p.LineDistance(130, 100), 30);  // the distance to the common centre
  EXPECT_EQ(p.PathFraction(100, 100), 1.0);
  EXPECT_EQ(p.PathFraction(130, 100), 0.0);
  EXPECT_TRUE(p.OnPath(100, 100));
  EXPECT_FALSE(p.OnPath(200, 100));
  for (int x = 50; x <= 150; x += 5) {
    EXPECT_TRUE(std::isfinite(p.LineDistance(x, 100)));
    EXPECT_TRUE(std::isfinite(p.PathFraction(x, 100)));
  }
  // Judged by the end area alone: the fraction is 1 inside it, and a release
  // there is right whatever the frame; anywhere else it is wrong.
  EXPECT_TRUE(p.SameCentre());
  EXPECT_EQ(p.PathFraction(95, 105), 1.0);
  EXPECT_EQ(p.PathFraction(94, 100), 0.0);
  EXPECT_EQ(p.FrameAt(105, 95, 24), 24);
  EXPECT_TRUE(p.ReleaseIsRight(105, 105, 0, 24));
  EXPECT_FALSE(p.ReleaseIsRight(106, 100, 24, 24));
  EXPECT_FALSE(p.ReleaseIsRight(90, 90, 24, 24));  // in the start area only
  EXPECT_FALSE(SamplePath().SameCentre());
}

TEST(DragPath, ShortMoviesAreFinishedAtTheirLastFrame) {
  // Frames are numbered from 0: below seven frames, 85 percent of the count
  // lies past the last frame, which is then enough.
  const TDragPath p = SamplePath();
  struct Case {
    int frame, count;
    bool right;
  };
  const Case cases[] = {{0, 1, true},  {0, 2, false}, {1, 2, true},  {4, 6, false}, {5, 6, true},
                        {5, 7, false}, {6, 7, true},  {20, 24, false}, {21, 24, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.frame) + " of " + std::to_string(c.count));
    EXPECT_EQ(p.ReleaseIsRight(500, 100, c.frame, c.count), c.right);
  }
}

}  // namespace
}  // namespace zodi

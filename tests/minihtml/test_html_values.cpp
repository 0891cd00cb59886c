// SPDX-License-Identifier: GPL-3.0-or-later
// colours, lengths, numbers and the style state.
#include <gtest/gtest.h>

#include "minihtml/HtmlItems.h"
#include "minihtml/HtmlParser.h"
#include "minihtml/HtmlState.h"
#include "minihtml/HtmlValues.h"

namespace zodi::html {
namespace {

// Checks how attribute text becomes colours, lengths and integers, and how open tags combine into
// a style. The parsers answer unreadable input with fixed fallbacks. The state tests parse a row
// of tags, push each item on a StyleStack and read the resulting TCurrentState. The stack is given
// raw pointers to items owned by the parsed list, so the list is declared first and outlives it.
TEST(MiniHtmlValues, ParseColor) {
  EXPECT_EQ(ParseColor("#00ff00"), 65280u);
  // The transparent key matches only in this exact upper-case spelling; the same digits in lower
  // case are an ordinary colour.
  EXPECT_EQ(ParseColor("#F1FEEF"), kTransparentKey);
  // Colours hold red in the lowest byte, so the pairs swap ends: f1 fe ef is stored as EF FE F1.
  EXPECT_EQ(ParseColor("#f1feef"), 0xEFFEF1u);
  EXPECT_EQ(ParseColor("clBlue"), clBlue);
  EXPECT_EQ(ParseColor("clblue"), 16711680u);
  EXPECT_EQ(ParseColor("clnavy"), 0x800000u);
  // HTML colour names are not known. Unknown text gives white, while text starting with an angle
  // bracket gives black.
  EXPECT_EQ(ParseColor("red"), clWhite);
  EXPECT_EQ(ParseColor("<red>"), clBlack);
  EXPECT_EQ(ParseColor("255"), 255u);
  // A number after "$" is taken as it stands, with no swap of bytes: $ff0000 is blue here, while
  // #ff0000 would be 255, red.
  EXPECT_EQ(ParseColor("$ff0000"), 0xFF0000u);
  EXPECT_EQ(ParseColor("#12"), clWhite);
  EXPECT_EQ(ParseColor("#zzzzzz"), clWhite);
  EXPECT_EQ(ParseColor(""), clWhite);
  EXPECT_EQ(ParseColor("clbtnface"), 0x8000000Fu);
  EXPECT_EQ(ParseColor("clnone"), clNone);
}

TEST(MiniHtmlValues, ParseLength) {
  // A percentage is taken of the first argument, then 10 is subtracted: 400 * 50 / 100 - 10 = 190.
  // Zero and empty text count as 100%, hence 390.
  EXPECT_EQ(ParseLength(400, "50%", 400), 190);
  EXPECT_EQ(ParseLength(400, "8", 400), 8);
  EXPECT_EQ(ParseLength(400, "0", 400), 390);
  EXPECT_EQ(ParseLength(400, "", 400), 390);
  EXPECT_EQ(ParseLength(400, " 100% ", 0), 390);
  EXPECT_EQ(ParseLength(400, "x%", 0), 390);  // unreadable percentage: 100
  EXPECT_EQ(ParseLength(400, "wide", 0), 1);  // unreadable number: 1
  // With 0 as the third argument, 11 is too large and falls back to 1, while 10 in the next case
  // is kept. Negative numbers pass through.
  EXPECT_EQ(ParseLength(400, "11", 0), 1);
  EXPECT_EQ(ParseLength(400, "10", 0), 10);
  EXPECT_EQ(ParseLength(400, "-5", 0), -5);
  // 200% of 2000000000 is 4000000000, beyond a 32-bit int, so the result is capped.
  EXPECT_EQ(ParseLength(2000000000, "200%", 0), kMaxCoordinate);  // no overflow
}

TEST(MiniHtmlValues, Integers) {
  EXPECT_EQ(TryStrToInt("12"), 12);
  EXPECT_EQ(TryStrToInt(" -12"), -12);
  EXPECT_EQ(TryStrToInt("+7"), 7);
  EXPECT_EQ(TryStrToInt("$1F"), 31);
  EXPECT_EQ(TryStrToInt("0x1f"), 31);
  EXPECT_FALSE(TryStrToInt("12a"));
  EXPECT_FALSE(TryStrToInt(""));
  // Numbers outside the 32-bit range are refused, not wrapped or capped; the two limits themselves
  // are accepted below.
  EXPECT_FALSE(TryStrToInt("99999999999"));
  EXPECT_EQ(TryStrToInt("2147483647"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit in an int literal.
  EXPECT_EQ(TryStrToInt("-2147483648"), -2147483647 - 1);
}

TEST(MiniHtmlState, ResetValues) {
  TCurrentState s;
  EXPECT_EQ(s.font.face, "MS Sans Serif");
  EXPECT_EQ(s.font.size, 8);
  EXPECT_TRUE(s.visible);
  EXPECT_EQ(s.background, kTransparentKey);
  EXPECT_EQ(s.textColor, 0u);
  EXPECT_EQ(s.hoverLinkColor, 255u);
  // 8388736 is 0x800080, purple; the link colour below is 0xFF0000, blue with red in the low byte.
  EXPECT_EQ(s.secondLinkColor, 8388736u);
  EXPECT_EQ(s.linkColor, 16711680u);
  s.listType = "number";
  s.formName = "f";
  s.indent = 100;
  s.Reset();
  EXPECT_EQ(s.indent, 0);
  EXPECT_EQ(s.listType, "number");  // not reset
  EXPECT_EQ(s.formName, "f");
}

TEST(MiniHtmlState, PushAndPopRebuildFromTheStack) {
  auto items = ParseMiniHtml("<b><i><font size=12 color=#ff0000><blockquote><li><u><a href=x><sub>");
  StyleStack stack;
  for (const auto& i : items) stack.Push(i.get());
  // Read only up to the first Pop; after that each check asks the stack for its state again.
  const TCurrentState& s = stack.State();
  EXPECT_TRUE(s.font.bold);
  EXPECT_TRUE(s.font.italic);
  EXPECT_TRUE(s.font.underline);
  EXPECT_EQ(s.font.size, 12);
  EXPECT_EQ(s.textColor, 255u);
  EXPECT_EQ(s.indent, 100);
  EXPECT_EQ(s.linkTarget, "x");
  EXPECT_EQ(s.vertical, VerticalPosition::Subscript);
  // The bold tag lies at the bottom with seven others above it. Pop removes it by class, wherever
  // it is, and the effects of the others stay.
  stack.Pop(ItemClass::aBSTag);
  EXPECT_FALSE(stack.State().font.bold);
  EXPECT_TRUE(stack.State().font.italic);
  stack.Pop(ItemClass::aBSTag);  // nothing open: nothing changes
  EXPECT_TRUE(stack.State().font.italic);
  // No other font tag is open, so size and colour go back to the defaults, 8 and black.
  stack.Pop(ItemClass::aFontSTag);
  EXPECT_EQ(stack.State().font.size, 8);
  EXPECT_EQ(stack.State().textColor, 0u);
}

TEST(MiniHtmlState, EffectsOnlyWhenTheAttributeIsPresent) {
  auto items = ParseMiniHtml("<font color=#00ff00><font size=14><ul><p><a>");
  StyleStack stack;
  for (const auto& i : items) stack.Push(i.get());
  // The inner font sets only the size, so the green of the outer one, 0x00FF00 or 65280, shows
  // through.
  EXPECT_EQ(stack.State().textColor, 65280u);  // the inner font has no color
  EXPECT_EQ(stack.State().font.size, 14);
  EXPECT_EQ(stack.State().font.face, "MS Sans Serif");
  EXPECT_TRUE(stack.State().listType.empty());
  EXPECT_TRUE(stack.State().alignment.empty());
  EXPECT_TRUE(stack.State().linkTarget.empty());
}

TEST(MiniHtmlState, ListTypeAndFormAreKeptAfterPop) {
  auto items = ParseMiniHtml("<ol><form name=f method=post action=go>");
  StyleStack stack;
  stack.Push(items[0].get());
  stack.Push(items[1].get());
  stack.Pop(ItemClass::aOLSTag);
  stack.Pop(ItemClass::aFormSTag);
  // Unlike fonts, list type and form data survive the closing tag, as they survive Reset.
  EXPECT_EQ(stack.State().listType, "number");
  EXPECT_EQ(stack.State().formName, "f");
  EXPECT_EQ(stack.State().formMethod, "post");
  EXPECT_EQ(stack.State().formAction, "go");
}

TEST(MiniHtmlState, SelectionCopiesTheState) {
  auto items = ParseMiniHtml("<b><selection>");
  StyleStack stack;
  stack.Push(items[0].get());
  stack.Push(items[1].get());
  EXPECT_TRUE(stack.State().selected);
  EXPECT_TRUE(stack.SelectionState().selected);
  // The selection's state is a style of its own that takes over what was open at the tag, here the
  // bold.
  EXPECT_TRUE(stack.SelectionState().font.bold);
}

TEST(MiniHtmlState, BodyColours) {
  auto items = ParseMiniHtml("<body bgcolor=#ffffff text=#0000ff link=#00ff00 alink=#ff00ff vlink=#010203>");
  StyleStack stack;
  stack.Push(items[0].get());
  EXPECT_EQ(stack.State().textColor, 0xFF0000u);
  EXPECT_EQ(stack.State().linkColor, 0x00FF00u);
  EXPECT_EQ(stack.State().hoverLinkColor, 0xFF00FFu);
  // alink sets the hover colour and vlink the second link colour, where 01 02 03 turns into
  // 0x030201.
  EXPECT_EQ(stack.State().secondLinkColor, 0x030201u);
  EXPECT_EQ(stack.State().background, 0xFFFFFFu);
  EXPECT_TRUE(stack.HasBodyBackground());
}

}  // namespace
}  // namespace zodi::html

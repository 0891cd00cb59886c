// SPDX-License-Identifier: GPL-3.0-or-later
// the parser, the tag table, attributes, entities, text atoms,
// cell content, dynamic tags.
#include <gtest/gtest.h>

#include "MiniHtmlTestSupport.h"
#include "minihtml/HtmlAttributes.h"
#include "minihtml/HtmlParser.h"
#include "minihtml/HtmlTags.h"

namespace zodi::html {
namespace {

using test::ClassNames;
using V = std::vector<std::string>;

ItemList P(const std::string& s) { return ParseMiniHtml(s); }

TEST(MiniHtmlParser, BoldWordSpacePlainGivesFiveItems) {
  auto items = P("<b>bold</b> plain");
  EXPECT_EQ(ClassNames(items), (V{"aBSTag", "aText", "aBETag", "aSpace", "aText"}));
  EXPECT_EQ(items[1]->TagText(), "bold");
  EXPECT_EQ(items[4]->TagText(), "plain");
  EXPECT_EQ(items[0]->TagText(), "<b>");
  EXPECT_EQ(items[2]->TagText(), "</b>");
}

TEST(MiniHtmlParser, NbspIsAnOrdinarySpace) {
  auto items = P("a&nbsp;b");
  EXPECT_EQ(ClassNames(items), (V{"aText", "aSpace", "aText"}));
}

TEST(MiniHtmlParser, EntitiesInTheirOrder) {
  auto items = P("&amp;lt;");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->TagText(), "&lt;");
  EXPECT_EQ(ReplaceEntities("&LT;&Gt;&QUOT;&Copy;&amp;"), "<>\"(c)&");
  EXPECT_EQ(ReplaceEntities("&euro;&#65;"), "&euro;&#65;");
  EXPECT_EQ(ReplaceEntities("&amp;amp;"), "&amp;");
}

TEST(MiniHtmlParser, TextIsCutAtSpacesOnly) {
  auto items = P("one  two\r\nthree");
  EXPECT_EQ(ClassNames(items), (V{"aText", "aSpace", "aSpace", "aText"}));
  EXPECT_EQ(items[3]->TagText(), "two\r\nthree");  // line breaks stay inside atoms
}

TEST(MiniHtmlParser, LinkTextStaysInOnePiece) {
  auto items = P("<a href=\"Http://Example.COM/X\">click here</a> after");
  EXPECT_EQ(ClassNames(items), (V{"aASTag", "aText", "aSpace", "aAETag", "aSpace", "aText"}));
  EXPECT_EQ(items[1]->TagText(), "click here");
  EXPECT_EQ(static_cast<LinkTag&>(*items[0]).href.value(), "http://example.com/x");
}

TEST(MiniHtmlParser, HtmlHeadTitleScriptAreUnrecognised) {
  EXPECT_EQ(ClassNames(P("<html>shown</html>")), (V{"aText"}));
  EXPECT_EQ(ClassNames(P("<title>t</title><head>h</head><script>s</script>")),
            (V{"aText", "aText", "aText"}));
  EXPECT_EQ(LookupTag("html"), 0);
  EXPECT_EQ(LookupTag("title"), 0);
  EXPECT_EQ(LookupTag("html", 0xFF), 1);
  EXPECT_EQ(LookupTag("/title", 0xFF), -19);
}

TEST(MiniHtmlParser, UnrecognisedTagsVanish) {
  EXPECT_EQ(ClassNames(P("<foo bar=1>x</foo><>< b>")), (V{"aText"}));
  // End tags of img, hr, input and user produce nothing.
  EXPECT_EQ(ClassNames(P("<img src=x></img><hr></hr><input></input><user></user>")),
            (V{"aPicture", "aHorizontalRule", "aFormElement", "aUserDefined"}));
}

TEST(MiniHtmlParser, TagLookup) {
  EXPECT_EQ(LookupTag("B"), 12);
  EXPECT_EQ(LookupTag("/B"), -12);
  EXPECT_EQ(LookupTag("indent"), 7);
  EXPECT_EQ(LookupTag("th"), 33);
  EXPECT_EQ(LookupTag("center"), 0);
  EXPECT_EQ(ClassNames(P("<indent>x</indent><div>y</div><hi>z</hi>")),
            (V{"aBlockquoteSTag", "aText", "aBlockquoteETag", "aPSTag", "aText", "aPETag",
               "aSelectionSTag", "aText", "aSelectionETag"}));
  EXPECT_EQ(ClassNames(P("<br></br><dynamic id=a></dynamic>")).front(), "aBRTag");
}

TEST(MiniHtmlParser, ItemKinds) {
  EXPECT_EQ(KindOf(ItemClass::aPETag), ItemKind::InVisLN);
  EXPECT_EQ(KindOf(ItemClass::aULSTag), ItemKind::InVisLN);
  EXPECT_EQ(KindOf(ItemClass::aTRETag), ItemKind::LNInVis);
  EXPECT_EQ(KindOf(ItemClass::aPSTag), ItemKind::LNInVis);
  EXPECT_EQ(KindOf(ItemClass::aTDSTag), ItemKind::Vis);
  EXPECT_EQ(KindOf(ItemClass::aTHETag), ItemKind::InVis);
  EXPECT_EQ(KindOf(ItemClass::aDynamicTag), ItemKind::InVis);
}

TEST(MiniHtmlAttributes, QuotedUnquotedAndFlags) {
  auto a = ParseAttributes(" face=\"MS Sans Serif\" SIZE=3 color=\"#FF0000\"");
  EXPECT_EQ(a.Get("face"), "ms sans serif");
  EXPECT_EQ(a.Get("Size"), "3");
  EXPECT_EQ(a.Get("color"), "#ff0000");
  auto b = ParseAttributes(" size=3 noshade");
  EXPECT_EQ(b.Get("size"), "3");
  EXPECT_EQ(b.Get("noshade"), "true");
  // A flag before another attribute becomes part of that attribute's name.
  auto c = ParseAttributes(" noshade size=3");
  EXPECT_FALSE(c.Has("noshade"));
  EXPECT_EQ(c.Get("noshade size"), "3");
  // A later pair replaces an earlier one.
  auto d = ParseAttributes(" a=1 A=2");
  EXPECT_EQ(d.Pairs().size(), 1u);
  EXPECT_EQ(d.Get("a"), "2");
  // Quote no later than just after "=" when there is no space.
  auto e = ParseAttributes(" href=\"x.htm\"");
  EXPECT_EQ(e.Get("href"), "x.htm");
  // An unclosed quote ends the text.
  auto f = ParseAttributes(" value=\"abc def");
  EXPECT_EQ(f.Get("value"), "abc def");
  // A quote after the first space belongs to a later attribute.
  auto g = ParseAttributes(" x=1 y=\"a b\"");
  EXPECT_EQ(g.Get("x"), "1");
  EXPECT_EQ(g.Get("y"), "a b");
}

TEST(MiniHtmlParser, FontSizes) {
  auto size = [](const char* s) {
    auto items = ParseMiniHtml(std::string("<font size=") + s + ">x</font>");
    return static_cast<FontTag&>(*items[0]).size;
  };
  EXPECT_EQ(size("+2"), 10);
  EXPECT_EQ(size("-2"), 6);
  EXPECT_EQ(size("12"), 12);
  EXPECT_EQ(size("big"), 8);
  EXPECT_EQ(size("+x"), 8);
}

TEST(MiniHtmlParser, UnquotedValueEndsAtSpace) {
  auto items = P("<font size=3 color=\"#ff0000\">x</font>");
  auto& font = static_cast<FontTag&>(*items[0]);
  EXPECT_EQ(font.size, 3);
  EXPECT_TRUE(font.hasColor);
  EXPECT_EQ(font.color, 0x0000FFu);
}

TEST(MiniHtmlParser, DefaultAttributeValues) {
  auto items = P("<hr><table><tr><td height=x>a</td></tr></table><table width=50%></table>");
  auto& hr = static_cast<RuleItem&>(*items[0]);
  EXPECT_EQ(hr.size, 4);
  EXPECT_FALSE(hr.widthText);
  auto tables = test::OfClass(items, ItemClass::aTableSTag);
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(static_cast<TableTag*>(tables[0])->border, 1);
  EXPECT_EQ(static_cast<TableTag*>(tables[1])->border, 0);
  EXPECT_EQ(static_cast<TableTag*>(tables[0])->bgcolor, kTransparentKey);
  auto cells = test::OfClass(items, ItemClass::aTDSTag);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(static_cast<CellItem*>(cells[0])->heightAttr, 50);
}

TEST(MiniHtmlParser, DynamicTagWithoutHandlerShowsItsId) {
  auto items = P("<dynamic id=Clock>");
  EXPECT_EQ(ClassNames(items), (V{"aDynamicTag", "aFontSTag", "aText", "aFontETag"}));
  EXPECT_EQ(items[2]->TagText(), "<clock>");
  auto& font = static_cast<FontTag&>(*items[1]);
  EXPECT_EQ(font.face, "ms sans serif");
  EXPECT_EQ(font.size, 8);
  EXPECT_EQ(font.color, 0u);
}

TEST(MiniHtmlParser, DynamicTagHandlerReplaces) {
  ParseOptions o;
  std::string seen;
  o.dynamicUpdate = [&](const AnsiString& id, AnsiString& text) {
    seen = id;
    text = "<b>12:00</b>";
  };
  auto items = ParseMiniHtml("now <dynamic id=time> ok", o);
  EXPECT_EQ(seen, "time");
  EXPECT_EQ(ClassNames(items),
            (V{"aText", "aSpace", "aDynamicTag", "aBSTag", "aText", "aBETag", "aSpace", "aText"}));
  // An empty replacement leaves nothing.
  o.dynamicUpdate = [](const AnsiString&, AnsiString& text) { text.clear(); };
  EXPECT_EQ(ClassNames(ParseMiniHtml("<dynamic id=x>", o)), (V{"aDynamicTag"}));
}

TEST(MiniHtmlParser, DynamicHandlerThatRepeatsItselfEnds) {
  ParseOptions o;
  o.dynamicUpdate = [](const AnsiString&, AnsiString& text) { text = "<dynamic id=again>"; };
  auto items = ParseMiniHtml("<dynamic id=x>", o);
  EXPECT_GT(items.size(), 100u);
}

TEST(MiniHtmlParser, GreaterThanBeforeLessThanMakesEverythingText) {
  auto items = P("a > b <b>c</b>");
  EXPECT_TRUE(test::OfClass(items, ItemClass::aBSTag).empty());
  EXPECT_EQ(items.back()->TagText(), "<b>c</b>");
}

TEST(MiniHtmlParser, LessThanWithoutGreaterThanIsText) {
  auto items = P("a < b");
  EXPECT_EQ(ClassNames(items), (V{"aText", "aSpace", "aText", "aSpace", "aText"}));
  EXPECT_EQ(items[2]->TagText(), "<");
}

TEST(MiniHtmlParser, ChunksGrowUntilTheTagCloses) {
  std::string s(398, 'x');
  s += "<b>y</b>";
  ChunkReader r(s);
  const AnsiString first = r.Next();
  EXPECT_EQ(first.size(), s.size());  // "<" without ">" reads on
  EXPECT_TRUE(r.Exhausted());
  std::string t(1000, 'a');
  ChunkReader r2(t);
  EXPECT_EQ(r2.Next().size(), 400u);
  EXPECT_EQ(r2.Next().size(), 400u);
  EXPECT_EQ(r2.Next().size(), 200u);
  EXPECT_EQ(r2.Next().size(), 0u);
  auto items = P(s);
  EXPECT_EQ(ClassNames(items), (V{"aText", "aBSTag", "aText", "aBETag"}));
}

TEST(MiniHtmlParser, CellContentIsTakenOut) {
  auto items = P("<table><tr><td>one</td><td><b>two</b> x</td></tr></table>");
  EXPECT_EQ(ClassNames(items), (V{"aTableSTag", "aTRSTag", "aTDSTag", "aTDETag", "aTDSTag",
                                  "aTDETag", "aTRETag", "aTableETag"}));
  auto cells = test::OfClass(items, ItemClass::aTDSTag);
  EXPECT_EQ(static_cast<CellItem*>(cells[0])->content, "one");
  EXPECT_EQ(static_cast<CellItem*>(cells[1])->content, "<b>two</b> x");
}

TEST(MiniHtmlParser, NestedTableInsideACell) {
  const std::string inner = "<table><tr><td>a</td><td>b</td></tr></table>";
  auto items = P("<table><tr><td>" + inner + "</td><th>h</th></tr></table>");
  auto cells = test::OfClass(items, ItemClass::aTDSTag);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(static_cast<CellItem*>(cells[0])->content, inner);
  auto heads = test::OfClass(items, ItemClass::aTHSTag);
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_EQ(static_cast<CellItem*>(heads[0])->content, "h");
}

TEST(MiniHtmlParser, CellWithoutEndMarkerKeepsItsContentAsItems) {
  auto items = P("<table><tr><td>a <b>b</b></tr></table>");
  auto cells = test::OfClass(items, ItemClass::aTDSTag);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(static_cast<CellItem*>(cells[0])->content, "");
  EXPECT_EQ(test::OfClass(items, ItemClass::aBSTag).size(), 1u);
}

TEST(MiniHtmlParser, LinesAreSplitAndJoinedWithCrLf) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd\r\n"), (std::vector<AnsiString>{"a", "b", "c", "d"}));
  EXPECT_EQ(JoinLines(SplitLines("a\nb\n\nc")), "a\r\nb\r\n\r\nc");
  EXPECT_TRUE(SplitLines("").empty());
}

TEST(MiniHtmlParser, NeverRejectsAText) {
  for (const char* s : {"<", ">", "<<>>", "<a href=\"", "<td>", "</td>", "<table><td><td>",
                        "<font size=99999999999>x", "<p align=>", "&", "&amp", "<input type>",
                        "<th><th><th></th>", "\"=\"=\"", "<a b=\"c>d"}) {
    EXPECT_NO_THROW(ParseMiniHtml(s)) << s;
  }
}

}  // namespace
}  // namespace zodi::html

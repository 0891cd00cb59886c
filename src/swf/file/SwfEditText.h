// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Edit texts (DefineEditText): the field's definition and its text as
// paragraphs of formatted spans, from plain text or from the HTML subset
// the field understands (`p`, `br`, `b`, `i`, `u`, `font` face/size/color/
// kerning/letterspacing, `a`, `li`, `textformat`, character entities). The
// text is kept apart from the definition so that a script can change it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Utf8.h"
#include "swf/file/SwfBits.h"
#include "swf/file/SwfTypes.h"

namespace zodi::swf {

enum class TextAlign : std::uint8_t { Left, Right, Center, Justify };

struct TextFormat {
  std::string face;  // UTF-8; empty: the field's own font
  double size = 240;  // twips
  Rgba color;
  bool bold = false, italic = false, underline = false, kerning = false;
  double letterSpacing = 0;  // twips added after each character
  std::string url, target;
  bool operator==(const TextFormat&) const = default;
};

struct ParagraphFormat {
  TextAlign align = TextAlign::Left;
  double leftMargin = 0, rightMargin = 0, indent = 0, blockIndent = 0, leading = 0;  // twips
  bool bullet = false;
  std::vector<double> tabStops;  // twips from a line's start; none: the default stops
  bool operator==(const ParagraphFormat&) const = default;
};

struct TextSpan {
  std::u32string text;
  TextFormat format;
};

struct TextParagraph {
  ParagraphFormat format;
  std::vector<TextSpan> spans;
};

struct EditTextDef {
  Rect bounds;
  bool wordWrap = false, multiline = false, password = false, readOnly = false, autoSize = false;
  bool noSelect = false, border = false, wasStatic = false, html = false, useOutlines = false;
  std::optional<std::uint16_t> font;
  std::string fontClass;
  double height = 240;  // twips
  std::optional<Rgba> color;
  int maxLength = 0;
  ParagraphFormat layout;  // align, margins, indent, leading
  std::string variableName;  // UTF-8
  std::string text;          // UTF-8, the initial text (HTML when `html`)

  // The format of text the field's markup does not change.
  TextFormat DefaultFormat() const;
};

// DefineEditText after the character id; `swfVersion` decides how strings
// are encoded.
EditTextDef ReadEditText(BitReader& r, int swfVersion);

// How a style sheet shows a tag: as the tag itself would be (p and li as
// blocks, the others inline), inline, as a block (lines broken before and
// after it) or not at all.
enum class TagDisplay : std::uint8_t { Default, Inline, Block, None };
// Called for each opening tag of HTML text (its name in lower case, its class
// attribute): may change the formats in force inside it, and says how it
// shows.
using TagStyler = std::function<TagDisplay(const std::string& tag, const std::string& cls, TextFormat& text,
                                           ParagraphFormat& paragraph)>;

// The paragraphs of `text` (UTF-8) shown in the field: HTML when the field
// says so, else plain text whose line breaks (CR, LF, CR LF) end paragraphs.
std::vector<TextParagraph> EditTextParagraphs(const EditTextDef& def, const std::string& text);
// The same for any text, plain or HTML, starting from the given formats.
// `endsWithBreak`, when given, tells whether the text's last paragraph was
// ended (by a line break, or a </p> or <br> in HTML) with nothing after it.
// In a single-line field (`tagsBreakLines` false) <p>, <li> and <br> end no
// line; the text's own line breaks still do. HTML text between tags that is
// only white space is left out. FONT's KERNING and LETTERSPACING count only
// with `fontSpacing` (movies of version 8 on). With `condenseWhite` each run
// of white space in HTML text (line breaks too) is one space.
std::vector<TextParagraph> TextParagraphs(const std::string& text, bool html, const TextFormat& format,
                                          const ParagraphFormat& paragraph, bool* endsWithBreak = nullptr,
                                          bool tagsBreakLines = true, bool fontSpacing = true,
                                          const TagStyler* styler = nullptr, bool condenseWhite = false);

}  // namespace zodi::swf

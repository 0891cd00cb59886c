// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of a text field as scripts see it: characters (a paragraph ends
// with '\r') each with its character and paragraph format, edited by range
// (text, typing, replaceSel, replaceText) and formatted by range
// (setTextFormat); turned into the paragraphs the layout draws and into the
// HTML that a field's htmlText gives back. Also what the renderer draws of a
// field a script owns (FieldView).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "swf/file/SwfEditText.h"

namespace zodi::swf {

struct CharFormat {
  TextFormat text;
  ParagraphFormat para;
  bool operator==(const CharFormat&) const = default;
};

// A format with only some properties given (a script's TextFormat, whose
// null properties are unset). Sizes, margins and spacing in twips.
struct FormatPatch {
  std::optional<std::string> font, url, target;
  std::optional<double> size, letterSpacing;
  std::optional<Rgba> color;
  std::optional<bool> bold, italic, underline, kerning, bullet;
  std::optional<TextAlign> align;
  std::optional<double> leftMargin, rightMargin, indent, blockIndent, leading;
  std::optional<std::vector<double>> tabStops;  // twips

  void ApplyTo(CharFormat& f) const;
  bool HasParagraph() const {
    return align || leftMargin || rightMargin || indent || blockIndent || leading || bullet || tabStops;
  }
  // Every property of `f`.
  static FormatPatch Of(const CharFormat& f);
  // Unsets what `f` has otherwise.
  void KeepCommon(const CharFormat& f);
};

class FieldText {
 public:
  std::size_t Length() const { return chars_.size(); }
  const std::u32string& Chars() const { return chars_; }
  std::string Utf8() const { return CodePointsToUtf8(chars_); }
  // The format of character i (the last one's past the end; `fallback`
  // when the text is empty).
  CharFormat FormatAt(std::size_t i, const CharFormat& fallback) const;
  // Characters [begin, end) replaced by `s` in format `f` (a line feed becomes
  // '\r', so CR LF is two line breaks); positions are clamped.
  void Replace(std::size_t begin, std::size_t end, std::u32string_view s, const CharFormat& f);
  // The patch applied to [begin, end); paragraph properties to every
  // paragraph the range touches.
  void Format(std::size_t begin, std::size_t end, const FormatPatch& p);
  // The properties [begin, end) share (null where they differ).
  FormatPatch Common(std::size_t begin, std::size_t end, const CharFormat& fallback) const;
  // The paragraphs to lay out; an empty paragraph takes `fallback`'s
  // paragraph format when nothing gives it one.
  std::vector<TextParagraph> Paragraphs(const CharFormat& fallback) const;
  void SetParagraphs(const std::vector<TextParagraph>& paragraphs);
  // The text as the player writes it: P, FONT, B, I, U, A, LI, TEXTFORMAT.
  std::string Html(const CharFormat& fallback) const;

 private:
  std::uint32_t Intern(const CharFormat& f);
  void Compact();

  std::u32string chars_;
  std::vector<std::uint32_t> formats_;  // per character, into table_
  std::vector<CharFormat> table_;
  std::unordered_multimap<std::size_t, std::uint32_t> index_;  // table_ entries by hash
};

// What the renderer draws for a text field a script owns, in place of the
// movie's definition and initial text: its own definition (bounds already
// fitted when it sizes itself), the formatted text, background and border
// colours, and the caret of a focused field. Immutable once made: a change
// makes a new view with a new serial (the renderer keeps layouts by serial).
struct FieldView {
  EditTextDef def;
  std::vector<TextParagraph> paragraphs;
  bool background = false;
  Rgba backgroundColor{255, 255, 255, 255};
  Rgba borderColor{0, 0, 0, 255};
  int caret = -1;  // character index of the caret drawn, -1 for none
  int selBegin = 0, selEnd = 0;  // the selection shown (white on black) when not empty
  double scroll = 0;             // twips the text is moved up (lines scrolled past)
  std::uint64_t serial = 0;
};

// A number for a new view.
std::uint64_t NextFieldViewSerial();

}  // namespace zodi::swf

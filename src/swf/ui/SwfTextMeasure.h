// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text measured as the renderer lays it out (EditTextLayouter with the
// movie's glyphs and the bundled faces), for the movie player's text
// fields: textWidth and textHeight, fields that size themselves, where a
// click puts the caret.
//
// It runs where the player runs (the movie control's worker thread), so it
// uses only reentrant Qt classes (QPainterPath, QRawFont, QFont, QFile) and
// keeps no state outside itself. A QRawFont belongs to the thread that
// loaded it: a measure is used and freed on one thread (the movie control
// frees its player on the worker).
#include <QPainterPath>
#include <map>
#include <memory>

#include "swf/file/SwfMovie.h"
#include "swf/stage/TextMeasure.h"
#include "swf/ui/SwfTextLayout.h"

namespace zodi {

class EditTextMeasure final : public swf::TextMeasure {
 public:
  explicit EditTextMeasure(std::shared_ptr<const swf::Movie> movie) : movie_(std::move(movie)) {}

  swf::TextExtent Measure(const swf::EditTextDef& def, const std::vector<swf::TextParagraph>& paragraphs) override;
  int IndexAt(const swf::EditTextDef& def, const std::vector<swf::TextParagraph>& paragraphs, double x,
              double y) override;
  int CharAt(const swf::EditTextDef& def, const std::vector<swf::TextParagraph>& paragraphs, double x,
             double y) override;

 private:
  EditTextLayout Layout(const swf::EditTextDef& def, const std::vector<swf::TextParagraph>& paragraphs);
  const QPainterPath* Glyph(std::uint16_t font, std::uint32_t index);

  std::shared_ptr<const swf::Movie> movie_;
  DeviceFonts devices_;
  std::map<std::uint64_t, QPainterPath> glyphs_;
};

}  // namespace zodi

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Measuring and drawing the text atoms of a rendered text (words, spaces,
// list numbers). Both shape the text, which costs far more than drawing the
// glyphs, and a lesson's words repeat: the measures and the shaped atoms are
// kept, process-wide and bounded, per font and text. User-interface thread
// only.
#include <QPainter>
#include <QPointF>
#include <string_view>

namespace zodi::html {

class FontInfo;

// The advance of a text atom as drawn (DrawnText of it) in the font.
int TextAtomWidth(const FontInfo& font, std::string_view ansi);

// Draws a text atom in the font and the painter's pen with its baseline's
// left end at `baseline`: the pixels of QPainter::drawText with that font.
void DrawTextAtom(QPainter& p, const FontInfo& font, QPointF baseline, std::string_view ansi);

}  // namespace zodi::html

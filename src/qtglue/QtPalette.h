// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Palette shorthands for widgets built in code.
#include <QColor>
#include <QPalette>
#include <QWidget>

namespace zodi {

// The colour a label or plain widget writes its text in.
inline void SetTextColour(QWidget* w, const QColor& colour) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::WindowText, colour);
  w->setPalette(pal);
}

}  // namespace zodi

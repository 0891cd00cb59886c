// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers for the mini-HTML tests: render a markup text with an engine and
// find its items.
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "minihtml/HtmlParser.h"
#include "minihtml/MiniHtml.h"

namespace zodi::html::test {

inline std::unique_ptr<TQzMiniHtml2> RenderText(const std::string& markup, int width = 400,
                                                int height = 300) {
  auto e = std::make_unique<TQzMiniHtml2>();
  e->SetSourceText(markup);
  e->SetAvailableWidth(width);
  e->SetVisibleHeight(height);
  e->Render();
  return e;
}

inline std::vector<HtmlItem*> OfClass(const ItemList& items, ItemClass cls) {
  std::vector<HtmlItem*> out;
  for (const auto& i : items)
    if (i->Class() == cls) out.push_back(i.get());
  return out;
}

inline std::vector<HtmlItem*> OfClass(const TQzMiniHtml2& e, ItemClass cls) { return OfClass(e.Items(), cls); }

inline HtmlItem* TextItem(const TQzMiniHtml2& e, const std::string& text) {
  for (const auto& i : e.Items())
    if (i->Class() == ItemClass::aText && i->TagText() == text) return i.get();
  return nullptr;
}

inline std::vector<std::string> ClassNames(const ItemList& items) {
  std::vector<std::string> out;
  for (const auto& i : items) out.emplace_back(i->ClassName());
  return out;
}

// Counts pixels of a colour in a rectangle of an image.
inline int CountPixels(const QImage& image, const QRect& r, QRgb color) {
  int n = 0;
  for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
    for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF)) ++n;
  return n;
}

// Counts pixels that are not of a colour.
inline int CountOther(const QImage& image, const QRect& r, QRgb color) {
  int n = 0;
  for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
    for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != (color & 0xFFFFFF)) ++n;
  return n;
}

// Counts "reddish" and "bluish" pixels (antialiased text is never exact).
inline int CountDominant(const QImage& image, const QRect& r, char channel) {
  int n = 0;
  for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
    for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x) {
      const QRgb p = image.pixel(x, y);
      const int red = qRed(p), green = qGreen(p), blue = qBlue(p);
      if (channel == 'r' && red > 150 && green < 110 && blue < 110) ++n;
      if (channel == 'b' && blue > 150 && red < 110 && green < 110) ++n;
    }
  return n;
}

}  // namespace zodi::html::test

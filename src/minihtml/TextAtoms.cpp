// SPDX-License-Identifier: GPL-3.0-or-later
#include "minihtml/TextAtoms.h"

#include <QTextLayout>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "minihtml/HtmlQt.h"
#include "platform/Fonts.h"

namespace zodi::html {

namespace {

// Texts looked up by string_view, without making a string.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Entries per font (FontInfo::id, never reused) and text, at most `limit` in
// all: past it everything is forgotten at once (hostile texts made of
// endless different words and faces).
template <typename T>
class AtomCache {
 public:
  explicit AtomCache(std::size_t limit) : limit_(limit) {}

  template <typename Make>
  const T& Get(std::uint64_t font, std::string_view text, Make make) {
    auto& texts = fonts_[font];
    auto it = texts.find(text);
    if (it != texts.end()) return it->second;
    if (count_ >= limit_) {
      fonts_.clear();
      count_ = 0;
    }
    ++count_;
    return fonts_[font].emplace(std::string(text), make()).first->second;
  }

 private:
  std::unordered_map<std::uint64_t, std::unordered_map<std::string, T, TextHash, std::equal_to<>>> fonts_;
  std::size_t count_ = 0;
  std::size_t limit_;
};

// One line, unbounded, positioned so that the layout's origin is the
// baseline's left end; the shaped glyphs are kept with the layout.
std::unique_ptr<QTextLayout> ShapeAtom(const FontInfo& font, std::string_view ansi) {
  auto layout = std::make_unique<QTextLayout>(DrawnText(ansi), font.font);
  layout->setCacheEnabled(true);
  layout->beginLayout();
  QTextLine line = layout->createLine();
  layout->endLayout();
  if (line.isValid()) line.setPosition(QPointF(0, -line.ascent()));
  return layout;
}

}  // namespace

int TextAtomWidth(const FontInfo& font, std::string_view ansi) {
  static AtomCache<int> widths(65536);
  return widths.Get(font.id, ansi, [&] { return font.metrics.horizontalAdvance(DrawnText(ansi)); });
}

void DrawTextAtom(QPainter& p, const FontInfo& font, QPointF baseline, std::string_view ansi) {
  if (NeedsScalableStandIn(p, font.font)) {  // a bitmap face shown scaled
    DrawInScalableStandIn(p, baseline, DrawnText(ansi), font.font);
    return;
  }
  static AtomCache<std::unique_ptr<QTextLayout>> layouts(4096);
  layouts.Get(font.id, ansi, [&] { return ShapeAtom(font, ansi); })->draw(&p, baseline);
}

}  // namespace zodi::html

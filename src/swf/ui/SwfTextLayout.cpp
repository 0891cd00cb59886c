// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/ui/SwfTextLayout.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace zodi {

namespace {

constexpr double kGutter = 2 * swf::kTwipsPerPixel;
constexpr char32_t kBullet = 0x2022;
constexpr double kPixel = swf::kTwipsPerPixel;
// A bulleted paragraph's lines start this far in (twips).
constexpr double kBulletIndent = 36 * kPixel;
// Tab stops where a paragraph sets none (twips).
constexpr double kTabInterval = 648;

// Embedded fonts are measured in whole twips, cut down; device fonts in
// whole pixels, to the nearest.
double WholeTwips(double twips) { return std::floor(twips + 1e-7); }
double WholePixels(double twips) { return std::round(twips / kPixel) * kPixel; }

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The bundled family that stands in for a face name: "LiberationSans",
// "LiberationSerif", "LiberationMono" or "DejaVuSans".
std::string FamilyFor(const std::string& name) {
  const std::string n = Lower(name);
  if (n == "_serif" || Contains(n, "times") || Contains(n, "georgia") || Contains(n, "garamond") ||
      Contains(n, "book") || (Contains(n, "serif") && !Contains(n, "sans")))
    return "LiberationSerif";
  if (n == "_typewriter" || Contains(n, "courier") || Contains(n, "mono") || Contains(n, "consol") ||
      Contains(n, "lucida console"))
    return "LiberationMono";
  if (Contains(n, "verdana") || Contains(n, "tahoma") || Contains(n, "dejavu") || Contains(n, "trebuchet"))
    return "DejaVuSans";
  return "LiberationSans";
}

QString FontFile(const std::string& family, bool bold, bool italic) {
  if (family == "DejaVuSans") {
    const char* style = bold && italic ? "-BoldOblique" : bold ? "-Bold" : italic ? "-Oblique" : "";
    return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans%1.ttf").arg(QLatin1String(style));
  }
  const char* style = bold && italic ? "BoldItalic" : bold ? "Bold" : italic ? "Italic" : "Regular";
  return QStringLiteral("/usr/share/fonts/truetype/liberation/%1-%2.ttf")
      .arg(QString::fromStdString(family), QLatin1String(style));
}

bool SameName(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// One character ready to be placed.
struct Piece {
  char32_t c = 0;
  const QPainterPath* path = nullptr;
  double scale = 0, slant = 0;  // glyph units to twips; shear of a made-up italic
  double advance = 0;           // twips, letter spacing and kerning included
  double ascent = 0, descent = 0;
  swf::Rgba color;
  bool underline = false;
  std::size_t index = SIZE_MAX;  // in the field's text; none for a bullet
};

struct Line {
  std::size_t from = 0, to = 0;  // pieces [from, to)
  bool first = false, last = false;
};

}  // namespace

DeviceFonts::Face* DeviceFonts::Resolve(const std::string& name, bool bold, bool italic) {
  auto asked = std::make_tuple(name, bold, italic);
  if (auto it = resolved_.find(asked); it != resolved_.end()) return it->second;
  Face* face = Find(name, bold, italic);
  resolved_.emplace(std::move(asked), face);
  return face;
}

DeviceFonts::Face* DeviceFonts::Find(const std::string& name, bool bold, bool italic) {
  const std::string family = FamilyFor(name);
  QString file = FontFile(family, bold, italic);
  double slant = 0;
  if (!QFile::exists(file) && italic) {
    file = FontFile(family, bold, false);
    slant = -0.2;
  }
  if (!QFile::exists(file) && bold) file = FontFile(family, false, slant == 0 && italic);
  const std::string key = file.toStdString() + (slant != 0 ? "/slant" : "");
  if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
  auto face = std::make_unique<Face>();
  // Without a GUI application there are no fonts: the face stays empty and
  // its text draws nothing.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return faces_.emplace(key, std::move(face)).first->second.get();
  face->raw = QRawFont(file, kUnits);
  if (!face->raw.isValid()) {
    // Not where the packages put it: ask the font database.
    QFont f(family == "DejaVuSans" ? QStringLiteral("DejaVu Sans")
                                   : QStringLiteral("Liberation %1").arg(QString::fromStdString(family.substr(11))));
    f.setPixelSize(static_cast<int>(kUnits));
    f.setBold(bold);
    f.setItalic(italic);
    face->raw = QRawFont::fromFont(f);
  }
  face->slant = slant;
  return faces_.emplace(key, std::move(face)).first->second.get();
}

EditTextLayout EditTextLayouter::Layout(const swf::EditTextDef& def, const std::string& text) {
  return Layout(def, swf::EditTextParagraphs(def, text));
}

EditTextLayout EditTextLayouter::Layout(const swf::EditTextDef& def, const std::vector<swf::TextParagraph>& paragraphs) {
  const swf::FontDef* fieldFont = nullptr;
  if (def.font)
    if (const auto it = movie_.fonts.find(*def.font); it != movie_.fonts.end()) fieldFont = &it->second;

  // The embedded font for a span, or null for a device face: a font of the
  // span's face (the field's own font when it names none) that has glyphs,
  // of the span's weight and slant when the movie has one.
  auto usable = [](const swf::FontDef& f) { return !f.codes.empty() && !f.glyphs.empty(); };
  auto embedded = [&](const swf::TextFormat& f, bool bold, bool italic) -> std::pair<std::uint16_t, const swf::FontDef*> {
    if (!def.useOutlines) return {0, nullptr};
    const bool ownFont = fieldFont && (f.face.empty() || SameName(f.face, fieldFont->name));
    if (ownFont && usable(*fieldFont) && fieldFont->bold == bold && fieldFont->italic == italic)
      return {*def.font, fieldFont};
    const std::string name = ownFont ? fieldFont->name : f.face;
    std::pair<std::uint16_t, const swf::FontDef*> best{0, nullptr};
    for (const auto& [id, font] : movie_.fonts) {
      if (!usable(font) || !SameName(font.name, name)) continue;
      if (font.bold == bold && font.italic == italic && (!best.second || best.second->bold != bold ||
                                                         best.second->italic != italic || id < best.first))
        best = {id, &font};
      else if (!best.second || ((best.second->bold != bold || best.second->italic != italic) && id < best.first))
        best = {id, &font};
    }
    if (!best.second && ownFont && usable(*fieldFont)) return {*def.font, fieldFont};
    return best;
  };
  // A device face the movie also carries (a font of that name and style
  // with its layout) is measured and drawn from the movie's copy: that is
  // the face the text asks for, where the bundled faces only look alike.
  auto deviceTwin = [&](const std::string& name, bool bold, bool italic) -> std::pair<std::uint16_t, const swf::FontDef*> {
    for (const auto& [id, font] : movie_.fonts)
      if (usable(font) && font.hasLayout && font.bold == bold && font.italic == italic && SameName(font.name, name))
        return {id, &font};
    return {0, nullptr};
  };
  auto styleOf = [&](const swf::TextFormat& f) {
    return std::make_pair(f.bold || (f.face.empty() && fieldFont && fieldFont->bold),
                          f.italic || (f.face.empty() && fieldFont && fieldFont->italic));
  };
  auto deviceName = [&](const swf::TextFormat& f) { return f.face.empty() && fieldFont ? fieldFont->name : f.face; };
  // The ascent and descent (twips) of text in a format, as its characters
  // would have them.
  auto metricsOf = [&](const swf::TextFormat& f) -> std::pair<double, double> {
    const auto [bold, italic] = styleOf(f);
    const auto font = embedded(f, bold, italic).second;
    if (!font && def.useOutlines) return {0.0, 0.0};  // no font of its own: nothing shows
    if (font) {
      const double k = f.size * font->emScale;
      if (!font->hasLayout) return {f.size * 0.8, f.size * 0.2};
      return {WholeTwips(font->ascent * k), WholeTwips(font->descent * k)};
    }
    const std::string name = deviceName(f);
    if (const auto twin = deviceTwin(name, bold, italic).second) {
      const double k = f.size * twin->emScale;
      return {WholePixels(twin->ascent * k), WholePixels(twin->descent * k)};
    }
    DeviceFonts::Face* d = devices_.Resolve(name, bold, italic);
    const double k = f.size / DeviceFonts::kUnits;
    return {WholePixels(d->raw.ascent() * k), WholePixels(d->raw.descent() * k)};
  };

  std::vector<Piece> pieces;
  std::vector<Line> lines;
  EditTextLayout out;
  const double width = static_cast<double>(def.bounds.Width());
  double top = def.bounds.ymin + kGutter;
  double bottom = top, widest = 0, widestBox = 0;
  std::size_t lineCount = 0;
  double lastLeading = 0;
  std::size_t total = 0;
  for (const auto& para : paragraphs) {
    for (const auto& span : para.spans) total += span.text.size();
    ++total;
  }
  out.places.assign(std::max<std::size_t>(total, 1), CharPlace{std::nan(""), 0, 0});
  std::size_t paraBase = 0;
  for (const auto& para : paragraphs) {
    pieces.clear();
    std::size_t paraLength = 0;
    for (const auto& span : para.spans) paraLength += span.text.size();
    const swf::ParagraphFormat& pf = para.format;
    if (paraLength == 0 && &para == &paragraphs.back() && paragraphs.size() > 1) {
      // The empty line after the text's last paragraph break counts in the
      // text's scrolling, not in its size; the caret stands at its start.
      const auto [ascent, descent] =
          metricsOf(para.spans.empty() ? def.DefaultFormat() : para.spans.front().format);
      out.places[paraBase] = {def.bounds.xmin + kGutter + pf.leftMargin + pf.blockIndent + pf.indent, top,
                              top + ascent + descent};
      out.lines.emplace_back(top, top + ascent + descent);
      break;
    }
    std::vector<swf::TextSpan> spans = para.spans;
    if (pf.bullet && !spans.empty()) spans.insert(spans.begin(), {std::u32string(1, kBullet), spans.front().format});
    std::size_t charIndex = paraBase;
    bool bulletSpan = pf.bullet && !spans.empty();
    for (const auto& span : spans) {
      const bool isBullet = bulletSpan;
      bulletSpan = false;
      const swf::TextFormat& f = span.format;
      const auto [bold, italic] = styleOf(f);
      const auto [fontId, font] = embedded(f, bold, italic);
      DeviceFonts::Face* device = font || def.useOutlines ? nullptr : devices_.Resolve(deviceName(f), bold, italic);
      const auto [twinId, twin] =
          font || def.useOutlines ? std::pair<std::uint16_t, const swf::FontDef*>{0, nullptr}
                                  : deviceTwin(deviceName(f), bold, italic);
      const double size = f.size;
      char32_t previous = 0;
      for (char32_t c : span.text) {
        if (def.password && c != kBullet) c = U'*';
        Piece p;
        p.index = isBullet ? SIZE_MAX : charIndex++;
        p.c = c;
        p.color = f.color;
        p.underline = f.underline;
        const int twinIndex = twin && c != U'\t' ? twin->GlyphFor(c) : -1;
        if (!font && def.useOutlines) {
          // Text that asks for embedded outlines the movie does not have
          // shows nothing and takes no room.
        } else if (font) {
          const double k = size * font->emScale;
          p.scale = k;
          p.ascent = font->hasLayout ? WholeTwips(font->ascent * k) : size * 0.8;
          p.descent = font->hasLayout ? WholeTwips(font->descent * k) : size * 0.2;
          const int index = c == U'\t' ? -1 : font->GlyphFor(c);
          if (index >= 0) {
            p.path = glyph_(fontId, static_cast<std::uint32_t>(index));
            if (font->hasLayout && static_cast<std::size_t>(index) < font->advances.size())
              p.advance = WholeTwips(font->advances[static_cast<std::size_t>(index)] * k);
            else if (p.path)
              p.advance = WholeTwips(std::max(0.0, p.path->boundingRect().right()) * k);
          } else if (c == U' ') {
            p.advance = WholeTwips(size * 0.25);
          } else if (c != U'\t') {
            continue;  // a character the font lacks shows nothing
          }
          if (f.kerning && previous && !pieces.empty()) pieces.back().advance += WholeTwips(font->Kerning(previous, c) * k);
        } else if (twinIndex >= 0 && static_cast<std::size_t>(twinIndex) < twin->advances.size()) {
          const double k = size * twin->emScale;
          p.scale = k;
          p.ascent = WholePixels(twin->ascent * k);
          p.descent = WholePixels(twin->descent * k);
          p.path = glyph_(twinId, static_cast<std::uint32_t>(twinIndex));
          p.advance = WholePixels(twin->advances[static_cast<std::size_t>(twinIndex)] * k);
          if (f.kerning && previous && !pieces.empty()) pieces.back().advance += WholePixels(twin->Kerning(previous, c) * k);
        } else {
          const double k = size / DeviceFonts::kUnits;
          p.scale = k;
          p.slant = device->slant;
          p.ascent = WholePixels(device->raw.ascent() * k);
          p.descent = WholePixels(device->raw.descent() * k);
          const QString s = QString::fromUcs4(&c, 1);
          const QList<quint32> indexes = device->raw.glyphIndexesForString(s);
          if (!indexes.isEmpty() && indexes.front() != 0) {
            const quint32 g = indexes.front();
            auto it = device->paths.find(g);
            if (it == device->paths.end()) it = device->paths.emplace(g, device->raw.pathForGlyph(g)).first;
            p.path = &it->second;
            const QList<QPointF> adv = device->raw.advancesForGlyphIndexes(QList<quint32>{g});
            p.advance = adv.isEmpty() ? 0 : WholePixels(adv.front().x() * k);
            if (f.kerning && previous && !pieces.empty()) {
              const QList<quint32> pair = device->raw.glyphIndexesForString(QString::fromUcs4(&previous, 1) + s);
              const QList<QPointF> kerned = device->raw.advancesForGlyphIndexes(pair, QRawFont::KernedAdvances);
              const QList<QPointF> plain = device->raw.advancesForGlyphIndexes(pair);
              if (kerned.size() == 2 && plain.size() == 2)
                pieces.back().advance += WholePixels((kerned[0].x() - plain[0].x()) * k);
            }
          }
        }
        if (c == U'\t') {
          // A tab has no glyph: its advance is where the next tab stop is.
          p.path = nullptr;
          p.advance = 0;
        } else if (font) {
          p.advance += f.letterSpacing;
        } else if (!def.useOutlines) {
          // A device character is never brought below a pixel by letter
          // spacing: it keeps its own advance then.
          const double spaced = p.advance + f.letterSpacing;
          if (spaced >= kPixel) p.advance = spaced;
        }
        previous = c;
        pieces.push_back(p);
      }
    }
    // A bullet hangs before the paragraph's lines, which start further in.
    std::optional<Piece> bullet;
    double hang = 0;
    if (pf.bullet && !spans.empty()) {
      hang = kBulletIndent;
      if (!pieces.empty() && pieces.front().c == kBullet) {
        bullet = pieces.front();
        pieces.erase(pieces.begin());
      }
    }
    // Lines: greedy at spaces; a word wider than the line breaks inside.
    lines.clear();
    const double left = def.bounds.xmin + kGutter + pf.leftMargin + pf.blockIndent + hang;
    auto available = [&](bool first) {
      return width - 2 * kGutter - pf.leftMargin - pf.rightMargin - pf.blockIndent - hang - (first ? pf.indent : 0);
    };
    // A tab takes the text (x twips from its line's start) to the next of the
    // paragraph's tab stops, and no further past the last one; without
    // stops of its own to the next multiple of the default interval.
    auto tabTo = [&](double x) {
      if (pf.tabStops.empty()) return (std::floor(x / kTabInterval) + 1) * kTabInterval;
      double next = HUGE_VAL;
      for (double stop : pf.tabStops)
        if (stop > x) next = std::min(next, stop);
      return next == HUGE_VAL ? x : next;
    };
    std::size_t start = 0;
    while (true) {
      Line line{start, pieces.size(), lines.empty(), true};
      if (def.wordWrap) {
        const double room = available(line.first);
        double x = 0;
        std::size_t lastBreak = SIZE_MAX;  // the piece after the last space
        for (std::size_t i = start; i < pieces.size(); ++i) {
          if (pieces[i].c == U'\t') pieces[i].advance = tabTo(x) - x;
          if (pieces[i].c == U' ') {
            x += pieces[i].advance;
            lastBreak = i + 1;
            continue;
          }
          if (x + pieces[i].advance > room && i > start) {
            line.to = lastBreak != SIZE_MAX ? lastBreak : i;
            line.last = false;
            break;
          }
          x += pieces[i].advance;
        }
      }
      lines.push_back(line);
      if (line.last || line.to >= pieces.size()) {
        lines.back().last = true;
        break;
      }
      start = line.to;
    }
    for (const Line& line : lines) {
      double x = 0;
      for (std::size_t i = line.from; i < line.to; ++i) {
        if (pieces[i].c == U'\t') pieces[i].advance = tabTo(x) - x;
        x += pieces[i].advance;
      }
    }
    for (const Line& line : lines) {
      double ascent = 0, descent = 0;
      for (std::size_t i = line.from; i < line.to; ++i) {
        ascent = std::max(ascent, pieces[i].ascent);
        descent = std::max(descent, pieces[i].descent);
      }
      if (line.from == line.to) {
        // An empty line is as high as the paragraph's (or the field's) text.
        std::tie(ascent, descent) =
            metricsOf(para.spans.empty() ? def.DefaultFormat() : para.spans.front().format);
      }
      const double baseline = top + ascent;
      // The line's width without its trailing spaces, which only text set
      // to the left counts in its width.
      std::size_t end = line.to;
      while (end > line.from && pieces[end - 1].c == U' ') --end;
      double used = 0, trailing = 0;
      int spaces = 0;
      for (std::size_t i = line.from; i < end; ++i) {
        used += pieces[i].advance;
        if (pieces[i].c == U' ') ++spaces;
      }
      for (std::size_t i = end; i < line.to; ++i) trailing += pieces[i].advance;
      const double room = available(line.first);
      const double measured = used + (pf.align == swf::TextAlign::Left ? trailing : 0);
      widest = std::max(widest, measured);
      widestBox = std::max(widestBox, measured + (width - 2 * kGutter - room));
      double x = left + (line.first ? pf.indent : 0);
      double extraPerSpace = 0;
      switch (pf.align) {
        case swf::TextAlign::Left: break;
        case swf::TextAlign::Right: x += room - used; break;
        case swf::TextAlign::Center: x += (room - used) / 2; break;
        case swf::TextAlign::Justify:
          if (!line.last && spaces > 0 && room > used) extraPerSpace = (room - used) / spaces;
          break;
      }
      if (bullet && line.first && bullet->path)
        out.glyphs.push_back({bullet->path, QTransform(bullet->scale, 0, 0, bullet->scale, left - hang * 0.8, baseline),
                              bullet->color});
      const double lineTop = top, lineBottom = baseline + descent;
      if (lineCount == 0) out.firstAscent = ascent, out.firstDescent = descent;
      out.lines.emplace_back(lineTop, lineBottom);
      auto place = [&](std::size_t index, double at, bool keep) {
        if (index < out.places.size() && !(keep && !std::isnan(out.places[index].x)))
          out.places[index] = {at, lineTop, lineBottom};
      };
      if (line.from == line.to) place(paraBase, x, true);
      for (std::size_t i = line.from; i < line.to; ++i) {
        const Piece& p = pieces[i];
        if (p.index != SIZE_MAX) place(p.index, x, false);
        if (p.path && !p.path->isEmpty())
          out.glyphs.push_back(
              {p.path, QTransform(p.scale, 0, p.slant * p.scale, p.scale, x, baseline), p.color, p.index});
        double advance = p.advance + (p.c == U' ' && i < end ? extraPerSpace : 0);
        if (p.underline && i < end) {
          const double thickness = std::max(static_cast<double>(swf::kTwipsPerPixel), p.ascent / 16);
          out.underlines.push_back({QRectF(x, baseline + p.descent / 3, advance, thickness), p.color});
        }
        if (p.index != SIZE_MAX && p.index < out.places.size()) out.places[p.index].end = x + advance;
        x += advance;
        if (i + 1 == line.to && p.index != SIZE_MAX) place(p.index + 1, x, true);
      }
      top = baseline + descent + pf.leading;
      bottom = baseline + descent;
      ++lineCount;
      lastLeading = pf.leading;
    }
    paraBase += paraLength + 1;
  }
  // Characters without a place of their own (not in the font) stand where
  // the one before them ends.
  CharPlace last{def.bounds.xmin + kGutter, def.bounds.ymin + kGutter, def.bounds.ymin + kGutter + def.height};
  for (auto& p : out.places) {
    if (std::isnan(p.x)) p = last;
    last = p;
  }
  // The text is as high as its lines and the leading between them; a
  // single line keeps its leading.
  if (lineCount == 1) bottom += lastLeading;
  // No text at all has no height.
  if (total <= 1) bottom = def.bounds.ymin + kGutter;
  out.textWidth = widest;
  out.fitWidth = widestBox;
  out.textHeight = bottom - (def.bounds.ymin + kGutter);
  // An auto-sized field fits its text: as high as its lines, and as wide
  // when it does not wrap, from the side its alignment holds.
  const swf::Rect& b = def.bounds;
  out.bounds = QRectF(b.xmin, b.ymin, width, static_cast<double>(b.Height()));
  if (def.autoSize) {
    out.bounds.setBottom(bottom + kGutter);
    if (!def.wordWrap && !paragraphs.empty()) {
      const double fit = widestBox + 2 * kGutter;
      const swf::TextAlign align = paragraphs.front().format.align;
      if (align == swf::TextAlign::Right)
        out.bounds.setLeft(b.xmax - fit);
      else if (align == swf::TextAlign::Center)
        out.bounds.setLeft(b.xmin + (width - fit) / 2);
      out.bounds.setWidth(fit);
    }
  }
  return out;
}

}  // namespace zodi

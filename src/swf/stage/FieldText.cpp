// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/stage/FieldText.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "swf/avm1/Value.h"

namespace zodi::swf {

void FormatPatch::ApplyTo(CharFormat& f) const {
  if (font) f.text.face = *font;
  if (size) f.text.size = *size;
  if (color) f.text.color = *color;
  if (bold) f.text.bold = *bold;
  if (italic) f.text.italic = *italic;
  if (underline) f.text.underline = *underline;
  if (kerning) f.text.kerning = *kerning;
  if (letterSpacing) f.text.letterSpacing = *letterSpacing;
  if (url) f.text.url = *url;
  if (target) f.text.target = *target;
  if (align) f.para.align = *align;
  if (leftMargin) f.para.leftMargin = *leftMargin;
  if (rightMargin) f.para.rightMargin = *rightMargin;
  if (indent) f.para.indent = *indent;
  if (blockIndent) f.para.blockIndent = *blockIndent;
  if (leading) f.para.leading = *leading;
  if (bullet) f.para.bullet = *bullet;
  if (tabStops) f.para.tabStops = *tabStops;
}

FormatPatch FormatPatch::Of(const CharFormat& f) {
  FormatPatch p;
  p.font = f.text.face;
  p.size = f.text.size;
  p.color = f.text.color;
  p.bold = f.text.bold;
  p.italic = f.text.italic;
  p.underline = f.text.underline;
  p.kerning = f.text.kerning;
  p.letterSpacing = f.text.letterSpacing;
  p.url = f.text.url;
  p.target = f.text.target;
  p.align = f.para.align;
  p.leftMargin = f.para.leftMargin;
  p.rightMargin = f.para.rightMargin;
  p.indent = f.para.indent;
  p.blockIndent = f.para.blockIndent;
  p.leading = f.para.leading;
  p.bullet = f.para.bullet;
  p.tabStops = f.para.tabStops;
  return p;
}

void FormatPatch::KeepCommon(const CharFormat& f) {
  auto keep = [](auto& mine, const auto& theirs) {
    if (mine && !(*mine == theirs)) mine.reset();
  };
  keep(font, f.text.face);
  keep(size, f.text.size);
  keep(color, f.text.color);
  keep(bold, f.text.bold);
  keep(italic, f.text.italic);
  keep(underline, f.text.underline);
  keep(kerning, f.text.kerning);
  keep(letterSpacing, f.text.letterSpacing);
  keep(url, f.text.url);
  keep(target, f.text.target);
  keep(align, f.para.align);
  keep(leftMargin, f.para.leftMargin);
  keep(rightMargin, f.para.rightMargin);
  keep(indent, f.para.indent);
  keep(blockIndent, f.para.blockIndent);
  keep(leading, f.para.leading);
  keep(bullet, f.para.bullet);
  keep(tabStops, f.para.tabStops);
}

namespace {

std::size_t HashOf(const CharFormat& f) {
  std::size_t h = std::hash<std::string>()(f.text.face) ^ std::hash<std::string>()(f.text.url) * 31;
  auto mix = [&h](double v) { h = h * 1000003u ^ std::hash<double>()(v); };
  mix(f.text.size);
  mix(f.text.color.r << 24 | f.text.color.g << 16 | f.text.color.b << 8 | f.text.color.a);
  mix(f.text.bold | f.text.italic << 1 | f.text.underline << 2 | f.text.kerning << 3 | f.para.bullet << 4);
  mix(f.text.letterSpacing);
  mix(static_cast<double>(f.para.align));
  mix(f.para.leftMargin + f.para.rightMargin * 3 + f.para.indent * 7 + f.para.blockIndent * 11 + f.para.leading * 13);
  return h;
}

}  // namespace

std::uint32_t FieldText::Intern(const CharFormat& f) {
  const std::size_t h = HashOf(f);
  const auto [from, to] = index_.equal_range(h);
  for (auto it = from; it != to; ++it)
    if (table_[it->second] == f) return it->second;
  table_.push_back(f);
  const auto id = static_cast<std::uint32_t>(table_.size() - 1);
  index_.emplace(h, id);
  return id;
}

void FieldText::Compact() {
  // Formats no character uses any more go, once there are many.
  if (table_.size() < 64 || table_.size() < 2 * formats_.size() / 8 + 64) return;
  std::vector<CharFormat> used;
  std::vector<std::uint32_t> map(table_.size(), UINT32_MAX);
  for (auto& id : formats_) {
    if (map[id] == UINT32_MAX) {
      map[id] = static_cast<std::uint32_t>(used.size());
      used.push_back(table_[id]);
    }
    id = map[id];
  }
  table_ = std::move(used);
  index_.clear();
  for (std::uint32_t i = 0; i < table_.size(); ++i) index_.emplace(HashOf(table_[i]), i);
}

CharFormat FieldText::FormatAt(std::size_t i, const CharFormat& fallback) const {
  if (chars_.empty()) return fallback;
  return table_[formats_[std::min(i, chars_.size() - 1)]];
}

void FieldText::Replace(std::size_t begin, std::size_t end, std::u32string_view s, const CharFormat& f) {
  begin = std::min(begin, chars_.size());
  end = std::clamp(end, begin, chars_.size());
  std::u32string clean;
  clean.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    clean.push_back(s[i] == U'\n' ? U'\r' : s[i]);
  }
  const std::uint32_t id = Intern(f);
  chars_.replace(begin, end - begin, clean);
  formats_.erase(formats_.begin() + static_cast<std::ptrdiff_t>(begin), formats_.begin() + static_cast<std::ptrdiff_t>(end));
  formats_.insert(formats_.begin() + static_cast<std::ptrdiff_t>(begin), clean.size(), id);
  Compact();
}

void FieldText::Format(std::size_t begin, std::size_t end, const FormatPatch& p) {
  begin = std::min(begin, chars_.size());
  end = std::clamp(end, begin, chars_.size());
  auto patch = [&](std::size_t i, bool text, bool para) {
    CharFormat f = table_[formats_[i]];
    FormatPatch only = p;
    if (!para) only.align.reset(), only.leftMargin.reset(), only.rightMargin.reset(), only.indent.reset(),
        only.blockIndent.reset(), only.leading.reset(), only.bullet.reset(), only.tabStops.reset();
    if (!text) {
      FormatPatch q;
      q.align = only.align, q.leftMargin = only.leftMargin, q.rightMargin = only.rightMargin, q.indent = only.indent;
      q.blockIndent = only.blockIndent, q.leading = only.leading, q.bullet = only.bullet, q.tabStops = only.tabStops;
      only = q;
    }
    only.ApplyTo(f);
    formats_[i] = Intern(f);
  };
  for (std::size_t i = begin; i < end; ++i) patch(i, true, false);
  if (p.HasParagraph() && !chars_.empty()) {
    // Whole paragraphs: from the start of the first one touched to the end
    // of the last (its '\r' included).
    const std::size_t n = chars_.size();
    std::size_t from = std::min(begin, n - 1);
    while (from > 0 && chars_[from - 1] != U'\r') --from;
    std::size_t to = std::min(end > begin ? end - 1 : begin, n - 1);
    while (to < n && chars_[to] != U'\r') ++to;
    to = std::min(to + 1, n);
    for (std::size_t i = from; i < to; ++i) patch(i, false, true);
  }
  Compact();
}

FormatPatch FieldText::Common(std::size_t begin, std::size_t end, const CharFormat& fallback) const {
  begin = std::min(begin, chars_.size());
  end = std::clamp(end, begin, chars_.size());
  if (begin == end) return FormatPatch::Of(FormatAt(begin, fallback));
  FormatPatch p = FormatPatch::Of(table_[formats_[begin]]);
  std::uint32_t last = formats_[begin];
  for (std::size_t i = begin + 1; i < end; ++i)
    if (formats_[i] != last) {
      last = formats_[i];
      p.KeepCommon(table_[last]);
    }
  return p;
}

std::vector<TextParagraph> FieldText::Paragraphs(const CharFormat& fallback) const {
  std::vector<TextParagraph> out;
  ParagraphFormat nextPara = fallback.para;
  TextFormat lastText = fallback.text;
  std::size_t i = 0;
  while (true) {
    TextParagraph p;
    p.format = i < chars_.size() ? table_[formats_[i]].para : nextPara;
    std::uint32_t run = UINT32_MAX;
    for (; i < chars_.size() && chars_[i] != U'\r'; ++i) {
      if (formats_[i] != run) {
        run = formats_[i];
        p.spans.push_back({{}, table_[run].text});
      }
      p.spans.back().text.push_back(chars_[i]);
    }
    if (i < chars_.size()) {
      nextPara = table_[formats_[i]].para;
      lastText = table_[formats_[i]].text;
    }
    if (p.spans.empty()) p.spans.push_back({{}, lastText});  // an empty line as high as its text
    out.push_back(std::move(p));
    if (i >= chars_.size()) break;
    ++i;  // past the '\r'
  }
  return out;
}

void FieldText::SetParagraphs(const std::vector<TextParagraph>& paragraphs) {
  chars_.clear();
  formats_.clear();
  table_.clear();
  index_.clear();
  for (std::size_t k = 0; k < paragraphs.size(); ++k) {
    const TextParagraph& p = paragraphs[k];
    TextFormat last;
    for (const auto& span : p.spans) {
      const std::uint32_t id = Intern({span.format, p.format});
      chars_ += span.text;
      formats_.insert(formats_.end(), span.text.size(), id);
      last = span.format;
    }
    if (k + 1 < paragraphs.size()) {
      chars_.push_back(U'\r');
      formats_.push_back(Intern({p.spans.empty() ? last : p.spans.back().format, p.format}));
    }
  }
}

namespace {

std::string Escape(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) {
    switch (c) {
      case U'<': out += "&lt;"; break;
      case U'>': out += "&gt;"; break;
      case U'&': out += "&amp;"; break;
      case U'"': out += "&quot;"; break;
      default: AppendUtf8(out, c);
    }
  }
  return out;
}

std::string EscapeAttr(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"') out += "&quot;";
    else if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else out.push_back(c);
  }
  return out;
}

std::string Px(double twips) { return avm1::NumberToString(twips / kTwipsPerPixel); }

const char* AlignName(TextAlign a) {
  switch (a) {
    case TextAlign::Right: return "RIGHT";
    case TextAlign::Center: return "CENTER";
    case TextAlign::Justify: return "JUSTIFY";
    default: return "LEFT";
  }
}

// A FONT tag with what of `f` differs from `outer` (everything without one).
std::string FontTag(const TextFormat& f, const TextFormat* outer = nullptr) {
  char color[8];
  std::snprintf(color, sizeof color, "#%02X%02X%02X", f.color.r, f.color.g, f.color.b);
  std::string out = "<FONT";
  if (!outer || outer->face != f.face) out += " FACE=\"" + EscapeAttr(f.face) + "\"";
  if (!outer || outer->size != f.size) out += " SIZE=\"" + Px(f.size) + "\"";
  if (!outer || !(outer->color == f.color)) out += std::string(" COLOR=\"") + color + "\"";
  if (!outer || outer->letterSpacing != f.letterSpacing) out += " LETTERSPACING=\"" + Px(f.letterSpacing) + "\"";
  if (!outer || outer->kerning != f.kerning) out += std::string(" KERNING=\"") + (f.kerning ? "1" : "0") + "\"";
  return out + ">";
}

bool SameFont(const TextFormat& a, const TextFormat& b) {
  return a.face == b.face && a.size == b.size && a.color == b.color && a.letterSpacing == b.letterSpacing &&
         a.kerning == b.kerning;
}

// A span inside its FONT: link, bold, italic, underline.
std::string Span(const TextSpan& s) {
  const TextFormat& f = s.format;
  std::string out, close;
  if (!f.url.empty()) {
    out += "<A HREF=\"" + EscapeAttr(f.url) + "\" TARGET=\"" + EscapeAttr(f.target) + "\">";
    close = "</A>";
  }
  if (f.bold) out += "<B>", close = "</B>" + close;
  if (f.italic) out += "<I>", close = "</I>" + close;
  if (f.underline) out += "<U>", close = "</U>" + close;
  return out + Escape(s.text) + close;
}

}  // namespace

std::string FieldText::Html(const CharFormat& fallback) const {
  std::string out;
  const std::vector<TextParagraph> paragraphs = Paragraphs(fallback);
  auto empty = [](const TextParagraph& p) {
    return std::all_of(p.spans.begin(), p.spans.end(), [](const TextSpan& s) { return s.text.empty(); });
  };
  // The text's last line break ends its last paragraph: no empty one after it.
  std::size_t count = paragraphs.size();
  if (count > 1 && empty(paragraphs.back())) --count;
  if (paragraphs.size() == 1 && empty(paragraphs.front())) return out;  // no text: no paragraph either
  // The format of each paragraph's line break: written as an empty span
  // where it differs from that of the paragraph's last text.
  std::vector<const TextFormat*> ends;
  for (std::size_t k = 0; k < chars_.size(); ++k)
    if (chars_[k] == U'\r') ends.push_back(&table_[formats_[k]].text);
  for (std::size_t i = 0; i < count; ++i) {
    TextParagraph p = paragraphs[i];
    if (i < ends.size() && !p.spans.empty() && !(p.spans.back().format == *ends[i]))
      p.spans.push_back({{}, *ends[i]});
    const ParagraphFormat& pf = p.format;
    std::string tf;
    if (pf.leftMargin != 0) tf += " LEFTMARGIN=\"" + Px(pf.leftMargin) + "\"";
    if (pf.rightMargin != 0) tf += " RIGHTMARGIN=\"" + Px(pf.rightMargin) + "\"";
    if (pf.indent != 0) tf += " INDENT=\"" + Px(pf.indent) + "\"";
    if (pf.blockIndent != 0) tf += " BLOCKINDENT=\"" + Px(pf.blockIndent) + "\"";
    if (pf.leading != 0) tf += " LEADING=\"" + Px(pf.leading) + "\"";
    if (!tf.empty()) out += "<TEXTFORMAT" + tf + ">";
    out += pf.bullet ? "<LI>" : std::string("<P ALIGN=\"") + AlignName(pf.align) + "\">";
    // The paragraph's first FONT has all of it; a span in another font opens
    // a FONT inside with what differs, and one back in the font of an outer
    // FONT closes those inside it.
    std::vector<const TextFormat*> fonts;
    for (const auto& s : p.spans) {
      if (fonts.empty()) {
        out += FontTag(s.format);
        fonts.push_back(&s.format);
      } else if (!SameFont(*fonts.back(), s.format)) {
        std::size_t k = fonts.size() - 1;
        while (k > 0 && !SameFont(*fonts[k - 1], s.format)) --k;
        if (k > 0) {
          for (std::size_t n = fonts.size(); n-- > k;) out += "</FONT>";
          fonts.resize(k);
        } else {
          out += FontTag(s.format, fonts.back());
          fonts.push_back(&s.format);
        }
      }
      out += Span(s);
    }
    for (std::size_t n = fonts.size(); n-- > 0;) out += "</FONT>";
    out += pf.bullet ? "</LI>" : "</P>";
    if (!tf.empty()) out += "</TEXTFORMAT>";
  }
  return out;
}

std::uint64_t NextFieldViewSerial() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

}  // namespace zodi::swf

// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/file/SwfEditText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "swf/file/SwfListing.h"

namespace zodi::swf {


namespace {

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

double Pixels(const std::string& v, double fallback) {
  char* end = nullptr;
  const double d = std::strtod(v.c_str(), &end);
  return end == v.c_str() ? fallback : std::clamp(d, -4000.0, 4000.0) * kTwipsPerPixel;
}

std::optional<Rgba> HtmlColor(const std::string& v) {
  std::string hex = v;
  if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
  if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
    return std::nullopt;
  const auto n = static_cast<std::uint32_t>(std::strtoul(hex.c_str(), nullptr, 16));
  return Rgba{static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n), 255};
}

TextAlign AlignOf(const std::string& v, TextAlign fallback) {
  const std::string a = Lower(v);
  if (a == "left") return TextAlign::Left;
  if (a == "right") return TextAlign::Right;
  if (a == "center") return TextAlign::Center;
  if (a == "justify") return TextAlign::Justify;
  return fallback;
}

// The character an entity names (without & and ;), or 0.
char32_t Entity(const std::string& name) {
  if (name.size() > 1 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const long v = std::strtol(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
    return v > 0 && v < 0x110000 ? static_cast<char32_t>(v) : 0;
  }
  const std::string n = Lower(name);
  if (n == "lt") return U'<';
  if (n == "gt") return U'>';
  if (n == "amp") return U'&';
  if (n == "quot") return U'"';
  if (n == "apos") return U'\'';
  if (n == "nbsp") return 0xA0;
  return 0;
}

struct Tag {
  std::string name;  // lower case, without a leading '/'
  bool closing = false;
  std::vector<std::pair<std::string, std::string>> attributes;  // names in lower case
  std::string Get(const char* key) const {
    for (const auto& [k, v] : attributes)
      if (k == key) return v;
    return {};
  }
  bool Has(const char* key) const {
    return std::any_of(attributes.begin(), attributes.end(), [key](const auto& a) { return a.first == key; });
  }
};

Tag ParseTag(std::string_view body) {
  Tag t;
  std::size_t i = 0;
  auto skipSpace = [&] {
    while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
  };
  skipSpace();
  if (i < body.size() && body[i] == '/') {
    t.closing = true;
    ++i;
  }
  const std::size_t start = i;
  while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i])) && body[i] != '/') ++i;
  t.name = Lower(std::string(body.substr(start, i - start)));
  for (;;) {
    skipSpace();
    if (i >= body.size() || body[i] == '/') break;
    const std::size_t k = i;
    while (i < body.size() && body[i] != '=' && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    std::string key = Lower(std::string(body.substr(k, i - k)));
    skipSpace();
    std::string value;
    if (i < body.size() && body[i] == '=') {
      ++i;
      skipSpace();
      if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
        const char q = body[i++];
        const std::size_t v = i;
        while (i < body.size() && body[i] != q) ++i;
        value = std::string(body.substr(v, i - v));
        if (i < body.size()) ++i;
      } else {
        const std::size_t v = i;
        while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
        value = std::string(body.substr(v, i - v));
      }
    }
    if (key.empty()) {
      ++i;
      continue;
    }
    t.attributes.emplace_back(std::move(key), std::move(value));
  }
  return t;
}

// Builds paragraphs from text and tags.
class ParagraphBuilder {
 public:
  ParagraphBuilder(TextFormat text, ParagraphFormat para, bool tagsBreak, bool spacing, const TagStyler* styler)
      : tagsBreak_(tagsBreak), spacing_(spacing), styler_(styler) {
    stack_.push_back({"", text, para});
  }

  void Text(char32_t c) {
    if (Top().hidden) return;
    if (c == U'\r' || c == U'\n') {
      Break();
      return;
    }
    ++chars_;
    lastChar_ = Top().text;
    TextParagraph& p = Current();
    if (p.spans.empty() || !(p.spans.back().format == Top().text))
      p.spans.push_back({std::u32string(1, c), Top().text});
    else
      p.spans.back().text.push_back(c);
  }

  // Ends the paragraph; the next one takes the paragraph format in force.
  // Its line break has the text format in force (an empty span where that
  // differs from its last text's).
  void Break() { Break(Top().text); }
  void Break(const TextFormat& end) {
    if (Top().hidden) return;
    TextParagraph& p = Current();
    if (p.spans.empty() || !(p.spans.back().format == end)) p.spans.push_back({std::u32string(), end});
    open_ = false;
  }

  void Open(const Tag& t) {
    Entry e = Top();
    e.name = t.name;
    e.block = false;
    e.charsAtOpen = chars_;
    if (styler_ && t.name != "br") {
      // The sheet's styles of the tag and of its class apply inside it.
      const TagDisplay display = (*styler_)(t.name, t.Get("class"), e.text, e.para);
      if (display == TagDisplay::None) e.hidden = true;
      if (display == TagDisplay::Block && t.name != "p" && t.name != "li") {
        if (tagsBreak_ && open_ && !Current().spans.empty()) Break();
        e.block = true;
        SetParagraph(e.para);
      }
    }
    if (t.name == "b") {
      e.text.bold = true;
    } else if (t.name == "i") {
      e.text.italic = true;
    } else if (t.name == "u") {
      e.text.underline = true;
    } else if (t.name == "a") {
      e.text.url = t.Get("href");
      e.text.target = t.Get("target");
    } else if (t.name == "font") {
      if (t.Has("face")) e.text.face = t.Get("face");
      if (t.Has("size")) {
        // Whole pixels from the digits it starts with (after a sign, which
        // makes it relative to the size in force), 1 to 127; no digits
        // change nothing.
        const std::string s = t.Get("size");
        const bool relative = !s.empty() && (s[0] == '+' || s[0] == '-');
        std::size_t k = relative ? 1 : 0;
        double n = 0;
        const std::size_t digits = k;
        while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k])) && n < 1e6) n = n * 10 + (s[k++] - '0');
        if (k > digits) {
          const double px = relative ? std::trunc(e.text.size / kTwipsPerPixel) + (s[0] == '-' ? -n : n) : n;
          e.text.size = std::clamp(px, 1.0, 127.0) * kTwipsPerPixel;
        }
      }
      if (const auto c = HtmlColor(t.Get("color"))) e.text.color = *c;
      if (spacing_ && t.Has("kerning")) e.text.kerning = t.Get("kerning") == "1";
      if (spacing_ && t.Has("letterspacing")) e.text.letterSpacing = Pixels(t.Get("letterspacing"), 0);
    } else if (t.name == "p" || t.name == "li") {
      // A paragraph does not nest in another (its tags are passed over) and
      // ends a line only where it closes; a list item starts a line too.
      if (t.name == "p" && std::any_of(stack_.begin(), stack_.end(), [](const Entry& x) { return x.name == "p"; }))
        return;
      if (t.name == "li" && tagsBreak_ && open_ && !Current().spans.empty()) Break();
      if (t.name == "li") e.para.bullet = true;
      if (t.Has("align")) e.para.align = AlignOf(t.Get("align"), e.para.align);
      SetParagraph(e.para);
    } else if (t.name == "textformat") {
      if (t.Has("leftmargin")) e.para.leftMargin = Pixels(t.Get("leftmargin"), 0);
      if (t.Has("rightmargin")) e.para.rightMargin = Pixels(t.Get("rightmargin"), 0);
      if (t.Has("indent")) e.para.indent = Pixels(t.Get("indent"), 0);
      if (t.Has("blockindent")) e.para.blockIndent = Pixels(t.Get("blockindent"), 0);
      if (t.Has("leading")) e.para.leading = Pixels(t.Get("leading"), 0);
      SetParagraph(e.para);
    } else if (t.name == "br") {
      if (tagsBreak_) Break();
      return;
    } else if (!styler_) {
      return;  // other tags change nothing
    }
    if (stack_.size() < kMaxNesting) stack_.push_back(std::move(e));
  }

  void Close(const Tag& t) {
    // Only the innermost open tag closes; a closing tag of another is passed over.
    if (stack_.size() < 2 || Top().name != t.name) return;
    const bool block = Top().block || t.name == "p" || t.name == "li";
    const bool hidden = Top().hidden;
    // A block that ends with no line of its own open ends an empty one in
    // its own paragraph format.
    if (tagsBreak_ && block && !hidden && !open_) {
      paragraphs_.push_back({Top().para, {}});
      open_ = true;
    }
    // A FONT that held no text gives its format to the line breaks that
    // paragraphs end with from then on.
    if (t.name == "font" && chars_ == Top().charsAtOpen) emptyFont_ = Top().text;
    stack_.pop_back();
    if (!tagsBreak_ || !block || hidden) return;
    if (t.name == "li") {
      Break();
    } else {
      // A paragraph's line break has no format of the tags around it: that
      // of an empty FONT before, or else of the last character, or else the
      // text's own.
      Break(emptyFont_ ? *emptyFont_ : lastChar_ ? *lastChar_ : stack_.front().text);
    }
  }

  // The last paragraph was ended and no other has begun.
  bool Ended() const { return !open_ && !paragraphs_.empty(); }

  std::vector<TextParagraph> Take() {
    if (paragraphs_.empty()) Current();
    return std::move(paragraphs_);
  }

 private:
  static constexpr std::size_t kMaxNesting = 256;
  struct Entry {
    std::string name;
    TextFormat text;
    ParagraphFormat para;
    bool hidden = false;  // inside a tag a style sheet does not show
    bool block = false;   // a tag a style sheet shows as a block
    std::size_t charsAtOpen = 0;
  };
  Entry& Top() { return stack_.back(); }

  TextParagraph& Current() {
    if (!open_) {
      paragraphs_.push_back({Top().para, {}});
      open_ = true;
    }
    return paragraphs_.back();
  }

  // A paragraph format set before the paragraph has text applies to it.
  void SetParagraph(const ParagraphFormat& f) {
    if (open_ && Current().spans.empty()) Current().format = f;
  }

  std::vector<Entry> stack_;
  std::vector<TextParagraph> paragraphs_;
  bool open_ = false;
  bool tagsBreak_;
  bool spacing_;  // FONT's KERNING and LETTERSPACING are read
  const TagStyler* styler_;
  std::size_t chars_ = 0;  // characters so far
  std::optional<TextFormat> lastChar_, emptyFont_;
};

}  // namespace

TextFormat EditTextDef::DefaultFormat() const {
  TextFormat f;
  f.size = height;
  f.color = color.value_or(Rgba{0, 0, 0, 255});
  return f;
}

EditTextDef ReadEditText(BitReader& r, int swfVersion) {
  EditTextDef d;
  d.bounds = r.ReadRect();
  const int a = r.U8();
  const int b = r.U8();
  const bool hasText = a & 0x80;
  d.wordWrap = a & 0x40;
  d.multiline = a & 0x20;
  d.password = a & 0x10;
  d.readOnly = a & 0x08;
  const bool hasColor = a & 0x04;
  const bool hasMaxLength = a & 0x02;
  const bool hasFont = a & 0x01;
  const bool hasFontClass = b & 0x80;
  d.autoSize = b & 0x40;
  const bool hasLayout = b & 0x20;
  d.noSelect = b & 0x10;
  d.border = b & 0x08;
  d.wasStatic = b & 0x04;
  d.html = b & 0x02;
  d.useOutlines = b & 0x01;
  if (hasFont) d.font = r.U16();
  if (hasFontClass) d.fontClass = MovieText(r.String(), swfVersion);
  if (hasFont || hasFontClass) d.height = r.U16();
  if (hasColor) d.color = r.Rgba32();
  if (hasMaxLength) d.maxLength = r.U16();
  if (hasLayout) {
    const int align = r.U8();
    d.layout.align = align <= 3 ? static_cast<TextAlign>(align) : TextAlign::Left;
    d.layout.leftMargin = r.U16();
    d.layout.rightMargin = r.U16();
    d.layout.indent = r.S16();
    d.layout.leading = r.S16();
  }
  d.variableName = MovieText(r.String(), swfVersion);
  if (hasText) d.text = MovieText(r.String(), swfVersion);
  return d;
}

std::vector<TextParagraph> EditTextParagraphs(const EditTextDef& def, const std::string& text) {
  return TextParagraphs(text, def.html, def.DefaultFormat(), def.layout);
}

std::vector<TextParagraph> TextParagraphs(const std::string& text, bool html, const TextFormat& format,
                                          const ParagraphFormat& paragraph, bool* endsWithBreak,
                                          bool tagsBreakLines, bool fontSpacing, const TagStyler* styler,
                                          bool condenseWhite) {
  ParagraphBuilder b(format, paragraph, tagsBreakLines, fontSpacing, styler);
  auto take = [&] {
    if (endsWithBreak) *endsWithBreak = b.Ended();
    return b.Take();
  };
  const std::u32string s = Utf8ToCodePoints(text);
  // Two-character line breaks count once.
  auto lineBreak = [&](std::size_t& i) {
    if (s[i] == U'\r' && i + 1 < s.size() && s[i + 1] == U'\n') ++i;
    b.Break();
  };
  if (!html) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == U'\r' || s[i] == U'\n')
        lineBreak(i);
      else
        b.Text(s[i]);
    }
    return take();
  }
  auto white = [](char32_t c) { return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n'; };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char32_t c = s[i];
    if (c != U'<' && (i == 0 || s[i - 1] == U'>')) {
      // Text between tags that is only white space is no text at all.
      std::size_t end = i;
      while (end < s.size() && s[end] != U'<' && white(s[end])) ++end;
      if (end >= s.size() || s[end] == U'<') {
        i = end - 1;
        continue;
      }
    }
    if (c == U'<') {
      const std::size_t end = s.find(U'>', i);
      if (end == std::u32string::npos) break;  // an unfinished tag ends the text
      // The tag back in UTF-8: attribute values keep their characters.
      std::string raw;
      for (std::size_t k = i + 1; k < end; ++k) AppendUtf8(raw, s[k]);
      const Tag t = ParseTag(raw);
      if (t.closing)
        b.Close(t);
      else
        b.Open(t);
      i = end;
      continue;
    }
    if (c == U'&') {
      const std::size_t end = s.find(U';', i);
      if (end != std::u32string::npos && end - i <= 10) {
        std::string name;
        for (std::size_t k = i + 1; k < end; ++k) name.push_back(s[k] < 0x80 ? static_cast<char>(s[k]) : '?');
        if (const char32_t e = Entity(name)) {
          b.Text(e);
          i = end;
          continue;
        }
      }
    }
    if (condenseWhite && white(c)) {
      while (i + 1 < s.size() && white(s[i + 1])) ++i;
      b.Text(U' ');
      continue;
    }
    if (c == U'\r' || c == U'\n')
      lineBreak(i);
    else
      b.Text(c);
  }
  return take();
}

}  // namespace zodi::swf

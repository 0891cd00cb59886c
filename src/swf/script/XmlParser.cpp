// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/script/XmlParser.h"

#include <cstdint>

#include "base/Utf8.h"

namespace zodi::swf {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool AllSpace(std::string_view s) {
  for (char c : s)
    if (!IsSpace(c)) return false;
  return true;
}

// A character reference's digits ("#38", "#x26") as a code point, 0 when
// they are not one.
std::uint32_t CharacterReference(std::string_view body) {
  if (body.size() < 2 || body[0] != '#') return 0;
  const bool hex = body[1] == 'x' || body[1] == 'X';
  std::size_t i = hex ? 2 : 1;
  if (i >= body.size()) return 0;
  std::uint32_t c = 0;
  for (; i < body.size(); ++i) {
    const char d = body[i];
    int v;
    if (d >= '0' && d <= '9') v = d - '0';
    else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
    else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
    else return 0;
    c = c * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
    if (c > 0x10FFFF) return 0;
  }
  return c;
}

class Reader {
 public:
  Reader(std::string_view text, bool ignoreWhite, XmlSink& sink, XmlParsed& out)
      : s_(text), ignoreWhite_(ignoreWhite), sink_(sink), out_(out) {}

  void Run() {
    while (pos_ < s_.size() && out_.status == kXmlOk) {
      if (s_[pos_] != '<') {
        Text();
      } else if (Starts("<!--")) {
        Skip("-->", kXmlCommentOpen);
      } else if (Starts("<![CDATA[")) {
        const std::size_t begin = pos_ + 9;
        const std::size_t end = s_.find("]]>", begin);
        if (end == std::string_view::npos) {
          out_.status = kXmlCdataOpen;
          break;
        }
        AddText(std::string(s_.substr(begin, end - begin)));
        pos_ = end + 3;
      } else if (Starts("<?")) {
        const std::size_t end = s_.find("?>", pos_ + 2);
        if (end == std::string_view::npos) {
          out_.status = kXmlDeclarationOpen;
          break;
        }
        out_.declaration += s_.substr(pos_, end + 2 - pos_);
        out_.hasDeclaration = true;
        pos_ = end + 2;
      } else if (Starts("<!")) {
        Doctype();
      } else if (Starts("</")) {
        EndTag();
      } else {
        StartTag();
      }
    }
    if (out_.status == kXmlOk && !open_.empty()) out_.status = kXmlElementOpen;
  }

 private:
  bool Starts(std::string_view p) const { return s_.substr(pos_, p.size()) == p; }

  void Skip(std::string_view end, int status) {
    const std::size_t at = s_.find(end, pos_ + 2);
    if (at == std::string_view::npos) {
      out_.status = status;
      return;
    }
    pos_ = at + end.size();
  }

  // <!DOCTYPE ...> with an internal subset in brackets.
  void Doctype() {
    int depth = 0;
    for (std::size_t i = pos_ + 2; i < s_.size(); ++i) {
      if (s_[i] == '[') ++depth;
      else if (s_[i] == ']' && depth > 0) --depth;
      else if (s_[i] == '>' && depth == 0) {
        out_.doctype = std::string(s_.substr(pos_, i + 1 - pos_));
        out_.hasDoctype = true;
        pos_ = i + 1;
        return;
      }
    }
    out_.status = kXmlDoctypeOpen;
  }

  void Text() {
    std::size_t end = s_.find('<', pos_);
    if (end == std::string_view::npos) end = s_.size();
    const std::string_view raw = s_.substr(pos_, end - pos_);
    pos_ = end;
    if (ignoreWhite_ && AllSpace(raw)) return;
    AddText(DecodeXmlEntities(raw));
  }

  void AddText(std::string text) {
    if (ignoreWhite_ && AllSpace(text)) return;
    sink_.Text(std::move(text));
  }

  std::string_view Name() {
    const std::size_t begin = pos_;
    while (pos_ < s_.size() && !IsSpace(s_[pos_]) && s_[pos_] != '/' && s_[pos_] != '>' && s_[pos_] != '=')
      ++pos_;
    return s_.substr(begin, pos_ - begin);
  }

  void Spaces() {
    while (pos_ < s_.size() && IsSpace(s_[pos_])) ++pos_;
  }

  void EndTag() {
    pos_ += 2;
    const std::string_view name = Name();
    Spaces();
    if (pos_ >= s_.size() || s_[pos_] != '>') {
      out_.status = kXmlBadElement;
      return;
    }
    ++pos_;
    if (open_.empty()) {
      out_.status = kXmlStrayEndTag;
      return;
    }
    if (open_.back() != name) {
      out_.status = kXmlElementOpen;
      return;
    }
    open_.pop_back();
    sink_.EndElement();
  }

  void StartTag() {
    ++pos_;
    const std::string_view name = Name();
    if (name.empty()) {
      out_.status = kXmlBadElement;
      return;
    }
    std::vector<std::pair<std::string, std::string>> attributes;
    // The element goes to the sink with what was read of it, also when it
    // is cut short.
    auto open = [&] { sink_.Element(std::string(name), std::move(attributes)); };
    for (;;) {
      Spaces();
      if (pos_ >= s_.size()) {
        out_.status = kXmlBadElement;
        return open();
      }
      if (s_[pos_] == '>') {
        ++pos_;
        open_.emplace_back(name);
        return open();
      }
      if (Starts("/>")) {
        pos_ += 2;
        open();
        return sink_.EndElement();
      }
      const std::string_view attribute = Name();
      Spaces();
      if (attribute.empty() || pos_ >= s_.size() || s_[pos_] != '=') {
        out_.status = kXmlBadElement;
        return open();
      }
      ++pos_;
      Spaces();
      if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) {
        out_.status = kXmlBadElement;
        return open();
      }
      const char quote = s_[pos_++];
      const std::size_t end = s_.find(quote, pos_);
      if (end == std::string_view::npos) {
        out_.status = kXmlAttributeOpen;
        return open();
      }
      std::string value = DecodeXmlEntities(s_.substr(pos_, end - pos_));
      pos_ = end + 1;
      bool seen = false;
      for (auto& [k, v] : attributes)
        if (k == attribute) seen = true;
      // The first of two attributes of the same name holds.
      if (!seen) attributes.emplace_back(std::string(attribute), std::move(value));
    }
  }

  std::string_view s_;
  bool ignoreWhite_;
  XmlSink& sink_;
  XmlParsed& out_;
  std::size_t pos_ = 0;
  std::vector<std::string_view> open_;  // the names of the open elements
};

}  // namespace

XmlParsed ParseXml(std::string_view text, bool ignoreWhite, XmlSink& sink) {
  XmlParsed out;
  Reader(text, ignoreWhite, sink, out).Run();
  return out;
}

std::string EscapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string DecodeXmlEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const std::size_t end = text.find(';', i + 1);
    if (end == std::string_view::npos || end - i > 12) {
      out += '&';
      continue;
    }
    const std::string_view body = text.substr(i + 1, end - i - 1);
    if (body == "amp") out += '&';
    else if (body == "lt") out += '<';
    else if (body == "gt") out += '>';
    else if (body == "quot") out += '"';
    else if (body == "apos") out += '\'';
    else if (const std::uint32_t c = CharacterReference(body)) AppendUtf8(out, static_cast<char32_t>(c));
    else {
      out += '&';
      continue;
    }
    i = end;
  }
  return out;
}

}  // namespace zodi::swf

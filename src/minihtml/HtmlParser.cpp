// SPDX-License-Identifier: GPL-3.0-or-later
#include "minihtml/HtmlParser.h"

namespace zodi::html {

namespace {

constexpr auto npos = AnsiString::npos;
// A handler that keeps putting dynamic tags into its replacement could make
// the text endless; past this many replacements dynamic tags stay as they are.
constexpr int kMaxDynamicReplacements = 10000;

// The pending text: a buffer whose first `off` bytes are consumed.
class Pending {
 public:
  bool Empty() const { return off_ >= buf_.size(); }
  std::string_view View() const { return std::string_view(buf_).substr(off_); }
  void Consume(std::size_t n) {
    off_ += n;
    if (off_ > 4096 && off_ * 2 > buf_.size()) {
      buf_.erase(0, off_);
      off_ = 0;
    }
  }
  void Append(std::string_view s) { buf_.append(s); }
  void Prepend(std::string_view s) {
    buf_.erase(0, off_);
    off_ = 0;
    buf_.insert(0, s);
  }
  std::size_t Find(std::string_view what) const {
    const std::size_t p = buf_.find(what, off_);
    return p == npos ? npos : p - off_;
  }
  std::size_t Find(char c) const {
    const std::size_t p = buf_.find(c, off_);
    return p == npos ? npos : p - off_;
  }

 private:
  AnsiString buf_;
  std::size_t off_ = 0;
};

// Step 6 of splitting: the content of a td/th cell taken out of the rest.
AnsiString TakeCellContent(bool header, Pending& rest, ChunkReader& reader) {
  const std::string_view startMarker = header ? "<th>" : "<td>";
  const std::string_view endMarker = header ? "</th>" : "</td>";
  AnsiString content;
  while (true) {
    const std::size_t s = rest.Find(startMarker);
    const std::size_t e = rest.Find(endMarker);
    if (s == npos || e == npos || s > e) break;
    const std::size_t n = e + endMarker.size();
    content.append(rest.View().substr(0, n));
    rest.Consume(n);
    while (rest.Find(endMarker) == npos && !reader.Exhausted()) rest.Append(reader.Next());
  }
  const std::size_t e = rest.Find(endMarker);
  if (e != npos) {
    content.append(rest.View().substr(0, e));
    rest.Consume(e);
  }
  return content;
}

}  // namespace

AnsiString ChunkReader::Next() {
  AnsiString chunk;
  auto read = [&] {
    const std::size_t n = std::min(kChunkSize, source_.size() - pos_);
    chunk.append(source_.substr(pos_, n));
    pos_ += n;
  };
  read();
  while (chunk.find('<') != npos && chunk.find('>') == npos && !Exhausted()) read();
  return chunk;
}

std::vector<AnsiString> SplitLines(std::string_view text) {
  std::vector<AnsiString> lines;
  std::size_t start = 0, i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

AnsiString JoinLines(const std::vector<AnsiString>& lines) {
  AnsiString out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\r\n";
    out += lines[i];
  }
  return out;
}

AnsiString DefaultDynamicReplacement(const AnsiString& id) {
  return "<font name=\"MS Sans Serif\" size=\"8\" color=\"#000000\">&lt;" + id + "&gt;</font>";
}

void AppendTextAtoms(std::string_view part, bool onePiece, ItemList& items) {
  if (part.empty()) return;
  const AnsiString text = ReplaceEntities(part);
  if (onePiece) {
    if (text.empty()) return;
    items.push_back(CreateItem(ItemClass::aText, text));
    if (text.find(' ') != npos) items.push_back(CreateItem(ItemClass::aSpace, " "));
    return;
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ') {
      if (i > start) items.push_back(CreateItem(ItemClass::aText, text.substr(start, i - start)));
      if (i < text.size()) items.push_back(CreateItem(ItemClass::aSpace, " "));
      start = i + 1;
    }
  }
}

ItemList ParseMiniHtml(std::string_view source, const ParseOptions& options) {
  ItemList items;
  ChunkReader reader(source);
  Pending pending;
  pending.Append(reader.Next());
  int dynamicReplacements = 0;
  const auto& table = TagTable();

  while (!pending.Empty()) {
    // 1. Text part, tag text and rest.
    const std::string_view view = pending.View();
    const std::size_t lt = view.find('<');
    const std::size_t gt = view.find('>');
    AnsiString textPart, tagText;
    if (lt != npos && gt != npos && gt >= lt) {
      textPart.assign(view.substr(0, lt));
      tagText.assign(view.substr(lt + 1, gt - lt - 1));
      pending.Consume(gt + 1);
    } else {
      textPart.assign(view);
      pending.Consume(view.size());
    }
    // 2. Tag name and attribute text.
    const std::size_t space = tagText.find(' ');
    const AnsiString tagName = space == npos ? tagText : tagText.substr(0, space);
    const AnsiString attrText = space == npos ? AnsiString() : tagText.substr(space);
    // 3. Text atoms; in one piece after an "a" or "script" start tag.
    const bool onePiece =
        !items.empty() && (items.back()->Class() == ItemClass::aASTag ||
                           items.back()->Class() == ItemClass::aScriptSTag);
    AppendTextAtoms(textPart, onePiece, items);
    // 4. The tag's item.
    HtmlItem* created = nullptr;
    if (const int number = LookupTag(tagName, options.enabledGroups); number != 0) {
      const THTMLTagInfo& info = table[std::abs(number) - 1];
      const std::optional<ItemClass> cls = number > 0 ? info.start : info.end;
      if (cls) {
        auto item = CreateItem(*cls, "<" + tagName + ">");
        item->attrs = ParseAttributes(attrText);
        item->ReadAttributes();
        created = item.get();
        items.push_back(std::move(item));
      }
    }
    if (created) {
      // 5. Dynamic tags are replaced by markup parsed in their place.
      if (created->Class() == ItemClass::aDynamicTag &&
          dynamicReplacements < kMaxDynamicReplacements) {
        ++dynamicReplacements;
        const auto* dyn = static_cast<const DynamicTag*>(created);
        AnsiString replacement = DefaultDynamicReplacement(dyn->id);
        if (options.dynamicUpdate) options.dynamicUpdate(dyn->id, replacement);
        if (!replacement.empty()) pending.Prepend(replacement);
      }
      // 6. A cell takes its content out of the rest.
      if (created->IsCell()) {
        auto* cell = static_cast<CellItem*>(created);
        cell->content = TakeCellContent(created->Class() == ItemClass::aTHSTag, pending, reader);
      }
    }
    // 7. The rest followed by the next chunk.
    pending.Append(reader.Next());
  }
  return items;
}

}  // namespace zodi::html

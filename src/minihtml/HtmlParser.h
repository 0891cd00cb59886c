// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mini-HTML parser: reads the source in chunks, cuts it into
// text and tags, and builds the flat item list in document order. It never
// rejects a text. No Qt.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "base/AnsiString.h"
#include "minihtml/HtmlItems.h"

namespace zodi::html {

using ItemList = std::vector<std::unique_ptr<HtmlItem>>;

// Reads a source text in chunks of up to 400 bytes; a chunk that holds a "<"
// but no ">" grows by further chunks until it holds one or the source ends.
class ChunkReader {
 public:
  static constexpr std::size_t kChunkSize = 400;
  explicit ChunkReader(std::string_view source) : source_(source) {}
  // The next chunk; empty at the end of the source.
  AnsiString Next();
  bool Exhausted() const { return pos_ >= source_.size(); }

 private:
  std::string_view source_;
  std::size_t pos_ = 0;
};

struct ParseOptions {
  std::uint8_t enabledGroups = kDefaultEnabledGroups;
  // OnDynamicUpdate: receives the dynamic tag's id and may change the
  // replacement markup. Unbound: not called.
  std::function<void(const AnsiString& id, AnsiString& text)> dynamicUpdate;
};

// Parses a source text (lines already joined with CR LF) into items.
ItemList ParseMiniHtml(std::string_view source, const ParseOptions& options = {});

// The source as a list of lines: split at CR LF, CR or LF (a final line break
// makes no empty line), as a string list reads a text; and joined again
// with CR LF between lines.
std::vector<AnsiString> SplitLines(std::string_view text);
AnsiString JoinLines(const std::vector<AnsiString>& lines);

// The text atoms of a text part (entities replaced, cut at spaces; or in one
// piece), appended to items.
void AppendTextAtoms(std::string_view text, bool onePiece, ItemList& items);

// The default markup a dynamic tag is replaced by.
AnsiString DefaultDynamicReplacement(const AnsiString& id);

}  // namespace zodi::html

// SPDX-License-Identifier: GPL-3.0-or-later
#include "minihtml/HtmlState.h"

#include <tuple>

#include "minihtml/HtmlItems.h"

namespace zodi::html {

bool FontSpec::operator<(const FontSpec& o) const {
  return std::tie(face, size, bold, italic, underline, strikeOut) <
         std::tie(o.face, o.size, o.bold, o.italic, o.underline, o.strikeOut);
}

void TCurrentState::Reset() {
  font = FontSpec{};
  visible = true;
  background = kTransparentKey;
  indent = 0;
  linkTarget.clear();
  alignment.clear();
  textColor = clBlack;
  hoverLinkColor = clRed;
  secondLinkColor = clPurple;
  linkColor = clBlue;
  selected = false;
  vertical = VerticalPosition::Normal;
}

void StyleStack::Push(const HtmlItem* item) {
  open_.push_back(item);
  Rebuild();
}

void StyleStack::Pop(ItemClass startClass) {
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
    const ItemClass c = (*it)->Class();
    // aTHSTag is derived from aTDSTag.
    if (c == startClass || (startClass == ItemClass::aTDSTag && c == ItemClass::aTHSTag)) {
      open_.erase(std::next(it).base());
      break;
    }
  }
  Rebuild();
}

void StyleStack::Clear() {
  open_.clear();
  state_ = TCurrentState{};
  selection_ = TCurrentState{};
  hasBodyBackground_ = false;
  bodyBackground_ = kTransparentKey;
}

void StyleStack::Rebuild() {
  state_.Reset();
  for (const HtmlItem* item : open_) item->ApplyToState(*this);
}

}  // namespace zodi::html

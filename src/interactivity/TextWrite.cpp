// SPDX-License-Identifier: GPL-3.0-or-later
#include "interactivity/TextWrite.h"

#include "base/LessonStream.h"

namespace zodi {

using interactivity_detail::CheckAssign;
using interactivity_detail::CheckCount;
using interactivity_detail::CloneOf;

void TTextWriteInteractivity::SaveToStream(MemoryStream& s) const {
  WriteInteger(s, Left);
  WriteInteger(s, Top);
  const Bytes& data = PromptData.Data();
  WriteInteger(s, static_cast<std::int32_t>(data.size()));
  s.Write(data);
}

void TTextWriteInteractivity::LoadFromStream(MemoryStream& s) {
  Left = ReadInteger(s);
  Top = ReadInteger(s);
  const std::size_t n = CheckCount(s, ReadInteger(s), 1);
  PromptData = MemoryStream(s.ReadBytes(n));
}

void TTextWriteInteractivity::Assign(const TInteractivity& source) {
  const auto& src = CheckAssign<TTextWriteInteractivity>(source);
  Left = src.Left;
  Top = src.Top;
  if (&src != this) PromptData = MemoryStream(src.PromptData.Data());
  PromptData.Seek(0);
}

std::unique_ptr<TInteractivity> TTextWriteInteractivity::Clone() const { return CloneOf(*this); }

Json TTextWriteInteractivity::ToJson() const {
  Json j = TInteractivity::ToJson();
  j.Set("Left", Json(Left));
  j.Set("Top", Json(Top));
  j.Set("PromptDataSize", Json(static_cast<std::int64_t>(PromptData.Size())));
  return j;
}

}  // namespace zodi

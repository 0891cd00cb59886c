// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Kind 7: the learner retypes a given text into the typing prompt. The
// interactivity keeps the prompt's saved form exactly as read and hands it to
// the prompt control when the scene is shown.
#include <cstdint>

#include "interactivity/Interactivity.h"

namespace zodi {

class TTextWriteInteractivity : public TInteractivity {
 public:
  std::int32_t Left = 0;  // where the typing prompt is placed
  std::int32_t Top = 0;
  MemoryStream PromptData;  // the complete saved form of the prompt, at position 0

  // Left, Top, byte count n, then n bytes of PromptData.
  void SaveToStream(MemoryStream& s) const override;
  void LoadFromStream(MemoryStream& s) override;
  // Copies Left, Top and the bytes of PromptData, left at position 0.
  void Assign(const TInteractivity& source) override;
  std::unique_ptr<TInteractivity> Clone() const override;
  const char* ClassName() const override { return "TTextWriteInteractivity"; }
  Json ToJson() const override;  // Left, Top, PromptDataSize
  int Kind() const override { return kTextWriteInteractivity; }
};

}  // namespace zodi

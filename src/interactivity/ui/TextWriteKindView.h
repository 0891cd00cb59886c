// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The typing kind (7) on screen: a typing prompt loaded from the
// interactivity's saved form, at Left, Top, as large as its background
// picture. The prompt judges every character itself; its events go to the
// player: done reports the task done, a wrong key shows the wrong-action
// notice (no attempt is counted), the error limit shows the attempt-limit
// message.
#include <QPointer>

#include "interactivity/TextWrite.h"
#include "interactivity/ui/EditorControls.h"
#include "interactivity/ui/KindView.h"
#include "interactivity/ui/LumImageTextEdit.h"

namespace zodi {

class TTextWriteKindView : public TKindView {
 public:
  TTextWriteKindView(TTextWriteInteractivity& data, IInteractivityViewer& viewer);
  ~TTextWriteKindView() override;

  // A saved form that cannot be used leaves an empty prompt (its message is
  // shown): nothing can be typed and only the limits or navigation end the
  // scene.
  void CreateControls(QWidget* courseArea, std::vector<QWidget*>& indexed) override;
  // The space bar is consumed (the space character still arrives).
  bool KeyDown(std::uint16_t& key, TShiftState shift) override;
  // Every typed character goes to the prompt and is consumed.
  bool KeyPress(char& ch) override;
  // Frames the prompt, reveals the characters not typed yet, waits 3 seconds
  // and reports correct.
  bool ShowSolution() override;
  void Clear() override;

  TLumImageTextEdit* Prompt() const { return prompt_; }
  bool Reported() const { return reported_; }

 private:
  TTextWriteInteractivity& data_;
  QPointer<TLumImageTextEdit> prompt_;
  bool reported_ = false;
  TLifeGuard guard_;
};

}  // namespace zodi

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The loading window: a small cream window with a framed message and, once
// progress is reported, a progress bar.
#include <QWidget>

namespace zodi {

class TFramedLabel;
class TGradientProgress;

class TfrmLoading : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmLoading(QWidget* parent = nullptr);
  TFramedLabel* lblMensaje;
  TGradientProgress* prgAvance;
  // Shows the window and paints it at once.
  void ShowNow();
  // Paints it at once (long work runs without returning to the event loop).
  void RepaintNow();

 protected:
  void paintEvent(QPaintEvent*) override;
};

// Percentage 0..100 (an unsigned byte); 0 makes the bar visible; the bar is
// only changed when the percentage differs from the one shown.
void SetLoadingProgress(TfrmLoading* window, std::uint8_t percent);

}  // namespace zodi

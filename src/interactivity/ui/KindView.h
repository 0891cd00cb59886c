// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The on-screen side of one interactivity kind for the scene being shown:
// the controls through which the learner answers, the judging of what the
// learner does with them, and the guided solution. The lesson player makes
// one for each scene whose kind has one, drives it through these calls and
// deletes it when the scene ends; outcomes go back through the viewer.
#include <QWidget>
#include <cstdint>
#include <vector>

#include "base/AnsiString.h"
#include "interactivity/Interactivity.h"
#include "interactivity/InteractivityViewer.h"

namespace zodi {

class TKindView {
 public:
  explicit TKindView(IInteractivityViewer& viewer) : viewer_(viewer) {}
  virtual ~TKindView() = default;
  TKindView(const TKindView&) = delete;
  TKindView& operator=(const TKindView&) = delete;

  // Builds the controls on the course area, on top of what is there; the
  // controls the player may ask for by index go into `indexed`, index 0
  // first. Every control built here is freed by Clear (or with the course
  // area), never by the player.
  virtual void CreateControls(QWidget* courseArea, std::vector<QWidget*>& indexed) {}
  // After the scene is built and the navigation buttons are set: focus,
  // stacking.
  virtual void FinishSetup() {}
  // When the scene's texts and media start.
  virtual void StartMedia() {}
  // A key reached the player window first. True: handled, the key goes no
  // further (the view may also set `key` to 0).
  virtual bool KeyDown(std::uint16_t& key, TShiftState shift) { return false; }
  // A typed character. True: consumed.
  virtual bool KeyPress(char& ch) { return false; }
  // An option chosen on an interactive screen of the scene.
  virtual void ScreenItemClick(const AnsiString& screenName, const AnsiString& option) {}
  // After a limit message: shows the right action. True lets the player
  // enable Next and point at it.
  virtual bool ShowSolution() { return true; }
  // Whether a solution that ShowSolution started still plays on its own
  // (it reports correct when it ends).
  virtual bool SolutionRunning() const { return false; }
  // A message panel or the wrong-action notice was closed.
  virtual void MessageClosed() {}
  // The scene ends: stop timers, free own controls.
  virtual void Clear() {}

 protected:
  IInteractivityViewer& viewer_;
};

}  // namespace zodi

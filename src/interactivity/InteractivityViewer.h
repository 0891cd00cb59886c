// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lesson player as the interactivities see it: the scene being shown, the
// outcome reports and the guidance overlays. The player implements it; an
// interactivity keeps only a non-owning pointer (its Viewer).
#include <cstdint>
#include <string>

#include "base/AnsiString.h"
#include "interactivity/JudgingRules.h"

namespace zodi::designer {
class TEscena;
}

namespace zodi {

class IInteractivityViewer {
 public:
  virtual ~IInteractivityViewer() = default;

  // The player's working copy of the current scene.
  virtual designer::TEscena* CurrentScene() = 0;
  // The index-th control built for the interactivity (a QWidget of the
  // player's course area), nullptr when there is none.
  virtual void* GetInteractivityControl(int index) = 0;

  // Outcome reports. Each takes effect after the current input handler has
  // returned.
  virtual void PostCorrect() = 0;
  // The attempts are used up (isTime false) or the time is (isTime true).
  virtual void PostLimitReached(bool isTime) = 0;
  virtual void RegisterWrongAttempt() = 0;
  // The task is done: after a one-second pause when the scene does not wait
  // for the learner, then the same as PostCorrect.
  virtual void ReportTaskDone() = 0;
  // Starts the scene's time limit again and sets the attempt count to 0.
  virtual void RestartTimeLimit() = 0;
  // Overlays, used by the limit messages and the solutions. Messages show
  // the large message panel; notices the small wrong-action notice.
  virtual void ShowLimitMessage(bool isTime) = 0;
  virtual void ShowIncorrectNotice() = 0;

  virtual void PointAtNextButton() = 0;
  virtual void PointAtExitButton() = 0;
  // Moves the pointer to a point of the course area (course-area pixels).
  virtual void MovePointerTo(int x, int y) = 0;
  // `rect` in course-area pixels; `colour` a Windows colour value (red in the
  // low byte); an empty caption draws none.
  virtual void ShowHighlightFrame(const TBox& rect, std::uint32_t colour, const AnsiString& caption) = 0;
  virtual void RemoveHighlightFrame() = 0;
  virtual void ClipCursorToRect(const TBox& rect) = 0;
  virtual void ReleaseCursorClip() = 0;
  // A problem handled without stopping the scene (a movie read only in
  // part, or not at all), for the player's log; UTF-8.
  virtual void LogProblem(const std::string& text) {}
};

}  // namespace zodi

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A stand-in for the lesson player as the kind views see it: it records the
// outcome reports and the guidance it is asked for.
#include <string>
#include <vector>

#include "interactivity/InteractivityViewer.h"

namespace zodi::test {

class RecordingViewer : public IInteractivityViewer {
 public:
  designer::TEscena* CurrentScene() override { return nullptr; }
  void* GetInteractivityControl(int) override { return nullptr; }
  void PostCorrect() override { Record("correct"); }
  void PostLimitReached(bool isTime) override { Record(isTime ? "limit time" : "limit attempts"); }
  void RegisterWrongAttempt() override { Record("wrong"); }
  void ReportTaskDone() override { Record("done"); }
  void RestartTimeLimit() override { Record("restart"); }
  void ShowLimitMessage(bool) override { Record("limit message"); }
  void ShowIncorrectNotice() override { Record("notice"); }
  void PointAtNextButton() override { Record("point next"); }
  void PointAtExitButton() override { Record("point exit"); }
  void MovePointerTo(int x, int y) override {
    pointerAt = TPoint{x, y};
    Record("pointer");
  }
  void ShowHighlightFrame(const TBox& rect, std::uint32_t colour, const AnsiString& caption) override {
    frames.push_back(rect);
    frameColour = colour;
    frameCaption = caption;
    Record("frame");
  }
  void RemoveHighlightFrame() override { Record("frame off"); }
  void ClipCursorToRect(const TBox&) override { Record("clip"); }
  void ReleaseCursorClip() override { Record("unclip"); }
  void LogProblem(const std::string& text) override { problems.push_back(text); }

  int Count(const std::string& what) const {
    int n = 0;
    for (const auto& e : events) n += e == what;
    return n;
  }

  std::vector<std::string> events;
  std::vector<std::string> problems;  // LogProblem's texts
  std::vector<TBox> frames;
  std::uint32_t frameColour = 0;
  AnsiString frameCaption;
  struct TPoint {
    int x = -1, y = -1;
    bool operator==(const TPoint&) const = default;
  } pointerAt;

 private:
  void Record(const std::string& what) { events.push_back(what); }
};

}  // namespace zodi::test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A stand-in for the lesson player: a viewer that records what a kind view
// reports, a course area, the controllable clock and pointer, and the
// player's key preview (every key goes first to the view's KeyDown, every
// typed character to its KeyPress, before the focused control sees it).
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/Bitmap.h"
#include "base/MemoryStream.h"
#include "interactivity/InteractivityViewer.h"
#include "interactivity/PromptForm.h"
#include "interactivity/ui/KindView.h"
#include "lesson/LessonDocument.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/FakePointer.h"
#include "qtglue/QtAnsi.h"

namespace zodi::test {

class FakeViewer : public IInteractivityViewer {
 public:
  designer::TEscena scene;
  // "correct", "wrong", "limit-attempts", "limit-time", "task-done", "restart",
  // "limit-message", "notice", "frame", "unframe", "clip", "release", in order.
  std::vector<std::string> calls;
  TBox frame{};
  TBox clip{};
  std::uint32_t frameColour = 0;
  bool pointerHiddenAtFrame = false;

  int Count(const std::string& what) const { return static_cast<int>(std::count(calls.begin(), calls.end(), what)); }

  designer::TEscena* CurrentScene() override { return &scene; }
  void* GetInteractivityControl(int) override { return nullptr; }
  void PostCorrect() override { calls.push_back("correct"); }
  void PostLimitReached(bool isTime) override { calls.push_back(isTime ? "limit-time" : "limit-attempts"); }
  void RegisterWrongAttempt() override { calls.push_back("wrong"); }
  void ReportTaskDone() override { calls.push_back("task-done"); }
  void RestartTimeLimit() override { calls.push_back("restart"); }
  void ShowLimitMessage(bool isTime) override { calls.push_back(isTime ? "time-message" : "limit-message"); }
  void ShowIncorrectNotice() override { calls.push_back("notice"); }
  void PointAtNextButton() override {}
  void PointAtExitButton() override {}
  void MovePointerTo(int, int) override { calls.push_back("pointer"); }
  void ShowHighlightFrame(const TBox& rect, std::uint32_t colour, const AnsiString& caption) override {
    calls.push_back("frame");
    frame = rect;
    frameColour = colour;
  }
  void RemoveHighlightFrame() override { calls.push_back("unframe"); }
  void ClipCursorToRect(const TBox& rect) override {
    calls.push_back("clip");
    clip = rect;
  }
  void ReleaseCursorClip() override { calls.push_back("release"); }
};

// Qt keys as virtual-key codes, for the keys the tests press.
inline std::uint16_t TestVirtualKey(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<std::uint16_t>('A' + key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<std::uint16_t>('0' + key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<std::uint16_t>(112 + key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Space: return 32;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Home: return 36;
    case Qt::Key_End: return 35;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
  }
}

// The player's key preview over the whole application.
class KeyPreview : public QObject {
 public:
  explicit KeyPreview(TKindView* view) : view_(view) { qApp->installEventFilter(this); }
  ~KeyPreview() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    TShiftState shift = 0;
    if (k->modifiers() & Qt::ShiftModifier) shift |= ssShift;
    if (k->modifiers() & Qt::AltModifier) shift |= ssAlt;
    if (k->modifiers() & Qt::ControlModifier) shift |= ssCtrl;
    std::uint16_t vk = TestVirtualKey(k->key());
    bool consumed = vk && view_->KeyDown(vk, shift);
    // The typed character follows even when its key-down was consumed (the
    // space bar of the typing prompt).
    const AnsiString text = QToAnsi(k->text());
    char c = text.size() == 1 ? text[0] : '\0';
    if (c && view_->KeyPress(c)) consumed = true;
    return consumed;
  }

 private:
  TKindView* view_;
};

// The course area, the view on it and everything a view needs around it.
struct ViewHarness {
  ViewHarness() {
    course = std::make_unique<QWidget>();
    course->resize(800, 550);
    course->show();
    course->activateWindow();
    (void)QTest::qWaitForWindowActive(course.get());
    viewer.scene.ErrorLimit = 0;
  }
  ~ViewHarness() {
    preview.reset();
    if (view) view->Clear();
    view.reset();
  }
  // Builds the view's controls and finishes the set-up.
  void Show(std::unique_ptr<TKindView> v) {
    view = std::move(v);
    view->CreateControls(course.get(), indexed);
    view->FinishSetup();
    view->StartMedia();
    preview = std::make_unique<KeyPreview>(view.get());
    QCoreApplication::sendPostedEvents();
  }
  // Keys as the learner presses them, at the focused control.
  QWidget* Target() const { return QApplication::focusWidget() ? QApplication::focusWidget() : course.get(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(Target(), key, mods); }
  void Type(const char* utf8) { QTest::keyClicks(Target(), QString::fromUtf8(utf8)); }

  FakeClock clock;
  FakePointer pointer;
  FakeViewer viewer;
  std::unique_ptr<QWidget> course;
  std::vector<QWidget*> indexed;
  std::unique_ptr<TKindView> view;
  std::unique_ptr<KeyPreview> preview;
};

inline Bitmap Solid(int w, int h, std::uint32_t color) {
  Bitmap b(w, h);
  b.Fill(color);
  return b;
}

// A prompt form for `text`: a 120 x 20 background, one 10-pixel item per
// character starting at 4, caret 12 high blinking every 500 ms.
inline TPromptForm PromptFormFor(const AnsiString& text, int version = 14, bool caseSensitive = false) {
  TPromptForm f;
  f.Version = version;
  f.Width = 200;
  f.Height = 30;
  f.Text = text;
  f.Background = Solid(120, 20, 0xFFFFFF);
  f.TextImage = Solid(60, 20, 0x000000);
  f.PromptHeight = 12;
  f.PromptSpeed = 500;
  f.CaseSensitive = caseSensitive;
  for (std::size_t i = 0; i < text.size(); ++i)
    f.Items.push_back(TPromptFormItem{static_cast<std::int32_t>(4 + 11 * i), 2, 10, Solid(10, 16, 0x202020)});
  return f;
}

inline Bytes PromptBytes(const TPromptForm& f) {
  MemoryStream s;
  f.SaveToStream(s);
  return s.TakeData();
}

}  // namespace zodi::test

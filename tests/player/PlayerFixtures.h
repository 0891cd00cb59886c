// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A lesson player on a controllable world: the display, the pointer, the
// clock and the media are fakes, the lesson is made in memory.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <memory>

#include "interactivity/PointerKinds.h"
#include "lesson/LessonDocument.h"
#include "platform/testing/FakeDisplay.h"
#include "platform/Fonts.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/FakeMedia.h"
#include "platform/testing/FakePointer.h"
#include "player/LessonViewer.h"
#include "player/NavigationBar.h"

namespace zodi::test {

// A lesson of `scenes` scenes without interactivity and without placements.
inline std::unique_ptr<designer::TLeccion> EmptyLesson(int scenes, int screenMode = 0) {
  auto lesson = std::make_unique<designer::TLeccion>();
  lesson->Title = "Lecci\xF3n de prueba";
  lesson->ScreenMode = static_cast<std::uint8_t>(screenMode);
  for (int i = 0; i < scenes; ++i) lesson->AddScene();
  return lesson;
}

template <class T>
T& SetKind(designer::TEscena& scene) {
  auto k = std::make_unique<T>();
  T& ref = *k;
  scene.Interactivity = std::move(k);
  return ref;
}

class PlayerHarness {
 public:
  explicit PlayerHarness(designer::TLeccion& lesson, int start = 0) {
    static const bool fonts = (RegisterApplicationFonts(), true);
    (void)fonts;
    display.size = lesson.ScreenMode == 1 ? QSize(1024, 768) : QSize(800, 600);
    viewer = std::make_unique<TfrmLessonViewer>();
    viewer->ShowGlossaryEntry = [this](TfrmLessonViewer&, int index) { glossaryShown.push_back(index); };
    viewer->ShowGlossarySearch = [this](TfrmLessonViewer&) { glossaryShown.push_back(-1); };
    viewer->SetLesson(lesson, start);
    viewer->PrepareLayout();
    viewer->show();
    Settle();
  }
  ~PlayerHarness() {
    viewer.reset();
  }
  // Handles every posted message.
  void Settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::sendPostedEvents();
  }
  void Advance(qint64 ms) {
    clock.Advance(ms);
    Settle();
  }
  // Course-area point of the middle of a button.
  QPoint Middle(QWidget* w) const { return w->mapTo(viewer->LessonArea(), w->rect().center()); }
  QPoint PointerInCourse() const { return pointer.pos - viewer->Origin(); }

  void Click(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    Send(w, QEvent::MouseButtonPress, at, b);
    Send(w, QEvent::MouseButtonRelease, at, b);
    Settle();
  }
  void DoubleClick(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    Send(w, QEvent::MouseButtonPress, at, b);
    Send(w, QEvent::MouseButtonRelease, at, b);
    Send(w, QEvent::MouseButtonDblClick, at, b);
    Send(w, QEvent::MouseButtonRelease, at, b);
    Settle();
  }
  // The widget of the course area under a course-area point, as a click
  // would find it.
  QWidget* At(QPoint p) const { return viewer->pnlCurso->childAt(p); }
  void ClickAt(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    QWidget* w = At(p);
    Click(w ? w : viewer->pnlCurso, w ? w->mapFrom(viewer->pnlCurso, p) : p, b);
  }
  void DoubleClickAt(QPoint p) {
    QWidget* w = At(p);
    DoubleClick(w ? w : viewer->pnlCurso, w ? w->mapFrom(viewer->pnlCurso, p) : p);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (!target || !viewer->isAncestorOf(target)) target = viewer->pnlCurso;
    QTest::keyClick(target, key, mods);
    Settle();
  }

  FakeDisplay display;
  FakeClock clock;
  FakePointer pointer;
  FakeMediaFactory media;
  FakeMovieFactory movies;
  std::vector<int> glossaryShown;
  std::unique_ptr<TfrmLessonViewer> viewer;

 private:
  static void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton b) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), b, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
};

}  // namespace zodi::test

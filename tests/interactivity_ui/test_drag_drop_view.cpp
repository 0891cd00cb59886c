// SPDX-License-Identifier: GPL-3.0-or-later
// The drag-and-drop movie on screen, headless, against a fake movie, a fake
// pointer and the fake clock: the controls, press, move and release judging,
// the solution, and movies or areas that cannot be used as they are.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <memory>

#include "RecordingViewer.h"
#include "interactivity/DragDropVideo.h"
#include "interactivity/ui/CrossMarker.h"
#include "interactivity/ui/DragDropView.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/FakeMedia.h"
#include "platform/testing/FakePointer.h"

namespace zodi {
namespace {

void Send(QWidget* w, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
  const QPointF local(x, y);
  QMouseEvent e(type, local, w->mapToGlobal(local), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// S = (100, 100), E = (500, 100), both areas 20 x 20, tolerance 50.
std::unique_ptr<TDragAndDropVideoInteractivity> SampleDrag() {
  auto d = std::make_unique<TDragAndDropVideoInteractivity>();
  d->StartArea = {90, 90, 110, 110};
  d->EndArea = {490, 90, 510, 110};
  d->VideoBox = {200, 200, 600, 400};
  d->Tolerance = 50;
  d->ShowMarkers = true;
  d->FileName = "gesto.swf";
  d->MovieData.Write(Bytes{'F', 'W', 'S', 6});
  d->MovieData.Seek(0);
  return d;
}

// A factory whose movies cannot be read: no frames, no size.
class BrokenMovieFactory : public InstalledFake<IMovieFactory, SetMovieFactory> {
 public:
  IMovie* CreateMovie(QWidget* host) override {
    auto* m = new FakeMovie(host);
    m->loads = false;
    m->frames = 0;
    m->size = QSize();
    return m;
  }
};

struct Harness {
  explicit Harness(std::unique_ptr<TDragAndDropVideoInteractivity> d = SampleDrag(), bool build = true)
      : drag(std::move(d)) {
    area = std::make_unique<QWidget>();
    area->resize(800, 550);
    view = std::make_unique<TDragDropVideoView>(viewer, *drag);
    if (build) view->CreateControls(area.get(), indexed);
  }
  FakeMovie* Movie() const { return static_cast<FakeMovie*>(view->Movie()); }
  QWidget* Capture() const { return view->CapturePanel(); }
  void Press(int x, int y, Qt::MouseButton b = Qt::LeftButton) const {
    Send(Capture(), QEvent::MouseButtonPress, x, y, b, b);
  }
  void MoveTo(int x, int y, Qt::MouseButton b = Qt::LeftButton) const {
    Send(Capture(), QEvent::MouseMove, x, y, Qt::NoButton, b);
  }
  void Release(int x, int y, Qt::MouseButton b = Qt::LeftButton) const {
    Send(Capture(), QEvent::MouseButtonRelease, x, y, b, Qt::NoButton);
  }
  // A drag from S along the line to (x, 100), released at E.
  void DragTo(int x) const {
    Press(100, 100);
    MoveTo(x, 100);
    Release(500, 100);
  }

  FakeClock clock;
  FakePointer pointer;
  FakeMovieFactory movies;
  test::RecordingViewer viewer;
  std::unique_ptr<TDragAndDropVideoInteractivity> drag;
  std::unique_ptr<QWidget> area;
  std::unique_ptr<TDragDropVideoView> view;
  std::vector<QWidget*> indexed;
};

TEST(DragDropView, ControlsOnTheCourseArea) {
  Harness h;
  ASSERT_EQ(h.indexed.size(), 3u);
  EXPECT_EQ(h.indexed[0], h.view->VideoPanel());
  EXPECT_EQ(h.indexed[1], h.view->StartMarker());
  EXPECT_EQ(h.indexed[2], h.view->EndMarker());
  // The video panel: hidden, at VideoBox's corner, as large as the movie.
  EXPECT_TRUE(h.view->VideoPanel()->isHidden());
  EXPECT_EQ(h.view->VideoPanel()->geometry(), QRect(200, 200, 320, 240));
  EXPECT_EQ(h.view->StartMarker()->geometry(), QRect(90, 90, 20, 20));
  EXPECT_EQ(h.view->EndMarker()->geometry(), QRect(490, 90, 20, 20));
  EXPECT_EQ(static_cast<TCrossMarker*>(h.view->StartMarker())->Colour(), QColor(0, 0, 255));
  EXPECT_EQ(static_cast<TCrossMarker*>(h.view->EndMarker())->Colour(), QColor(255, 0, 0));
  // The capture panel covers the area and lies above everything.
  EXPECT_EQ(h.Capture()->geometry(), h.area->rect());
  EXPECT_EQ(h.area->children().last(), h.Capture());
  // The movie was loaded from a private copy with the stored extension, and stopped.
  const QString file = h.view->MovieFile();
  EXPECT_TRUE(file.endsWith(QStringLiteral(".swf")));
  EXPECT_EQ(h.Movie()->file, file);
  EXPECT_GE(h.Movie()->stops, 1);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("FWS\x06", 4));
  f.close();
  h.view->Clear();
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(h.view->VideoPanel(), nullptr);
  EXPECT_EQ(h.view->CapturePanel(), nullptr);
}

TEST(DragDropView, RightDragScrubsTheMovieAndEndsCorrect) {
  Harness h;
  h.Press(100, 100);
  EXPECT_TRUE(h.view->Dragging());
  EXPECT_TRUE(h.pointer.hidden);
  EXPECT_FALSE(h.view->VideoPanel()->isHidden());
  EXPECT_EQ(h.Movie()->Widget()->size(), QSize(319, 239));
  EXPECT_EQ(h.Movie()->frame, 0);
  h.MoveTo(300, 140);  // 40 from the line: half way
  EXPECT_EQ(h.Movie()->frame, 50);
  h.MoveTo(560, 100);  // past E, still on the path: the last frame
  EXPECT_EQ(h.Movie()->frame, 99);
  EXPECT_TRUE(h.viewer.events.empty());
  h.Release(500, 100);
  EXPECT_FALSE(h.view->Dragging());
  EXPECT_FALSE(h.pointer.hidden);
  // The player is asked to put the pointer on E (and logs the move).
  EXPECT_EQ(h.viewer.pointerAt, (test::RecordingViewer::TPoint{500, 100}));
  EXPECT_EQ(h.viewer.events, (std::vector<std::string>{"pointer", "correct"}));
  // Settled: a further drag is not judged.
  h.Press(50, 50);
  h.DragTo(300);
  EXPECT_EQ(h.viewer.events, (std::vector<std::string>{"pointer", "correct"}));
}

TEST(DragDropView, JudgingCases) {
  struct Case {
    const char* name;
    std::function<void(Harness&)> act;
    std::vector<std::string> events;
    bool videoShown;
    bool dragging;
  };
  const Case cases[] = {
      {"press outside the start area", [](Harness& h) { h.Press(150, 100); }, {"wrong"}, false, false},
      {"leaving the path",
       [](Harness& h) {
         h.Press(100, 100);
         h.MoveTo(300, 160);
       },
       {"wrong"}, false, false},
      {"released too early (80 percent)", [](Harness& h) { h.DragTo(420); }, {"wrong"}, true, false},
      {"released at 85 percent", [](Harness& h) { h.DragTo(440); }, {"pointer", "correct"}, true, false},
      {"released off the path",
       [](Harness& h) {
         h.Press(100, 100);
         h.MoveTo(480, 100);
         h.Release(480, 200);
       },
       {"wrong"}, true, false},
      {"secondary button when the primary one is asked for",
       [](Harness& h) { h.Press(100, 100, Qt::RightButton); }, {}, false, false},
      {"a second press while dragging is ignored",
       [](Harness& h) {
         h.Press(100, 100);
         h.MoveTo(460, 100);
         h.Press(600, 500, Qt::RightButton);
       },
       {}, true, true},
      {"a move without a drag does nothing", [](Harness& h) { h.MoveTo(300, 300); }, {}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    c.act(h);
    EXPECT_EQ(h.viewer.events, c.events);
    EXPECT_EQ(!h.view->VideoPanel()->isHidden(), c.videoShown);
    EXPECT_EQ(h.view->Dragging(), c.dragging);
    EXPECT_EQ(h.pointer.hidden, c.dragging);  // the pointer shows whenever no drag runs
    if (c.videoShown && !c.dragging && c.events == std::vector<std::string>{"wrong"}) {
      EXPECT_EQ(h.Movie()->frame, 0);  // back to the first frame
    }
  }
}

TEST(DragDropView, SecondaryButtonDrag) {
  auto d = SampleDrag();
  d->RightButton = true;
  Harness h(std::move(d));
  h.Press(100, 100, Qt::LeftButton);
  EXPECT_FALSE(h.view->Dragging());
  EXPECT_TRUE(h.viewer.events.empty());
  h.Press(100, 100, Qt::RightButton);
  EXPECT_TRUE(h.view->Dragging());
  h.MoveTo(500, 100, Qt::RightButton);
  h.Release(500, 100, Qt::RightButton);
  EXPECT_EQ(h.viewer.events, (std::vector<std::string>{"pointer", "correct"}));
}

TEST(DragDropView, LimitThenSolutionPlaysTheMovieInTheRedFrame) {
  Harness h;
  for (int i = 0; i < 3; ++i) h.Press(300, 300);  // three wrong presses: the player's limit
  EXPECT_EQ(h.viewer.Count("wrong"), 3);
  h.view->MessageClosed();
  // The solution is under way: the player may offer Next (or point at Salir
  // on a last scene); the view reports correct when the movie has played.
  EXPECT_TRUE(h.view->ShowSolution());
  ASSERT_EQ(h.viewer.frames.size(), 1u);
  EXPECT_EQ(h.viewer.frames[0], (TBox{200, 200, 520, 440}));
  EXPECT_EQ(h.viewer.frameColour, 0x0000FFu);
  EXPECT_TRUE(h.viewer.frameCaption.empty());
  EXPECT_TRUE(h.pointer.hidden);
  EXPECT_FALSE(h.view->VideoPanel()->isHidden());
  EXPECT_FALSE(h.Movie()->playing);
  EXPECT_EQ(h.Movie()->frame, 0);
  // The learner's pointer no longer acts.
  h.Press(100, 100);
  EXPECT_FALSE(h.view->Dragging());
  h.clock.Advance(499);
  EXPECT_FALSE(h.Movie()->playing);
  h.clock.Advance(1);
  EXPECT_TRUE(h.Movie()->playing);
  // The movie runs; the solution waits for its last frame.
  for (int f = 10; f < 99; f += 10) {
    h.Movie()->frame = f;
    h.clock.Advance(100);
  }
  EXPECT_EQ(h.viewer.Count("correct"), 0);
  h.Movie()->frame = 99;
  h.clock.Advance(100);
  EXPECT_EQ(h.viewer.Count("correct"), 0);
  EXPECT_TRUE(h.pointer.hidden);
  h.clock.Advance(500);
  EXPECT_EQ(h.viewer.Count("correct"), 1);
  EXPECT_FALSE(h.pointer.hidden);
  EXPECT_FALSE(h.view->SolutionRunning());
}

TEST(DragDropView, SolutionEndsEvenWhenTheMovieNeverReachesItsEnd) {
  Harness h;
  h.view->ShowSolution();
  h.clock.Advance(500);
  ASSERT_TRUE(h.Movie()->playing);  // but its frame never moves
  h.clock.Advance(60 * 60 * 1000);
  EXPECT_EQ(h.viewer.Count("correct"), 1);
  EXPECT_FALSE(h.view->SolutionRunning());
}

TEST(DragDropView, ClearingStopsEverythingAndShowsThePointer) {
  {
    Harness h;
    h.Press(100, 100);
    ASSERT_TRUE(h.pointer.hidden);
    h.view->Clear();
    EXPECT_FALSE(h.pointer.hidden);
    EXPECT_FALSE(h.drag->Dragging);
  }
  {
    Harness h;
    h.view->ShowSolution();
    h.clock.Advance(500);
    h.view.reset();  // the scene changes during the solution
    EXPECT_FALSE(h.pointer.hidden);
    h.clock.Advance(60000);
    EXPECT_EQ(h.viewer.Count("correct"), 0);
  }
  {
    // Never built: the solution still settles the scene.
    Harness h(SampleDrag(), false);
    EXPECT_TRUE(h.view->ShowSolution());
    EXPECT_EQ(h.viewer.Count("correct"), 1);
  }
}

TEST(DragDropView, UnreadableMovieKeepsTheSceneUsable) {
  FakeClock clock;
  FakePointer pointer;
  BrokenMovieFactory broken;
  test::RecordingViewer viewer;
  auto drag = SampleDrag();
  drag->MovieData = MemoryStream();
  drag->FileName = "sin extension";
  QWidget area;
  area.resize(800, 550);
  TDragDropVideoView view(viewer, *drag);
  std::vector<QWidget*> indexed;
  view.CreateControls(&area, indexed);
  // No size from the movie: the panel keeps VideoBox's.
  EXPECT_EQ(view.VideoPanel()->geometry(), QRect(200, 200, 400, 200));
  // No frames: any release on the path is right.
  Send(view.CapturePanel(), QEvent::MouseButtonPress, 100, 100, Qt::LeftButton, Qt::LeftButton);
  Send(view.CapturePanel(), QEvent::MouseMove, 300, 100, Qt::NoButton, Qt::LeftButton);
  Send(view.CapturePanel(), QEvent::MouseButtonRelease, 300, 100, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(viewer.events, (std::vector<std::string>{"pointer", "correct"}));
  EXPECT_EQ(viewer.problems, (std::vector<std::string>{"No se puede leer la animación del arrastre."}));
  // The solution has nothing to play and ends.
  TDragDropVideoView second(viewer, *drag);
  std::vector<QWidget*> more;
  second.CreateControls(&area, more);
  second.ShowSolution();
  clock.Advance(2000);
  EXPECT_EQ(viewer.Count("correct"), 2);
}

TEST(DragDropView, SameCentreIsJudgedByTheEndAreaAlone) {
  auto d = SampleDrag();
  d->StartArea = {0, 0, 200, 200};  // centre (100, 100)
  d->EndArea = {90, 90, 110, 110};  // the same centre
  Harness h(std::move(d));
  h.Press(10, 10);
  h.Release(10, 10);  // not in the end area
  EXPECT_EQ(h.viewer.events, std::vector<std::string>{"wrong"});
  h.Press(10, 10);
  h.MoveTo(100, 100);
  EXPECT_EQ(h.Movie()->frame, 99);  // inside the end area: the movie at its end
  h.MoveTo(60, 60);
  EXPECT_EQ(h.Movie()->frame, 0);
  h.Release(105, 95);  // released in the end area, whatever the frame
  EXPECT_EQ(h.viewer.events, (std::vector<std::string>{"wrong", "pointer", "correct"}));
  EXPECT_EQ(h.viewer.pointerAt, (test::RecordingViewer::TPoint{100, 100}));
}

TEST(DragDropView, ShortMovieCanBeFinished) {
  // Six frames: 85 percent of the count is past the last frame (5); reaching
  // the last frame is enough.
  Harness h;
  h.movies.frames = 6;
  std::vector<QWidget*> indexed;
  h.view->CreateControls(h.area.get(), indexed);
  ASSERT_EQ(h.Movie()->frames, 6);
  h.DragTo(500);
  EXPECT_EQ(h.viewer.events, (std::vector<std::string>{"pointer", "correct"}));
}

}  // namespace

TEST(DragDropView, AMovieReadOnlyInPartPlaysAndIsLoggedOnce) {
  Harness h(SampleDrag(), false);
  h.movies.loadError = QStringLiteral("La película termina antes de tiempo.");
  h.view->CreateControls(h.area.get(), h.indexed);
  EXPECT_EQ(h.viewer.problems, (std::vector<std::string>{"La animación del arrastre se ha leído solo en parte: "
                                                          "La película termina antes de tiempo."}));
  EXPECT_EQ(h.Movie()->file, h.view->MovieFile());  // what was read plays
}

}  // namespace zodi

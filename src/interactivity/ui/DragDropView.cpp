// SPDX-License-Identifier: GPL-3.0-or-later
#include "interactivity/ui/DragDropView.h"

#include <QMouseEvent>
#include <QTemporaryFile>
#include <algorithm>

#include "interactivity/DragDropVideo.h"
#include "interactivity/InteractivityViewer.h"
#include "interactivity/ui/CrossMarker.h"
#include "platform/Movie.h"
#include "platform/Pointer.h"
#include "platform/TempFolder.h"
#include "qtglue/QtAnsi.h"
#include "qtglue/QtRect.h"

namespace zodi {

namespace {

constexpr std::uint32_t kFrameRed = 0x0000FF;  // a Windows colour value
constexpr int kSolutionLeadMs = 500;
constexpr int kSolutionPollMs = 100;
// A movie that never reaches its last frame (one that stops or loops on its
// own) still ends the solution: at most this long per frame.
constexpr qint64 kSolutionMsPerFrame = 1000;

QRect BoxRect(const TBox& b) { return ClampedRect(b.Left, b.Top, b.Width(), b.Height()); }

}  // namespace

// The transparent panel over the course area that takes the pointer.
class TDragCapturePanel : public QWidget {
 public:
  TDragCapturePanel(TDragDropVideoView& view, QWidget* parent) : QWidget(parent), view_(view) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    view_.Press(e->button(), e->position().toPoint());
    e->accept();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    view_.Move(e->position().toPoint());
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    view_.Release(e->position().toPoint());
    e->accept();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }

 private:
  TDragDropVideoView& view_;
};

TDragDropVideoView::TDragDropVideoView(IInteractivityViewer& viewer, TDragAndDropVideoInteractivity& drag)
    : TKindView(viewer), drag_(drag), path_(drag.Path()) {}

TDragDropVideoView::~TDragDropVideoView() { Clear(); }

void TDragDropVideoView::CreateControls(QWidget* courseArea, std::vector<QWidget*>& indexed) {
  Clear();
  finished_ = false;
  drag_.Dragging = false;
  path_ = drag_.Path();
  courseArea_ = courseArea;

  videoPanel_ = new QWidget(courseArea);
  videoPanel_->hide();
  videoPanel_->setGeometry(BoxRect(drag_.VideoBox));
  indexed.push_back(videoPanel_);

  movie_ = MovieFactory().CreateMovie(videoPanel_);
  movie_->OnError = [this](const QString& message) { viewer_.LogProblem(message.toStdString()); };
  movieWidget_ = movie_->Widget();
  WriteMovieFile();
  // A movie that cannot be read leaves the panel empty; the drag is still
  // judged, with no frames to follow. Either way, and for a movie read only
  // in part, the reader's word goes to the log once.
  const bool read = movieFile_ && movie_->Load(movieFile_->fileName());
  const QString problem = movie_->LoadError();
  if (!read)
    viewer_.LogProblem(("No se puede leer la animación del arrastre." +
                        (problem.isEmpty() ? QString() : QStringLiteral(" ") + problem))
                           .toStdString());
  else if (!problem.isEmpty())
    viewer_.LogProblem(("La animación del arrastre se ha leído solo en parte: " + problem).toStdString());
  movie_->Stop();
  const QSize size = movie_->MovieSize();
  if (size.width() > 0 && size.height() > 0)
    videoPanel_->resize(ClampedRect(0, 0, size.width(), size.height()).size());
  FitMovie(0);

  if (drag_.ShowMarkers) {
    startMarker_ = new TCrossMarker(QColor(0, 0, 255), courseArea);
    startMarker_->setGeometry(BoxRect(drag_.StartArea));
    startMarker_->show();
    endMarker_ = new TCrossMarker(QColor(255, 0, 0), courseArea);
    endMarker_->setGeometry(BoxRect(drag_.EndArea));
    endMarker_->show();
    indexed.push_back(startMarker_);
    indexed.push_back(endMarker_);
  }

  capture_ = new TDragCapturePanel(*this, courseArea);
  capture_->setGeometry(0, 0, courseArea->width(), courseArea->height());
  capture_->show();
  capture_->raise();
}

void TDragDropVideoView::WriteMovieFile() {
  movieFile_.reset();
  const QString folder = PrivateTempFolder();
  if (folder.isEmpty()) return;  // never into a shared folder
  auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("arrastre_XXXXXX") +
                                               SafeFileExtension(AnsiToQ(drag_.FileName)));
  if (!file->open()) return;
  const Bytes& data = drag_.MovieData.Data();
  const bool written =
      data.empty() || file->write(reinterpret_cast<const char*>(data.data()),
                                  static_cast<qint64>(data.size())) == static_cast<qint64>(data.size());
  file->close();
  if (written) movieFile_ = std::move(file);
}

QString TDragDropVideoView::MovieFile() const { return movieFile_ ? movieFile_->fileName() : QString(); }

bool TDragDropVideoView::Dragging() const { return drag_.Dragging; }

int TDragDropVideoView::FrameCount() const {
  const IMovie* m = Movie();
  return m ? std::max(m->FrameCount(), 0) : 0;
}

void TDragDropVideoView::GotoFrame(int frame) {
  if (IMovie* m = Movie()) m->GotoFrame(std::clamp(frame, 0, std::max(FrameCount() - 1, 0)));
}

void TDragDropVideoView::FitMovie(int lessPixels) {
  if (!movieWidget_ || !videoPanel_) return;
  movieWidget_->setGeometry(0, 0, std::max(videoPanel_->width() - lessPixels, 0),
                            std::max(videoPanel_->height() - lessPixels, 0));
}

void TDragDropVideoView::RaiseOverlay() {
  if (startMarker_) startMarker_->raise();
  if (endMarker_) endMarker_->raise();
  if (capture_) capture_->raise();
}

void TDragDropVideoView::SetPointerHidden(bool hidden) {
  if (hidden == pointerHidden_) return;
  pointerHidden_ = hidden;
  Pointer().SetHidden(hidden);
}

void TDragDropVideoView::Press(Qt::MouseButton button, QPoint p) {
  if (finished_ || drag_.Dragging) return;
  if (button != (drag_.RightButton ? Qt::RightButton : Qt::LeftButton)) return;
  if (!path_.InStartArea(p.x(), p.y())) {
    drag_.Dragging = false;
    viewer_.RegisterWrongAttempt();
    return;
  }
  SetPointerHidden(true);
  FitMovie(1);
  if (videoPanel_) videoPanel_->show();
  GotoFrame(0);
  drag_.Dragging = true;
  RaiseOverlay();
}

void TDragDropVideoView::Move(QPoint p) {
  if (finished_ || !drag_.Dragging) return;
  if (path_.OnPath(p.x(), p.y())) {
    GotoFrame(path_.FrameAt(p.x(), p.y(), FrameCount()));
    if (startMarker_) startMarker_->update();
    if (endMarker_) endMarker_->update();
    return;
  }
  drag_.Dragging = false;
  if (videoPanel_) videoPanel_->hide();
  GotoFrame(0);
  RaiseOverlay();
  SetPointerHidden(false);
  viewer_.RegisterWrongAttempt();
}

void TDragDropVideoView::Release(QPoint p) {
  if (finished_ || !drag_.Dragging) return;
  drag_.Dragging = false;
  SetPointerHidden(false);
  const IMovie* m = Movie();
  const int frame = m ? m->CurrentFrame() : 0;
  if (path_.ReleaseIsRight(p.x(), p.y(), frame, FrameCount())) {
    finished_ = true;
    viewer_.MovePointerTo(static_cast<int>(path_.EndX()), static_cast<int>(path_.EndY()));
    viewer_.PostCorrect();
    return;
  }
  GotoFrame(0);
  RaiseOverlay();
  viewer_.RegisterWrongAttempt();
}

void TDragDropVideoView::MessageClosed() {
  if (startMarker_) startMarker_->update();
  if (endMarker_) endMarker_->update();
}

bool TDragDropVideoView::ShowSolution() {
  finished_ = true;
  drag_.Dragging = false;
  solutionTimer_.reset();
  if (!videoPanel_) {
    // Nothing to show: the scene is settled all the same.
    SetPointerHidden(false);
    viewer_.PostCorrect();
    return true;
  }
  SetPointerHidden(true);
  const QRect r = videoPanel_->geometry();
  viewer_.ShowHighlightFrame(TBox{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}, kFrameRed,
                             AnsiString());
  FitMovie(1);
  videoPanel_->show();
  if (IMovie* m = Movie()) {
    m->Stop();
    m->GotoFrame(0);
  }
  solutionTimer_ = Clock().StartOneShot(kSolutionLeadMs, [this] {
    if (IMovie* m = Movie()) m->Play();
    solutionDeadline_ = Clock().NowMs() + (std::max(FrameCount(), 1) + 1) * kSolutionMsPerFrame;
    SolutionPoll();
  });
  return true;
}

void TDragDropVideoView::SolutionPoll() {
  const IMovie* m = Movie();
  const bool running =
      m && m->Playing() && m->CurrentFrame() < FrameCount() - 1 && Clock().NowMs() < solutionDeadline_;
  if (running) {
    solutionTimer_ = Clock().StartOneShot(kSolutionPollMs, [this] { SolutionPoll(); });
    return;
  }
  solutionTimer_ = Clock().StartOneShot(kSolutionLeadMs, [this] { SolutionEnd(); });
}

void TDragDropVideoView::SolutionEnd() {
  solutionTimer_.reset();
  SetPointerHidden(false);
  viewer_.PostCorrect();
}

void TDragDropVideoView::Clear() {
  solutionTimer_.reset();
  SetPointerHidden(false);
  drag_.Dragging = false;
  delete capture_.data();
  delete startMarker_.data();
  delete endMarker_.data();
  delete videoPanel_.data();  // the movie goes with it
  movie_ = nullptr;
  movieFile_.reset();
}

}  // namespace zodi

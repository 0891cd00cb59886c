// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drag-and-drop movie kind on screen. A hidden video panel holds the
// movie; optional crosses mark the start (blue) and end (red) areas; a
// transparent capture panel over the whole course area takes the pointer.
// Pressing the configured button in the start area shows the movie at its
// first frame and hides the pointer; moving along the path scrubs the movie
// (frame = the frame count × how far along the path the pointer is);
// leaving the path, or releasing before the movie has run 85 percent of its
// frames or off the path, is a wrong attempt; a right release puts the
// pointer on the end centre and reports the scene correct. The solution plays
// the movie once inside the player's red frame and then reports correct.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "interactivity/JudgingRules.h"
#include "interactivity/ui/KindView.h"
#include "platform/Clock.h"

class QTemporaryFile;

namespace zodi {

class IMovie;
class TDragAndDropVideoInteractivity;

class TDragDropVideoView : public TKindView {
 public:
  // `drag` is the scene's working copy; it must outlive the view.
  TDragDropVideoView(IInteractivityViewer& viewer, TDragAndDropVideoInteractivity& drag);
  ~TDragDropVideoView() override;

  // Index 0: the video panel at VideoBox's corner, sized as the movie (as
  // VideoBox when the movie gives no size); with ShowMarkers index 1 the
  // start marker and index 2 the end marker. Then the capture panel (not
  // indexed) over the whole course area. The movie is written to a private
  // temporary file (removed by Clear), loaded and stopped.
  void CreateControls(QWidget* courseArea, std::vector<QWidget*>& indexed) override;
  // Repaints the markers.
  void MessageClosed() override;
  // The learner's pointer no longer acts; the movie plays once from its
  // start inside the red frame, with the pointer hidden; then the pointer
  // shows again and the view reports correct itself. Returns true: the
  // player may offer Next (or point at Salir on a last scene) at once.
  bool ShowSolution() override;
  // Stops the solution, shows the pointer again, frees the controls and the
  // temporary file.
  void Clear() override;

  QWidget* VideoPanel() const { return videoPanel_; }
  QWidget* StartMarker() const { return startMarker_; }
  QWidget* EndMarker() const { return endMarker_; }
  QWidget* CapturePanel() const { return capture_; }
  // The movie control, nullptr once the controls are gone.
  IMovie* Movie() const { return movieWidget_ ? movie_ : nullptr; }
  QString MovieFile() const;
  bool Dragging() const;
  // The scene is settled (a right release, or the solution has begun): the
  // pointer is no longer judged.
  bool Finished() const { return finished_; }
  bool SolutionRunning() const override { return static_cast<bool>(solutionTimer_); }

 private:
  friend class TDragCapturePanel;
  void Press(Qt::MouseButton button, QPoint p);
  void Move(QPoint p);
  void Release(QPoint p);

  int FrameCount() const;
  void GotoFrame(int frame);
  void FitMovie(int lessPixels);
  void RaiseOverlay();
  void SetPointerHidden(bool hidden);
  void WriteMovieFile();
  void SolutionPoll();
  void SolutionEnd();

  TDragAndDropVideoInteractivity& drag_;
  TDragPath path_;
  QPointer<QWidget> courseArea_;
  QPointer<QWidget> videoPanel_;
  QPointer<QWidget> startMarker_;
  QPointer<QWidget> endMarker_;
  QPointer<QWidget> capture_;
  IMovie* movie_ = nullptr;  // lives as long as movieWidget_
  QPointer<QWidget> movieWidget_;
  std::unique_ptr<QTemporaryFile> movieFile_;
  bool pointerHidden_ = false;
  bool finished_ = false;
  std::unique_ptr<IOneShot> solutionTimer_;
  qint64 solutionDeadline_ = 0;
};

}  // namespace zodi

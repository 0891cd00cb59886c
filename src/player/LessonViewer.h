// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TfrmLessonViewer: the full-screen window that plays one loaded lesson scene
// by scene. It lays out the course area and the navigation bar for the
// lesson's screen mode, builds each scene's controls, learns the outcome of
// the scene's interactivity through its private messages (handled one at a
// time, in arrival order) and moves between scenes on the learner's request
// or by itself. When the display cannot be switched to the lesson's size the
// window covers the screen in black and shows the lesson area centred; every
// screen coordinate follows that origin.
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/AnsiString.h"
#include "base/Json.h"
#include "interactivity/Interactivity.h"
#include "interactivity/InteractivityViewer.h"
#include "platform/Clock.h"
#include "player/ViewerMessages.h"
#include "texturepanel/TexturePanel.h"

class QPainter;

namespace zodi {

namespace designer {
class TLeccion;
class TEscena;
class TRecursoEscena;
}  // namespace designer

class TKindView;
class TKeyboardRoute;
class TNavButton;
class TScaledStage;
class TTypingLabel;
class IMediaPlayer;
class IMovie;

// The name of a new temporary media file in the program's private folder.
QString MakeTempFileName(const QString& extension);

class TfrmLessonViewer : public QDialog, public IInteractivityViewer {
 public:
  // Plays `lesson` from `startScene` in a modal window and returns when the
  // learner leaves it.
  static void PlayLesson(designer::TLeccion& lesson, int startScene);

  explicit TfrmLessonViewer(QWidget* parent = nullptr);  // FormCreate
  ~TfrmLessonViewer() override;                           // FormDestroy

  // Sets the lesson and the start scene (the working copy is made from it).
  void SetLesson(designer::TLeccion& lesson, int startScene);
  // The layout of the lesson's screen mode, the logo and the toggles.
  void PrepareLayout();

  // IInteractivityViewer.
  designer::TEscena* CurrentScene() override { return Escena.get(); }
  void* GetInteractivityControl(int index) override;
  void PostCorrect() override;
  void PostLimitReached(bool isTime) override;
  void RegisterWrongAttempt() override;
  void ReportTaskDone() override;
  void RestartTimeLimit() override;
  void ShowLimitMessage(bool isTime) override;
  void ShowIncorrectNotice() override;
  void PointAtNextButton() override;
  void PointAtExitButton() override;
  void MovePointerTo(int x, int y) override;
  void ShowHighlightFrame(const TBox& rect, std::uint32_t colour, const AnsiString& caption) override;
  void RemoveHighlightFrame() override;
  void ClipCursorToRect(const TBox& rect) override;
  void ReleaseCursorClip() override;
  void LogProblem(const std::string& text) override { LogError(QString::fromStdString(text)); }

  // Overlays.
  void ShowMessagePanel(const QString& text);
  // Tells assistive technology that a message (a notice, a limit, a verdict)
  // has just shown in `label`.
  void AnnounceAlert(QWidget* label);
  void ErrorMessageClick();

  // Navigation, as the buttons do it.
  void btInicioClick();
  void btAnteriorClick();
  void btSiguienteClick();
  void btSalirClick();
  void btAudioClick();
  void btTextoClick();
  void btGlosarioClick();

  // Keys as the window sees them before the focused control (virtual-key
  // codes); true when consumed.
  bool FormKeyDown(std::uint16_t& key, TShiftState shift);
  bool FormKeyPress(char& key);
  // The player's own keys (Alt+Right for Next, F1 for the list of keys, ...):
  // true when the key was one and the player took it.
  bool PlayerKeyTaken(const QKeyEvent& e, std::uint16_t key, TShiftState shift);

  // The scene's temporary media file names; a new one with `extension`.
  QString AddTempFile(const QString& extension);
  // [%ESCENA%], [%ESCENAS%], [%FECHA%] and [%NOMBRE_LECCION%] replaced.
  QString ExpandPlaceholders(const QString& text) const;
  // Records an error handled without stopping the player.
  void LogError(const QString& text);
  // The user-defined draw of text labels: "img" items show the lesson's
  // image of that id, or "[Img.Falta]".
  void DrawImageItem(const QString& id, const QString& type, QPainter& canvas, const QRect& rect);
  // A link of a text: the glossary entry of that id, or the missing-entry
  // message.
  void GlossaryLinkClick(const QString& href, bool& handled);

  // The glossary windows; replaceable (tests).
  std::function<void(TfrmLessonViewer& viewer, int entryIndex)> ShowGlossaryEntry;
  std::function<void(TfrmLessonViewer& viewer)> ShowGlossarySearch;

  // State, read by tests and by the kind views.
  designer::TLeccion* Leccion = nullptr;
  std::unique_ptr<designer::TEscena> Escena;
  int SceneIndex = 0;
  QStringList TempFiles;
  bool TextVisible = true;
  bool VoiceEnabled = true;
  int WrongAttempts = 0;
  bool LimitMessageShown = false;
  QPointer<TEZTexturePanel> MessagePanel;
  bool MessageIsNotice = false;
  bool CursorClipped = false;
  bool HasTimeLimitTimer() const { return static_cast<bool>(fInteractivityErrorTimer); }
  bool HasMessageTimer() const { return static_cast<bool>(fErrorMessageTimer); }
  bool HasWaitTimer() const { return static_cast<bool>(fWaitTimer); }
  // The four bars of the highlight frame (top, bottom, left, right) and its
  // caption, or none.
  std::vector<QFrame*> FrameBars() const;
  QLabel* FrameCaption() const { return frameCaption_; }
  QLabel* MessageLabel() const;
  std::vector<QWidget*> DimmingPanels() const;
  TKindView* KindView() const { return kindView_.get(); }
  // The keyboard route of the pointer kinds, when it is switched on.
  TKeyboardRoute* KeyboardRoute() const { return keyboardRoute_.get(); }
  int InteractivityControlCount() const { return static_cast<int>(interactivityControls_.size()); }

  // The window's controls.
  QWidget* LessonArea() const { return lessonArea_; }  // the course area and the bar, at Origin()
  QWidget* pnlCurso = nullptr;
  QFrame* pnlNavigator = nullptr;
  QLabel* imgLogo = nullptr;
  TTypingLabel* lblTitulo = nullptr;
  TNavButton* btAudio = nullptr;
  TNavButton* btTexto = nullptr;
  TNavButton* btGlosario = nullptr;
  TNavButton* btInicio = nullptr;
  TNavButton* btAnterior = nullptr;
  TNavButton* btSiguiente = nullptr;
  TNavButton* btSalir = nullptr;

  // Screen position of the course area's top-left corner.
  QPoint Origin() const { return origin_; }
  // Screen pixels per course-area pixel: above 1 when the lesson is shown
  // scaled (display mode Scale on a larger screen).
  double Scale() const { return scale_; }
  // Width and height of the lesson area (800 x 600 or 1024 x 768).
  QSize LessonSize() const;
  // The media and movie controls of the scene, for tests.
  struct MediaControl {
    IMediaPlayer* player = nullptr;  // a video or sound player
    IMovie* movie = nullptr;         // or a movie
    bool sound = false;              // a sound player: its tag 1
    QPointer<QObject> object;        // alive while this is set
    int placement = -1;
  };
  const std::vector<MediaControl>& MediaControls() const { return mediaControls_; }

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;    // FormShow
  void closeEvent(QCloseEvent* e) override;  // FormCloseQuery, FormClose
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void reject() override;

 private:
  friend class TScenePlacement;

  void HandleMessage(const TViewerEvent& m);
  void Post(int message, int wParam = 0, int lParam = 0);
  void ShowScene();
  void FinishSceneSetup();
  void StartSceneMedia();
  void ClearScene();
  void BuildPlacement(designer::TRecursoEscena& placement, int index);
  void CreateInteractivityControls();
  void FreeInteractivityControls();
  void AdvanceAfterSuccess();
  void CloseMessage();
  // After a solution: Next offered and pointed at, or Salir on the last scene.
  void AfterSolution();
  void GoToScene(int index);
  void ShowLimitMessageNow(bool isTime);
  void FreeMessagePanel();
  void RepaintNavigator();
  void SetButtonsFromScene();
  void LogButtons();
  void PointAtButton(const QWidget* button);
  Json ButtonsJson() const;
  void ApplyGeometry();
  void LayoutButtons(int mode);
  QPoint ToScreen(QPoint coursePoint) const;
  // A course-area rectangle (right and bottom included) on the screen.
  QRect ToScreenRect(const QRect& courseRect) const;
  // `w` is the lesson area or lies inside it (also when it is shown scaled).
  bool InLessonArea(const QWidget* w) const;
  bool InSetup() const { return inSetup_; }

  void StartTimer(std::unique_ptr<IOneShot>& timer, int ms, std::function<void()> fire);
  void StopTimer(std::unique_ptr<IOneShot>& timer) { timer.reset(); }
  void fInteractivityErrorTimerOnTimer();
  void fErrorMessageTimerOnTimer();
  void fWaitTimerOnTimer();

  QWidget* lessonArea_ = nullptr;
  QPoint origin_;
  double scale_ = 1.0;
  TScaledStage* stage_ = nullptr;  // shows the lesson area scaled, or none
  int initialScreenWidth_ = 0;
  int initialScreenHeight_ = 0;
  std::unique_ptr<IOneShot> fInteractivityErrorTimer;
  std::unique_ptr<IOneShot> fErrorMessageTimer;
  std::unique_ptr<IOneShot> fWaitTimer;
  std::vector<MediaControl> mediaControls_;
  std::vector<QPointer<QWidget>> interactivityControls_;
  std::vector<QPointer<QObject>> sceneObjects_;  // every other control of the scene
  std::unique_ptr<TKindView> kindView_;
  std::unique_ptr<TKeyboardRoute> keyboardRoute_;
  QPointer<QFrame> frameBars_[4];
  QPointer<QLabel> frameCaption_;
  std::vector<QPointer<QWidget>> dimming_;
  bool inSetup_ = false;
  QStringList pendingMediaProblems_;  // shown after the scene's media started
  const QEvent* keySeen_ = nullptr;  // the key event being handed up the controls
  QPointer<QWidget> keyReceiver_;
  bool deliveringWheelKey_ = false;
  bool solutionPending_ = false;  // a running demonstration offers Next (or Salir) when it ends  // the arrow of a wheel turn is on its way to the focused control
  bool messageIsLimit_ = false;  // the message panel shows a limit message
  bool closing_ = false;
  bool shown_ = false;
  std::string lastButtons_;  // the enabled states last logged
};

}  // namespace zodi

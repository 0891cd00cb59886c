// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/LessonViewer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>

#include "interactivity/MultiEditor.h"
#include "interactivity/PointerKinds.h"
#include "interactivity/ui/KindView.h"
#include "lesson/LessonDocument.h"
#include "platform/Cursors.h"
#include "platform/Display.h"
#include "platform/MediaPlayer.h"
#include "platform/Movie.h"
#include "platform/Pointer.h"
#include "player/EventLog.h"
#include "player/KeyCodes.h"
#include "player/PlayerKeys.h"
#include "player/KeyboardRoute.h"
#include "player/KindViews.h"
#include "player/NavigationBar.h"
#include "player/PlayerArt.h"
#include "player/PlayerObserver.h"
#include "player/ScaledStage.h"
#include "qtglue/QtAnsi.h"
#include "qtglue/QtBitmap.h"
#include "texturepanel/TexturePanel.h"

namespace zodi {

namespace {

struct LayoutRow {
  QSize window;
  QRect curso, navigator;
  int logoWidth;
  QRect title;
  int titleSize;
  int buttonTop, buttonWidth, buttonHeight;
  int lefts[7];
};

const LayoutRow kLayouts[2] = {
    {{800, 600}, {0, 0, 800, 550}, {0, 550, 800, 50}, 404, {89, 5, 313, 30}, 10, 2, 57, 46,
     {406, 462, 518, 574, 630, 686, 743}},
    {{1024, 768}, {0, 0, 1024, 704}, {0, 704, 1024, 64}, 511, {114, 5, 400, 38}, 12, 2, 73, 60,
     {513, 586, 659, 732, 805, 878, 951}},
};

const char* const kButtonNames[7] = {"audio", "texto", "glosario", "inicio", "anterior", "siguiente", "salir"};

int KindOf(const designer::TEscena* scene) {
  return scene && scene->Interactivity ? scene->Interactivity->Kind() : -1;
}

}  // namespace

void TfrmLessonViewer::PlayLesson(designer::TLeccion& lesson, int startScene) {
  TfrmLessonViewer viewer;
  viewer.SetLesson(lesson, startScene);
  viewer.PrepareLayout();
  viewer.exec();
}

TfrmLessonViewer::TfrmLessonViewer(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("Visualización de la lección"));
  setModal(true);
  // Around the lesson area (when the display keeps a larger size) the
  // screen is black.
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);

  lessonArea_ = new QWidget(this);
  QPalette white = lessonArea_->palette();
  white.setColor(QPalette::Window, Qt::white);
  lessonArea_->setPalette(white);
  lessonArea_->setAutoFillBackground(true);

  pnlCurso = new QWidget(lessonArea_);
  pnlCurso->setObjectName(QStringLiteral("pnlCurso"));
  pnlCurso->setPalette(white);
  pnlCurso->setAutoFillBackground(true);
  pnlCurso->setGeometry(0, 0, 800, 550);

  pnlNavigator = new QFrame(lessonArea_);
  pnlNavigator->setObjectName(QStringLiteral("pnlNavigator"));
  pnlNavigator->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  QPalette silver = pnlNavigator->palette();
  silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  pnlNavigator->setPalette(silver);
  pnlNavigator->setAutoFillBackground(true);
  pnlNavigator->setGeometry(0, 550, 800, 50);

  imgLogo = new QLabel(pnlNavigator);
  imgLogo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lblTitulo = new TTypingLabel(pnlNavigator);
  lblTitulo->setAlignment(Qt::AlignCenter);
  lblTitulo->setWordWrap(true);
  QPalette maroon = lblTitulo->palette();
  maroon.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
  lblTitulo->setPalette(maroon);

  TNavButton** buttons[7] = {&btAudio, &btTexto, &btGlosario, &btInicio, &btAnterior, &btSiguiente, &btSalir};
  const char* hints[7] = {"Voz", "Texto", "Glosario", "Inicio", "Anterior", "Siguiente", "Salir"};
  for (int i = 0; i < 7; ++i) {
    *buttons[i] = new TNavButton(pnlNavigator);
    (*buttons[i])->setObjectName(QStringLiteral("bt%1").arg(QString::fromLatin1(hints[i])));
    (*buttons[i])->setToolTip(QString::fromUtf8(hints[i]));
    (*buttons[i])->setAccessibleName(QString::fromUtf8(hints[i]));
  }
  // Screen readers also name each button's key.
  const std::pair<TNavButton*, PlayerKey> keys[] = {
      {btAudio, PlayerKey::Voice},   {btTexto, PlayerKey::Text},         {btGlosario, PlayerKey::Glossary},
      {btInicio, PlayerKey::Start},  {btAnterior, PlayerKey::Previous}, {btSiguiente, PlayerKey::Next},
      {btSalir, PlayerKey::Exit}};
  for (const auto& [button, key] : keys) button->setAccessibleDescription(QStringLiteral("Tecla: ") + PlayerKeyName(key));
  pnlCurso->setAccessibleName(QStringLiteral("Escena"));
  pnlNavigator->setAccessibleName(QStringLiteral("Navegación"));
  btAudio->SetDisabledPicture(false);
  auto guarded = [this](void (TfrmLessonViewer::*handler)()) {
    return [this, handler] {
      try {
        (this->*handler)();
      } catch (const std::exception& e) {
        LogError(QString::fromUtf8(e.what()));
      }
    };
  };
  connect(btAudio, &QAbstractButton::clicked, this, guarded(&TfrmLessonViewer::btAudioClick));
  connect(btTexto, &QAbstractButton::clicked, this, guarded(&TfrmLessonViewer::btTextoClick));
  connect(btGlosario, &QAbstractButton::clicked, this, guarded(&TfrmLessonViewer::btGlosarioClick));
  connect(btInicio, &QAbstractButton::clicked, this, guarded(&TfrmLessonViewer::btInicioClick));
  connect(btAnterior, &QAbstractButton::clicked, this, guarded(&TfrmLessonViewer::btAnteriorClick));
  connect(btSiguiente, &QAbstractButton::clicked, this, guarded(&TfrmLessonViewer::btSiguienteClick));
  connect(btSalir, &QAbstractButton::clicked, this, guarded(&TfrmLessonViewer::btSalirClick));
  LayoutButtons(0);

  // The player's small pointer is application cursor number 1.
  SetApplicationCursor(1, SmallPointer());
  // Problems of the media system itself (no backend, a missing decoder) are
  // recorded at once and shown once the scene is complete.
  SetMediaProblemHandler([this](const QString& message) {
    LogError(message);
    pendingMediaProblems_ << message;
  });
  ShowGlossaryEntry = DefaultGlossaryEntryWindow;
  ShowGlossarySearch = DefaultGlossarySearchWindow;
  if (KeyboardRouteEnabled()) keyboardRoute_ = std::make_unique<TKeyboardRoute>(*this);
}

TfrmLessonViewer::~TfrmLessonViewer() {
  SetMediaProblemHandler({});
  qApp->removeEventFilter(this);
  if (!closing_) ClearScene();
  if (CursorClipped) Pointer().Release();
}

void TfrmLessonViewer::SetLesson(designer::TLeccion& lesson, int startScene) {
  Leccion = &lesson;
  Escena = std::make_unique<designer::TEscena>(&lesson);
  SceneIndex = std::clamp(startScene, 0, std::max(lesson.SceneCount() - 1, 0));
  if (auto* scene = lesson.GetScene(SceneIndex)) Escena->Assign(*scene);
  if (Escena->Interactivity) Escena->Interactivity->Viewer = this;
}

QSize TfrmLessonViewer::LessonSize() const {
  return Leccion && Leccion->ScreenMode == 1 ? QSize(1024, 768) : QSize(800, 600);
}

void TfrmLessonViewer::LayoutButtons(int mode) {
  const LayoutRow& row = kLayouts[mode];
  lessonArea_->resize(row.window);
  pnlCurso->setGeometry(row.curso);
  pnlNavigator->setGeometry(row.navigator);
  imgLogo->setGeometry(0, 0, row.logoWidth, row.navigator.height());
  lblTitulo->setGeometry(row.title);
  QFont f(QStringLiteral("Tahoma"));
  f.setBold(true);
  f.setPixelSize(qRound(row.titleSize * 96.0 / 72.0));
  lblTitulo->setFont(f);
  TNavButton* buttons[7] = {btAudio, btTexto, btGlosario, btInicio, btAnterior, btSiguiente, btSalir};
  for (int i = 0; i < 7; ++i) {
    buttons[i]->setGeometry(row.lefts[i], row.buttonTop, row.buttonWidth, row.buttonHeight);
    // In the large layout only the normal pictures change; the disabled look
    // stays the small one.
    const QString name = QString::fromLatin1(kButtonNames[i]);
    buttons[i]->SetPictures(ButtonPicture(name, 0, mode == 1), ButtonPicture(name, 1, false));
  }
}

void TfrmLessonViewer::PrepareLayout() {
  const QSize screen = Display().CurrentSize();
  initialScreenWidth_ = screen.width();
  initialScreenHeight_ = screen.height();
  TempFiles.clear();
  TextVisible = true;
  VoiceEnabled = true;
  btAudio->SetAlternate(false);
  btTexto->SetAlternate(false);
  move(0, 0);
  const int mode = Leccion ? Leccion->ScreenMode : 0;
  if (mode == 0 || mode == 1) LayoutButtons(mode);
  resize(lessonArea_->size());
  if (Leccion && Leccion->Logo && !Leccion->Logo->Empty())
    imgLogo->setPixmap(QPixmap::fromImage(BitmapToImage(Leccion->Logo->Image)));
  else if (lessonArea_->width() == 800 || lessonArea_->width() == 1024)
    imgLogo->setPixmap(BuiltInLogo(lessonArea_->width() == 1024));
}

void TfrmLessonViewer::ApplyGeometry() {
  // The whole screen; the lesson area at its top-left corner when the screen
  // has the lesson's size, scaled to fit, larger or smaller (display mode
  // Scale), or centred on black otherwise.
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect full = screen ? screen->geometry() : QRect(QPoint(0, 0), lessonArea_->size());
  const QSize area = lessonArea_->size();
  const double scale = CurrentDisplayMode() == DisplayMode::Scale ? FitScale(area, full.size()) : 1.0;
  if (scale != 1.0) {
    setGeometry(full);
    if (!stage_) stage_ = new TScaledStage(lessonArea_, scale, this);
    stage_->setGeometry(rect());
    stage_->show();
    lessonArea_->show();
    stage_->setFocus();
    scale_ = scale;
    origin_ = full.topLeft() + stage_->mapTo(this, stage_->mapFromScene(QPointF(0, 0)));
    return;
  }
  QPoint offset(0, 0);
  QRect window = full;
  if (full.size() == area) {
    window = full;
  } else if (full.width() >= area.width() && full.height() >= area.height()) {
    offset = QPoint((full.width() - area.width()) / 2, (full.height() - area.height()) / 2);
  } else {
    // A screen smaller than the lesson: the window keeps the lesson's size.
    window = QRect(full.topLeft(), area);
  }
  setGeometry(window);
  lessonArea_->move(offset);
  origin_ = window.topLeft() + offset;
}

void TfrmLessonViewer::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (shown_) return;
  shown_ = true;
  const QSize screen = Display().CurrentSize();
  initialScreenWidth_ = screen.width();
  initialScreenHeight_ = screen.height();
  const int mode = Leccion ? Leccion->ScreenMode : 0;
  if (CurrentDisplayMode() == DisplayMode::Switch) {
    if (mode == 0 && screen != QSize(800, 600)) Display().SetResolution(800, 600);
    if (mode == 1 && screen != QSize(1024, 768)) Display().SetResolution(1024, 768);
  }
  ApplyGeometry();
  qApp->installEventFilter(this);
  Post(WM_LV_SHOWSCENE);
  lblTitulo->Type(Leccion ? AnsiToQ(Leccion->Title) : QString());
  btGlosario->setEnabled(Leccion && Leccion->Glossary.Count() >= 1);
  Json f = Json::MakeObject();
  f.Set("title", Json::Ansi(Leccion ? Leccion->Title : AnsiString()));
  f.Set("scenes", Leccion ? Leccion->SceneCount() : 0);
  f.Set("screenMode", Leccion ? int(Leccion->ScreenMode) : 0);
  Json origin = Json::MakeArray();
  origin.Push(origin_.x());
  origin.Push(origin_.y());
  f.Set("origin", origin);
  Json size = Json::MakeArray();
  size.Push(width());
  size.Push(height());
  f.Set("size", size);
  f.Set("scale", scale_);
  EventLog::Write("lesson", f);
}

void TfrmLessonViewer::Post(int message, int wParam, int lParam) {
  QCoreApplication::postEvent(this, new TViewerEvent(message, wParam, lParam));
}

bool TfrmLessonViewer::event(QEvent* e) {
  // Every message of the window is handled inside a catch-all: an error is
  // recorded and the window goes on with the next message.
  try {
    if (IsViewerEvent(e)) {
      HandleMessage(*static_cast<TViewerEvent*>(e));
      return true;
    }
    return QDialog::event(e);
  } catch (const std::exception& ex) {
    LogError(QString::fromUtf8(ex.what()));
  } catch (...) {
    LogError(QStringLiteral("Error desconocido"));
  }
  return true;
}

void TfrmLessonViewer::HandleMessage(const TViewerEvent& m) {
  if (closing_) return;
  switch (m.message) {
    case WM_LV_SHOWSCENE:
      ShowScene();
      break;
    case WM_LV_STARTMEDIA:
      StartSceneMedia();
      break;
    case WM_LV_NEXTSCENE:
      btSiguienteClick();
      break;
    case WM_LV_CORRECT: {
      StopTimer(fWaitTimer);
      StopTimer(fInteractivityErrorTimer);
      Json f = Json::MakeObject();
      f.Set("index", SceneIndex);
      if (keyboardRoute_ && keyboardRoute_->ActedLast()) f.Set("input", "keyboard");
      EventLog::Write("correct", f);
      if (solutionPending_) AfterSolution();
      if (auto* o = PlayerObserver()) o->Correct(SceneIndex);
      AdvanceAfterSuccess();
      break;
    }
    case WM_LV_LIMITREACHED:
      StopTimer(fWaitTimer);
      StopTimer(fInteractivityErrorTimer);
      ShowLimitMessage(m.lParam == 1);
      break;
    case WM_LV_CLOSEMESSAGE:
      CloseMessage();
      break;
    case WM_LV_INCORRECT:
      StopTimer(fErrorMessageTimer);
      FreeMessagePanel();
      RepaintNavigator();
      LimitMessageShown = false;
      ShowIncorrectNotice();
      break;
    default:
      break;  // WM_LV_RESERVED: nothing
  }
}

void TfrmLessonViewer::ShowScene() {
  if (!Leccion || !Escena) return;
  inSetup_ = true;
  pnlCurso->setUpdatesEnabled(false);
  pnlCurso->unsetCursor();
  Pointer().SetHidden(false);
  auto* interactivity = Escena->Interactivity.get();
  if (interactivity) interactivity->Viewer = this;
  CursorSlotCounter = 0;

  const int order = Escena->InteractivityOrder;
  const int count = Escena->PlacementCount();
  bool built = false;
  for (int i = 0; i < count; ++i) {
    if (i == order && !built) {
      CreateInteractivityControls();
      built = true;
    }
    // A placement that cannot be built is left out; the rest of the scene
    // is still built and the learner can go on.
    try {
      BuildPlacement(*Escena->Placements[static_cast<std::size_t>(i)], i);
    } catch (const std::exception& e) {
      LogError(QString::fromUtf8(e.what()));
    }
  }
  btInicio->setEnabled(Leccion->SceneCount() >= 2 && SceneIndex > 0);
  btAnterior->setEnabled(SceneIndex >= 1);
  btSiguiente->setEnabled(SceneIndex < Leccion->SceneCount() - 1);
  // −1 builds the controls above every placement, and so does an order that
  // names no placement.
  if (!built) CreateInteractivityControls();
  FinishSceneSetup();
  WrongAttempts = 0;
  LimitMessageShown = false;
  if (interactivity && interactivity->Kind() != kNoInteractivity && Escena->TimeLimit > 0) {
    const auto ms = TimeToMilliseconds(Escena->TimeLimit);
    if (ms > 0) StartTimer(fInteractivityErrorTimer, static_cast<int>(std::min<std::int64_t>(ms, INT32_MAX)),
                           [this] { fInteractivityErrorTimerOnTimer(); });
  }
  raise();
  lastButtons_ = ButtonsJson().Dump();
  inSetup_ = false;
  Json f = Json::MakeObject();
  f.Set("index", SceneIndex);
  f.Set("interactivity", interactivity ? Json(interactivity->ClassName()) : Json());
  f.Set("buttons", ButtonsJson());
  EventLog::Write("scene", f);
  if (auto* o = PlayerObserver())
    o->SceneShown(SceneIndex, Leccion->SceneCount(), interactivity && interactivity->Kind() != kNoInteractivity);
  Post(WM_LV_STARTMEDIA);
}

void TfrmLessonViewer::FinishSceneSetup() {
  auto* interactivity = Escena->Interactivity.get();
  const int kind = KindOf(Escena.get());
  auto pointAtButton = [this] {
    if (btSiguiente->isEnabled())
      PointAtNextButton();
    else
      PointAtExitButton();
  };
  auto control = [this](int i) { return static_cast<QWidget*>(GetInteractivityControl(i)); };
  switch (kind) {
    case -1:
      pointAtButton();
      break;
    case kNoInteractivity: {
      auto* no = static_cast<TNoInteractivity*>(interactivity);
      if (!no->AutoAdvance) {
        pointAtButton();
      } else if (Escena->TimeLimit > 0) {
        const auto ms = TimeToMilliseconds(Escena->TimeLimit);
        StartTimer(fWaitTimer, static_cast<int>(std::clamp<std::int64_t>(ms, 0, INT32_MAX)),
                   [this] { fWaitTimerOnTimer(); });
        btSiguiente->setEnabled(no->NextEnabledWhileWaiting);
      }
      break;
    }
    case kControlInteractivity:
    case kTextWriteInteractivity:
    case kQuestionsInteractivity:
      btSiguiente->setEnabled(false);
      break;
    case kClicInteractivity:
      btSiguiente->setEnabled(false);
      if (auto* box = control(0)) box->raise();
      break;
    case kTwoClicInteractivity:
      btSiguiente->setEnabled(false);
      if (auto* second = control(1)) second->raise();
      if (auto* first = control(0)) first->raise();
      break;
    case kListInteractivity:
    case kTextEditorInteractivity:
    case kNumEditorInteractivity:
      if (auto* editor = control(0)) editor->setFocus();
      btSiguiente->setEnabled(false);
      break;
    case kMultiEditorInteractivity:
      if (!static_cast<TMultiEditorInteractivity*>(interactivity)->Editors.empty()) btSiguiente->setEnabled(false);
      break;
    default:
      btSiguiente->setEnabled(interactivity->NextEnabled());
      break;
  }
  if (kindView_) kindView_->FinishSetup();
}

void TfrmLessonViewer::CreateInteractivityControls() {
  auto* interactivity = Escena->Interactivity.get();
  if (!interactivity) return;
  const int kind = interactivity->Kind();
  if (kind == kKeyPressInteractivity || kind == kDragAndDropVideoInteractivity) {
    interactivity->OnCorrect = [this](TInteractivity&) { PostCorrect(); };
    interactivity->OnIncorrect = [this](TInteractivity&) { RegisterWrongAttempt(); };
  }
  kindView_ = CreateKindView(*this, *interactivity);
  if (!kindView_) return;
  std::vector<QWidget*> indexed;
  kindView_->CreateControls(pnlCurso, indexed);
  for (QWidget* w : indexed) interactivityControls_.emplace_back(w);
}

void* TfrmLessonViewer::GetInteractivityControl(int index) {
  if (index < 0 || index >= static_cast<int>(interactivityControls_.size())) return nullptr;
  return interactivityControls_[static_cast<std::size_t>(index)].data();
}

void TfrmLessonViewer::StartTimer(std::unique_ptr<IOneShot>& timer, int ms, std::function<void()> fire) {
  // A running timer keeps running unchanged.
  if (timer) return;
  timer = Clock().StartOneShot(ms, std::move(fire));
}

void TfrmLessonViewer::fInteractivityErrorTimerOnTimer() {
  StopTimer(fInteractivityErrorTimer);
  auto* interactivity = Escena ? Escena->Interactivity.get() : nullptr;
  if (interactivity && interactivity->OnTimeOut) {
    interactivity->OnTimeOut(*interactivity);
    return;
  }
  PostLimitReached(true);
}

void TfrmLessonViewer::fErrorMessageTimerOnTimer() {
  StopTimer(fErrorMessageTimer);
  Post(WM_LV_CLOSEMESSAGE);
}

void TfrmLessonViewer::fWaitTimerOnTimer() {
  StopTimer(fWaitTimer);
  Post(WM_LV_CORRECT);
}

void TfrmLessonViewer::PostCorrect() { Post(WM_LV_CORRECT); }

void TfrmLessonViewer::PostLimitReached(bool isTime) { Post(WM_LV_LIMITREACHED, isTime ? 1 : 0, isTime ? 1 : 0); }

void TfrmLessonViewer::RegisterWrongAttempt() {
  ++WrongAttempts;
  Json f = Json::MakeObject();
  f.Set("index", SceneIndex);
  f.Set("attempts", WrongAttempts);
  if (keyboardRoute_ && keyboardRoute_->ActedLast()) f.Set("input", "keyboard");
  EventLog::Write("wrong", f);
  if (auto* o = PlayerObserver()) o->Wrong(SceneIndex);
  const int limit = Escena ? Escena->ErrorLimit : 0;
  if (limit <= 0 || WrongAttempts < limit) {
    Post(WM_LV_INCORRECT);
  } else {
    Post(WM_LV_LIMITREACHED, 0, 0);
    WrongAttempts = 0;
  }
}

void TfrmLessonViewer::ReportTaskDone() {
  if (Escena && !Escena->WaitForNext) Clock().Pause(1000);
  Post(WM_LV_CORRECT);
}

void TfrmLessonViewer::RestartTimeLimit() {
  StopTimer(fInteractivityErrorTimer);
  const auto ms = Escena ? TimeToMilliseconds(Escena->TimeLimit) : 0;
  StartTimer(fInteractivityErrorTimer, static_cast<int>(std::clamp<std::int64_t>(ms, 0, INT32_MAX)),
             [this] { fInteractivityErrorTimerOnTimer(); });
  WrongAttempts = 0;
}

void TfrmLessonViewer::AdvanceAfterSuccess() {
  if (!Leccion || SceneIndex >= Leccion->SceneCount() - 1) return;
  ReleaseCursorClip();
  btSiguiente->setEnabled(true);
  LogButtons();
  if (Escena->WaitForNext)
    PointAtNextButton();
  else
    Post(WM_LV_NEXTSCENE);
}

void TfrmLessonViewer::CloseMessage() {
  StopTimer(fErrorMessageTimer);
  const bool hadPanel = static_cast<bool>(MessagePanel);
  const bool wasLimit = hadPanel && !MessageIsNotice && messageIsLimit_;
  FreeMessagePanel();
  RepaintNavigator();
  LimitMessageShown = false;
  update();
  if (hadPanel) {
    Json f = Json::MakeObject();
    f.Set("index", SceneIndex);
    EventLog::Write("message-closed", f);
  }
  auto* interactivity = Escena ? Escena->Interactivity.get() : nullptr;
  if (kindView_) kindView_->MessageClosed();
  if (interactivity) interactivity->MessageClosed();
  // Only a limit message leads to the solution, and only once: a second
  // close request for the same panel, the notice or the missing-entry
  // message of a glossary link change nothing more.
  if (!wasLimit || !interactivity) return;
  const bool result = kindView_ ? kindView_->ShowSolution() : interactivity->ShowSolution();
  Json f = Json::MakeObject();
  f.Set("index", SceneIndex);
  f.Set("result", result);
  EventLog::Write("solution", f);
  if (auto* o = PlayerObserver()) o->SolutionShown(SceneIndex);
  if (!result) return;
  // A demonstration that still plays offers Next (or Salir) when it ends.
  if (kindView_ && kindView_->SolutionRunning()) {
    solutionPending_ = true;
    return;
  }
  AfterSolution();
}

void TfrmLessonViewer::AfterSolution() {
  solutionPending_ = false;
  if (!Leccion) return;
  if (SceneIndex < Leccion->SceneCount() - 1) {
    btSiguiente->setEnabled(true);
    LogButtons();
    PointAtNextButton();
  } else {
    PointAtExitButton();
  }
}

void TfrmLessonViewer::GoToScene(int index) {
  if (!Leccion || index < 0 || index >= Leccion->SceneCount()) return;
  ClearScene();
  SceneIndex = index;
  Escena->Assign(*Leccion->GetScene(index));
  ShowScene();
}

void TfrmLessonViewer::btSiguienteClick() {
  if (SceneIndex < (Leccion ? Leccion->SceneCount() - 1 : 0)) GoToScene(SceneIndex + 1);
}

void TfrmLessonViewer::btAnteriorClick() {
  if (!Leccion || SceneIndex <= 0) return;
  int i = SceneIndex - 1;
  while (i > 0 && !Leccion->GetScene(i)->ReturnPoint) --i;
  GoToScene(i);
}

void TfrmLessonViewer::btInicioClick() { GoToScene(0); }

void TfrmLessonViewer::btSalirClick() { close(); }

void TfrmLessonViewer::btAudioClick() {
  VoiceEnabled = !VoiceEnabled;
  btAudio->SetAlternate(!VoiceEnabled);
  for (auto& mc : mediaControls_) {
    if (!mc.sound || !mc.object || !mc.player) continue;
    if (VoiceEnabled)
      mc.player->Play();
    else
      mc.player->Stop();
  }
}

void TfrmLessonViewer::btTextoClick() {
  TextVisible = !TextVisible;
  btTexto->SetAlternate(!TextVisible);
  if (!Escena) return;
  for (auto& p : Escena->Placements) {
    if (p->Resource && p->Resource->TypeCode() == designer::rtTextoSonido && p->Control)
      static_cast<QWidget*>(p->Control)->setVisible(TextVisible);
  }
}

void TfrmLessonViewer::btGlosarioClick() {
  if (!Leccion || !ShowGlossarySearch) return;
  Json f = Json::MakeObject();
  f.Set("term", Json());
  EventLog::Write("glossary", f);
  ShowGlossarySearch(*this);
}

QPoint TfrmLessonViewer::ToScreen(QPoint coursePoint) const {
  return stage_ ? ScaledToScreen(origin_, scale_, coursePoint) : coursePoint + origin_;
}

QRect TfrmLessonViewer::ToScreenRect(const QRect& courseRect) const {
  return stage_ ? ScaledToScreen(origin_, scale_, courseRect) : courseRect.translated(origin_);
}

bool TfrmLessonViewer::InLessonArea(const QWidget* w) const {
  return w && lessonArea_ && (w == lessonArea_ || lessonArea_->isAncestorOf(w));
}

void TfrmLessonViewer::PointAtButton(const QWidget* button) {
  // The middle of a navigation button, as the window lies on the screen.
  MovePointerTo(button->x() + 28, pnlNavigator->y() + 28);
}

void TfrmLessonViewer::MovePointerTo(int x, int y) {
  Pointer().MoveTo(ToScreen(QPoint(x, y)));
  Json f = Json::MakeObject();
  f.Set("x", x);
  f.Set("y", y);
  EventLog::Write("pointer", f);
}

void TfrmLessonViewer::PointAtNextButton() { PointAtButton(btSiguiente); }

void TfrmLessonViewer::PointAtExitButton() { PointAtButton(btSalir); }

Json TfrmLessonViewer::ButtonsJson() const {
  Json b = Json::MakeObject();
  b.Set("start", btInicio->isEnabled());
  b.Set("previous", btAnterior->isEnabled());
  b.Set("next", btSiguiente->isEnabled());
  b.Set("exit", btSalir->isEnabled());
  b.Set("glossary", btGlosario->isEnabled());
  return b;
}

void TfrmLessonViewer::LogButtons() {
  const std::string now = ButtonsJson().Dump();
  if (now == lastButtons_) return;
  lastButtons_ = now;
  if (inSetup_) return;
  Json f = Json::MakeObject();
  f.Set("buttons", ButtonsJson());
  EventLog::Write("buttons", f);
}

bool TfrmLessonViewer::eventFilter(QObject* watched, QEvent* e) {
  const auto type = e->type();
  // A real button press hands the verdicts back to the pointer.
  if (type == QEvent::MouseButtonPress && keyboardRoute_ && e->spontaneous()) keyboardRoute_->PointerUsed();
  if (type != QEvent::KeyPress && type != QEvent::Wheel) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || (w != this && !isAncestorOf(w) && !InLessonArea(w)) || !isVisible()) return false;
  // Shown scaled, a key reaches the stage first and then the control inside
  // the lesson area that has the focus: the window sees it there.
  if (stage_ && type == QEvent::KeyPress && (w == stage_ || w == stage_->viewport())) {
    keySeen_ = nullptr;  // always the first receiver: a new key
    keyReceiver_ = nullptr;
    // The stage's scene would spend Tab on moving the focus between its
    // widgets: the keyboard route takes it here.
    auto* ke = static_cast<QKeyEvent*>(e);
    if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) && !MessagePanel && keyboardRoute_ &&
        keyboardRoute_->Key(*ke))
      return true;
    return false;
  }
  try {
    if (type == QEvent::Wheel) {
      // A wheel turn is a key-down of the down arrow (towards the learner)
      // or the up arrow.
      auto* we = static_cast<QWheelEvent*>(e);
      const int delta = we->angleDelta().y();
      if (delta == 0) return true;
      std::uint16_t key = delta < 0 ? 40 : 38;
      const Qt::KeyboardModifiers mods = we->modifiers();
      if (FormKeyDown(key, ShiftStateOf(mods)) || key == 0) return true;
      // Not taken by the window: the arrow reaches the focused control as a
      // real key would (a list moves its selection).
      QWidget* focus = QApplication::focusWidget();
      if (focus && isAncestorOf(focus)) {
        QKeyEvent down(QEvent::KeyPress, delta < 0 ? Qt::Key_Down : Qt::Key_Up, mods);
        QKeyEvent up(QEvent::KeyRelease, delta < 0 ? Qt::Key_Down : Qt::Key_Up, mods);
        deliveringWheelKey_ = true;
        QApplication::sendEvent(focus, &down);
        QApplication::sendEvent(focus, &up);
        deliveringWheelKey_ = false;
      }
      return true;
    }
    // The arrow that stands for a wheel turn was judged already.
    if (deliveringWheelKey_) return false;
    // An unconsumed key travels up from the focused control to the window;
    // the window sees it once, at the first receiver.
    if (e == keySeen_ && keyReceiver_ && w != keyReceiver_ &&
        (w->isAncestorOf(keyReceiver_) || (InLessonArea(keyReceiver_) && !InLessonArea(w)))) {
      keyReceiver_ = w;
      return false;
    }
    keySeen_ = e;
    keyReceiver_ = w;
    auto* ke = static_cast<QKeyEvent*>(e);
    std::uint16_t key = VirtualKeyOf(ke->key());
    const TShiftState shift = ShiftStateOf(ke->modifiers());
    if (!MessagePanel && PlayerKeyTaken(*ke, key, shift)) return true;
    // The keyboard route of the pointer kinds comes before the scene's keys.
    if (!MessagePanel && keyboardRoute_ && keyboardRoute_->Key(*ke)) return true;
    bool consumed = false;
    if (key != 0) consumed = FormKeyDown(key, shift) || key == 0;
    char ch = TypedCharOf(*ke);
    if (ch != 0 && FormKeyPress(ch)) consumed = true;
    // Tab, the arrows, Enter and Escape never move the focus or press a
    // button: they reach the focused control as ordinary keys (a control
    // that takes Tab as a key, a Flash movie, gets it), or nothing.
    if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) return !w->property("takesTab").toBool();
    if (consumed) return true;
    if (w == this) return true;
  } catch (const std::exception& ex) {
    LogError(QString::fromUtf8(ex.what()));
    return true;
  }
  return false;
}

void TfrmLessonViewer::keyPressEvent(QKeyEvent* e) { e->accept(); }

bool TfrmLessonViewer::PlayerKeyTaken(const QKeyEvent& e, std::uint16_t key, TShiftState shift) {
  const PlayerKey k = PlayerKeyOf(e);
  if (k == PlayerKey::None) return false;
  // A key scene that asks for this very key gets it.
  if (auto* asked = Escena ? dynamic_cast<TKeyPressInteractivity*>(Escena->Interactivity.get()) : nullptr;
      asked && asked->Key == key && asked->Shift == shift)
    return false;
  TNavButton* button = nullptr;
  switch (k) {
    case PlayerKey::Next: button = btSiguiente; break;
    case PlayerKey::Previous: button = btAnterior; break;
    case PlayerKey::Start: button = btInicio; break;
    case PlayerKey::Glossary: button = btGlosario; break;
    case PlayerKey::Voice: button = btAudio; break;
    case PlayerKey::Text: button = btTexto; break;
    case PlayerKey::Exit: button = btSalir; break;
    case PlayerKey::KeysHelp:
    case PlayerKey::None: break;
  }
  Json f = Json::MakeObject();
  f.Set("index", SceneIndex);
  f.Set("key", PlayerKeyName(k).toStdString());
  if (button) {
    const bool acts = button->isEnabled() && button->isVisible();
    f.Set("button", button->toolTip().toStdString());
    f.Set("done", acts);
    EventLog::Write("player-key", f);
    if (acts) button->click();
  } else {
    EventLog::Write("player-key", f);
    ShowMessagePanel(PlayerKeysHelpHtml());
  }
  return true;
}

bool TfrmLessonViewer::FormKeyDown(std::uint16_t& key, TShiftState shift) {
  if (MessagePanel) {
    StopTimer(fErrorMessageTimer);
    Post(WM_LV_CLOSEMESSAGE);
    key = 0;
    return true;
  }
  if (kindView_ && kindView_->KeyDown(key, shift)) return true;
  if (key == 0) return true;
  auto* interactivity = Escena ? Escena->Interactivity.get() : nullptr;
  if (interactivity) {
    interactivity->KeyDown(key, shift);
    if (key == 0) return true;
  }
  return false;
}

bool TfrmLessonViewer::FormKeyPress(char& key) {
  if (MessagePanel) {
    if (MessageIsNotice) {
      FreeMessagePanel();
      RepaintNavigator();
      LimitMessageShown = false;
      update();
      Json f = Json::MakeObject();
      f.Set("index", SceneIndex);
      EventLog::Write("message-closed", f);
    } else {
      StopTimer(fErrorMessageTimer);
    }
    key = 0;
    return true;
  }
  if (kindView_ && kindView_->KeyPress(key)) return true;
  if (key == 0) return true;
  auto* interactivity = Escena ? Escena->Interactivity.get() : nullptr;
  if (interactivity) {
    interactivity->KeyPress(key);
    if (key == 0) return true;
  }
  return false;
}

void TfrmLessonViewer::reject() {
  // Closing asks the exit button: the window closes only while it is enabled.
  if (!btSalir->isEnabled()) return;
  if (!closing_) {
    closing_ = true;
    const QSize now = Display().CurrentSize();
    if (now != QSize(initialScreenWidth_, initialScreenHeight_))
      Display().SetResolution(initialScreenWidth_, initialScreenHeight_);
    ClearScene();
    Json f = Json::MakeObject();
    f.Set("index", SceneIndex);
    EventLog::Write("close", f);
    if (auto* o = PlayerObserver()) o->Closed(SceneIndex);
    qApp->removeEventFilter(this);
  }
  QDialog::reject();
}

void TfrmLessonViewer::closeEvent(QCloseEvent* e) {
  if (!btSalir->isEnabled()) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void TfrmLessonViewer::paintEvent(QPaintEvent* e) {
  // A paint ends any drawing freeze left by a scene change.
  if (!pnlCurso->updatesEnabled()) pnlCurso->setUpdatesEnabled(true);
  QDialog::paintEvent(e);
}

void TfrmLessonViewer::RepaintNavigator() { pnlNavigator->update(); }

void TfrmLessonViewer::LogError(const QString& text) {
  Json f = Json::MakeObject();
  f.Set("text", EventLog::Text(text));
  EventLog::Write("error", f);
}

}  // namespace zodi

// SPDX-License-Identifier: GPL-3.0-or-later
// What the lesson player lays over a scene to talk to the learner: the large
// message panel with its dimmed surroundings, the small wrong-action notice,
// the animated highlight frame with its caption, and the confinement of the
// pointer while a solution is shown.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <cmath>

#include "lesson/LessonDocument.h"
#include "minihtml/HtmlLabel.h"
#include "platform/Clock.h"
#include "platform/Pointer.h"
#include "player/EventLog.h"
#include "player/PlayerObserver.h"
#include "player/LessonViewer.h"

#include <QAccessible>
#include "qtglue/QtAnsi.h"
#include "qtglue/QtBitmap.h"
#include "qtglue/QtColor.h"
#include "texturepanel/TexturePanel.h"

namespace zodi {

namespace {

constexpr TColor kRed = 0x0000FF;
constexpr TColor kWhite = 0xFFFFFF;

const char* const kTimeLimitText = "         Se ha excedido el tiempo disponible para completar la tarea";
const char* const kAttemptLimitText = "      Se han excedido los intentos disponibles para completar la tarea";
const char* const kNoticeHtml = "<font name=\"Tahoma\" size=\"16\" color=\"#FFFFFF\"> ACCIÓN INCORRECTA</font>";

// Ends a drawing freeze of a widget when it goes out of scope, also when an
// error interrupts the work.
class DrawingFreeze {
 public:
  explicit DrawingFreeze(QWidget* w) : w_(w) { w_->setUpdatesEnabled(false); }
  ~DrawingFreeze() {
    if (w_) w_->setUpdatesEnabled(true);
  }

 private:
  QPointer<QWidget> w_;
};

// A texture panel with the blend texture: `colour` over what lies below, at
// `alpha` of 255.
TEZTexturePanel* BlendPanel(QWidget* parent, TColor colour, std::uint8_t alpha, const QRect& bounds) {
  auto* panel = new TEZTexturePanel(parent);
  panel->hide();
  panel->SetBevelInner(TBevelCut::bvNone);
  panel->SetBevelOuter(TBevelCut::bvNone);
  panel->Settings().SetShadeShow(true);
  panel->Settings().HoldChanges = true;
  panel->Settings().SetAlphaBlendColor(colour);
  panel->Settings().SetAlphaBlend(alpha);
  panel->Settings().SetTextureType(TTextureType::ttBlend);
  panel->setGeometry(bounds);
  return panel;
}

// Rounds to the nearest integer, halves to the even neighbour.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

QString ColourName(std::uint32_t c) { return ToQColor(c & 0xFFFFFFu).name().toUpper(); }

}  // namespace

void TfrmLessonViewer::FreeMessagePanel() {
  for (auto& d : dimming_) delete d.data();
  dimming_.clear();
  delete MessagePanel.data();
  MessagePanel = nullptr;
  messageIsLimit_ = false;
}

QLabel* TfrmLessonViewer::MessageLabel() const {
  return MessagePanel ? MessagePanel->findChild<TQzHtmlLabel2*>() : nullptr;
}

std::vector<QWidget*> TfrmLessonViewer::DimmingPanels() const {
  std::vector<QWidget*> out;
  for (const auto& d : dimming_)
    if (d) out.push_back(d);
  return out;
}

namespace {

// Labels marked as alerts are alert messages to assistive technology.
QAccessibleInterface* AlertFactory(const QString& className, QObject* object) {
  Q_UNUSED(className);
  auto* w = qobject_cast<QWidget*>(object);
  if (!w || !w->property("accessibleAlert").toBool()) return nullptr;
  return new QAccessibleWidget(w, QAccessible::AlertMessage);
}

// Marks a label as an alert message before anything asks for its
// accessible interface (its text being set already may).
TQzHtmlLabel2* NewAlertLabel(QWidget* parent) {
  static const bool factory = (QAccessible::installFactory(AlertFactory), true);
  Q_UNUSED(factory);
  auto* label = new TQzHtmlLabel2(parent);
  label->setProperty("accessibleAlert", true);
  return label;
}

}  // namespace

void TfrmLessonViewer::AnnounceAlert(QWidget* label) {
  // The message is an alert: a screen reader reads it out when it shows.
  QAccessibleEvent alert(label, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

void TfrmLessonViewer::ShowMessagePanel(const QString& text) {
  DrawingFreeze freeze(pnlCurso);
  StopTimer(fErrorMessageTimer);
  FreeMessagePanel();
  RepaintNavigator();

  auto* panel = BlendPanel(pnlCurso, kRed, 200, QRect(50, 250, 700, 50));
  panel->OnClick = [this](TEZTexturePanel*) { ErrorMessageClick(); };
  auto* label = NewAlertLabel(panel);
  label->SetTransparent(true);
  label->resize(panel->width() - 10, 10);
  label->setWordWrap(true);
  label->SetAutoHeight(true);
  label->SetHtml(QStringLiteral("<font name=\"Tahoma\" size=\"16\" color=\"#FFFFFF\">") + text +
                 QStringLiteral("</font>"));
  label->PaintNow();
  connect(label, &TQzHtmlLabel2::clicked, this, [this] { ErrorMessageClick(); });
  if (panel->height() < label->height() + 20) {
    panel->resize(panel->width(), label->height() + 20);
    panel->move(panel->x(), (pnlCurso->height() - panel->height()) / 2);
  }
  label->move(0, (panel->height() - label->height()) / 2);

  // The dimmed frame around the panel covers the whole lesson area, the
  // navigation bar included.
  const QSize screen = LessonSize();
  const QRect p = panel->geometry();
  struct Dim {
    QWidget* parent;
    QRect bounds;
  };
  const Dim dims[4] = {
      {lessonArea_, QRect(0, 0, screen.width(), p.top())},
      {lessonArea_, QRect(0, p.top() + p.height(), screen.width(), screen.height() - p.top() - p.height())},
      {pnlCurso, QRect(0, p.top(), p.left(), p.height())},
      {lessonArea_, QRect(p.left() + p.width(), p.top(), screen.width() - p.left() - p.width(), p.height())},
  };
  for (const Dim& d : dims) {
    auto* dim = BlendPanel(d.parent, kWhite, 50, d.bounds);
    dim->OnClick = [this](TEZTexturePanel*) { ErrorMessageClick(); };
    dim->show();
    dimming_.emplace_back(dim);
  }
  panel->show();
  panel->raise();
  MessagePanel = panel;
  MessageIsNotice = false;
  AnnounceAlert(label);
  StartTimer(fErrorMessageTimer, 30000, [this] { fErrorMessageTimerOnTimer(); });
  Json f = Json::MakeObject();
  f.Set("index", SceneIndex);
  f.Set("text", EventLog::Text(text));
  f.Set("rect", EventLog::Rect(panel->geometry()));
  EventLog::Write("message", f);
}

void TfrmLessonViewer::ShowLimitMessage(bool isTime) {
  StopTimer(fWaitTimer);
  StopTimer(fInteractivityErrorTimer);
  if (LimitMessageShown) return;
  LimitMessageShown = true;
  Json f = Json::MakeObject();
  f.Set("index", SceneIndex);
  f.Set("kind", isTime ? "time" : "attempts");
  EventLog::Write("limit", f);
  if (auto* o = PlayerObserver()) o->LimitReached(SceneIndex, isTime);
  ShowMessagePanel(QString::fromUtf8(isTime ? kTimeLimitText : kAttemptLimitText));
  messageIsLimit_ = true;
}

void TfrmLessonViewer::ShowIncorrectNotice() {
  DrawingFreeze freeze(pnlCurso);
  StopTimer(fErrorMessageTimer);
  FreeMessagePanel();
  RepaintNavigator();

  const QSize screen = LessonSize();
  const int n = Leccion && Leccion->ScreenMode == 1 ? 64 : 50;
  QPoint at(0, 0);
  switch (Escena ? Escena->MessageCorner : 0) {
    case 0: at = QPoint(0, screen.height() - n - 26); break;
    case 1: at = QPoint(screen.width() - 240, screen.height() - n - 26); break;
    case 2: at = QPoint(0, 0); break;
    case 3: at = QPoint(screen.width() - 240, 0); break;
    default: break;
  }
  auto* panel = BlendPanel(pnlCurso, kRed, 200, QRect(at, QSize(240, 26)));
  auto* label = NewAlertLabel(panel);
  label->SetTransparent(true);
  label->resize(230, 10);
  label->setWordWrap(true);
  label->SetAutoHeight(true);
  label->SetHtml(QString::fromUtf8(kNoticeHtml));
  label->PaintNow();
  label->move(0, (26 - label->height()) / 2);
  // Clicks on the notice go through to what lies below.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  panel->show();
  panel->raise();
  MessagePanel = panel;
  RepaintNavigator();
  MessageIsNotice = true;
  AnnounceAlert(label);
  StartTimer(fErrorMessageTimer, 2000, [this] { fErrorMessageTimerOnTimer(); });
  Json f = Json::MakeObject();
  f.Set("index", SceneIndex);
  f.Set("rect", EventLog::Rect(panel->geometry()));
  EventLog::Write("notice", f);
}

void TfrmLessonViewer::ErrorMessageClick() {
  StopTimer(fErrorMessageTimer);
  Post(WM_LV_CLOSEMESSAGE);
}

std::vector<QFrame*> TfrmLessonViewer::FrameBars() const {
  std::vector<QFrame*> out;
  for (const auto& b : frameBars_)
    if (b) out.push_back(b);
  return out;
}

void TfrmLessonViewer::RemoveHighlightFrame() {
  delete frameCaption_.data();
  frameCaption_ = nullptr;
  for (auto& b : frameBars_) {
    delete b.data();
    b = nullptr;
  }
}

void TfrmLessonViewer::ShowHighlightFrame(const TBox& rect, std::uint32_t colour, const AnsiString& caption) {
  RemoveHighlightFrame();
  const QSize screen = LessonSize();
  const int n = Leccion && Leccion->ScreenMode == 1 ? 64 : 50;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(colour & 0xFFFFFFu));
  const QRect starts[4] = {QRect(0, 0, screen.width(), 3), QRect(0, 547, screen.width(), 3),
                           QRect(0, 0, 3, screen.height() - n), QRect(797, 0, 3, screen.height() - n)};
  for (int i = 0; i < 4; ++i) {
    auto* bar = new QFrame(lessonArea_);
    bar->setFrameStyle(QFrame::NoFrame);
    bar->setPalette(pal);
    bar->setAutoFillBackground(true);
    bar->setGeometry(starts[i]);
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar->show();
    frameBars_[i] = bar;
  }
  QPointer<QFrame> top = frameBars_[0], bottom = frameBars_[1], left = frameBars_[2], right = frameBars_[3];
  for (int i = 1; i <= 20; ++i) {
    if (!top || !bottom || !left || !right) return;  // the scene changed meanwhile
    {
      DrawingFreeze freeze(lessonArea_);
      top->move(top->x(), RoundEven(i * (rect.Top - 3) / 20.0));
      bottom->move(bottom->x(), 547 - RoundEven(i * (547.0 - rect.Bottom) / 20.0));
      left->move(RoundEven(i * (rect.Left - 3) / 20.0), left->y());
      right->move(797 - RoundEven(i * (797.0 - rect.Right) / 20.0), right->y());
      const int w = right->x() - left->x() + 3;
      const int h = bottom->y() - top->y() + 3;
      top->setGeometry(left->x(), top->y(), std::max(w, 0), 3);
      bottom->setGeometry(left->x(), bottom->y(), std::max(w, 0), 3);
      left->setGeometry(left->x(), top->y(), 3, std::max(h, 0));
      right->setGeometry(right->x(), top->y(), 3, std::max(h, 0));
    }
    QCoreApplication::processEvents();
    Clock().Pause(10);
  }
  if (!top || !bottom || !left || !right) return;
  if (!caption.empty()) {
    auto* label = new QLabel(lessonArea_);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(qRound(7 * 96.0 / 72.0));
    label->setFont(f);
    QPalette cp = label->palette();
    cp.setColor(QPalette::Window, Qt::white);
    cp.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(cp);
    label->setAutoFillBackground(true);
    const QString text = AnsiToQ(caption);
    label->setText(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setContentsMargins(1, 1, 1, 1);
    const QFontMetrics fm(f);
    const int cw = fm.horizontalAdvance(text) + 2;
    const int ch = fm.height() + 2;
    int ctop = bottom->y() + bottom->height();
    int cleft = bottom->x() + bottom->width() / 2 - cw / 2;
    if (cleft < 2) cleft = 2;
    if (ch + ctop > 546) ctop = top->y() - ch - 2;
    if (cw + cleft > 796) cleft = 796 - cw;
    label->setGeometry(cleft, ctop, cw, ch);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->show();
    frameCaption_ = label;
  }
  Json f = Json::MakeObject();
  f.Set("index", SceneIndex);
  f.Set("rect", EventLog::Rect(rect.Left, rect.Top, rect.Right, rect.Bottom));
  f.Set("colour", EventLog::Text(ColourName(colour)));
  f.Set("caption", caption.empty() ? Json() : Json::Ansi(caption));
  EventLog::Write("frame", f);
}

void TfrmLessonViewer::ClipCursorToRect(const TBox& rect) {
  if (CursorClipped) ReleaseCursorClip();
  // Right and bottom are outside the rectangle, as with every box.
  const QRect r = ToScreenRect(QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1)));
  Pointer().Confine(r);
  CursorClipped = true;
  Json f = Json::MakeObject();
  f.Set("rect", EventLog::Rect(rect.Left, rect.Top, rect.Right, rect.Bottom));
  EventLog::Write("confine", f);
}

void TfrmLessonViewer::ReleaseCursorClip() {
  if (!CursorClipped) return;
  Pointer().Release();
  CursorClipped = false;
  Json f = Json::MakeObject();
  f.Set("rect", Json());
  EventLog::Write("confine", f);
}

}  // namespace zodi

// SPDX-License-Identifier: GPL-3.0-or-later
#include "interactivity/ui/QuestionsPanel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <algorithm>
#include <climits>
#include <cmath>

#include "interactivity/Questions.h"
#include "platform/Fonts.h"
#include "qtglue/QtAnsi.h"
#include "qtglue/QtPalette.h"

namespace zodi {

namespace {

constexpr int kAnswerDelayMs = 5000;
constexpr int kMaxButtonWidth = 600;
constexpr int kVisibleInnerHeight = 430;  // taller than this: the scroll bar shows

const QColor kNavy(0, 0, 128);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

// The height a text needs when word-wrapped in `width` pixels.
int WrappedHeight(const QFont& font, int width, const QString& text) {
  if (text.isEmpty()) return 0;
  return QFontMetrics(font)
      .boundingRect(QRect(0, 0, std::max(width, 1), INT_MAX / 4), Qt::TextWordWrap, text)
      .height();
}

// Suspends the drawing of a widget (when there is one) for a scope.
class UpdatesFrozen {
 public:
  explicit UpdatesFrozen(QWidget* w) : w_(w), was_(w && w->updatesEnabled()) {
    if (w_) w_->setUpdatesEnabled(false);
  }
  ~UpdatesFrozen() {
    if (w_ && was_) w_->setUpdatesEnabled(true);
  }

 private:
  QWidget* w_;
  bool was_;
};

}  // namespace

// ---- TAnswerButton

TAnswerButton::TAnswerButton(const QString& caption, QWidget* parent)
    : QPushButton(parent), caption_(caption) {
  QString shown = caption;
  shown.replace(QLatin1Char('&'), QLatin1String("&&"));
  setText(shown);
  setFocusPolicy(Qt::NoFocus);
}

void TAnswerButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QStyleOptionButton opt;
  initStyleOption(&opt);
  opt.text.clear();
  style()->drawControl(QStyle::CE_PushButton, &opt, &p, this);
  p.setFont(font());
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  p.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap, caption_);
}

// ---- TQuestionPanel

TQuestionPanel::TQuestionPanel(TQuestionsPanel& owner, QWidget* inner, const TInteractivityQuestion& question)
    : QWidget(inner), QuestionsPanel(&owner), Question(&question) {
  hide();
  setAutoFillBackground(false);  // white but transparent: nothing painted
  const int width = inner->width();
  int y = 10;

  QuestionLabel = new QLabel(this);
  QuestionLabel->setFont(MakePointFont(QStringLiteral("Arial"), 12, true));
  SetTextColour(QuestionLabel, kNavy);
  QuestionLabel->setWordWrap(true);
  QuestionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QuestionLabel->setTextFormat(Qt::PlainText);
  QuestionLabel->setText(AnsiToQ(question.QuestionText));
  const int labelWidth = std::max(width - 160, 1);
  const int labelHeight = WrappedHeight(QuestionLabel->font(), labelWidth, QuestionLabel->text()) + 10;
  QuestionLabel->setGeometry(10, 10, labelWidth, labelHeight);
  y = 10 + labelHeight;

  const QFont buttonFont = MakePointFont(QStringLiteral("Arial"), 10);
  const QFontMetrics fm(buttonFont);
  for (const auto& answer : question.Answers) {
    auto* button = new TAnswerButton(AnsiToQ(answer.Caption()), this);
    button->setFont(buttonFont);
    // An answer without a leading digit cannot be right: it is shown and
    // judged wrong, so the set can still be answered to its end.
    button->Tag = answer.Mark();
    const int w = fm.horizontalAdvance(button->Caption());
    const int lines = std::max(1, (w + kMaxButtonWidth - 1) / kMaxButtonWidth);
    const int bw = lines == 1 ? w + 20 : kMaxButtonWidth;
    const int bh = lines * 20 + 10;
    button->setGeometry(10, y, bw, bh);
    QObject::connect(button, &QPushButton::clicked, this, [this, button] { Answer(*button); });
    buttons_.push_back(button);
    y += bh + 5;
  }

  auto* line = new QWidget(this);
  line->setGeometry(50, 3, std::max(width - 100, 0), 3);
  QPalette pal = line->palette();
  pal.setColor(QPalette::Window, kRed);
  line->setPalette(pal);
  line->setAutoFillBackground(true);

  setGeometry(0, inner->height() - y, width, y);
}

TQuestionPanel::~TQuestionPanel() = default;

void TQuestionPanel::StartAnswerTimer() {
  answerTimer_ = Clock().StartOneShot(kAnswerDelayMs, [this] { AnswerTimerFired(); });
}

void TQuestionPanel::AnswerTimerFired() {
  answerTimer_.reset();
  // The handler may end the scene and free this panel: it runs from a copy.
  if (auto answered = OnAnswered) answered(*this);
}

void TQuestionPanel::Answer(TAnswerButton& button) {
  if (Answered()) return;  // a question is answered once
  UpdatesFrozen frozen(QuestionsPanel->parentWidget());
  StartAnswerTimer();

  const bool right = button.Tag == 1;
  verdict_ = new QLabel(right ? QStringLiteral("CORRECTO") : QStringLiteral("INCORRECTO"), this);
  verdict_->setFont(MakePointFont(QStringLiteral("Tahoma"), 14, true));
  SetTextColour(verdict_, right ? kGreen : kRed);
  verdict_->adjustSize();
  verdict_->move(QuestionsPanel->InnerPanel->width() - verdict_->width() - 10, 10);
  verdict_->show();

  const QString explanation = AnsiToQ(Question->Explanation);
  feedback_ = new QLabel(this);
  feedback_->setFont(MakePointFont(QStringLiteral("Arial"), 12));
  SetTextColour(feedback_, kBlue);
  feedback_->setWordWrap(true);
  feedback_->setTextFormat(Qt::PlainText);
  feedback_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  const int fw = std::max(width() - 120, 1);
  const QFontMetrics fm(feedback_->font());
  const int e = fm.horizontalAdvance(explanation);
  const int h = fm.height();
  const int fh = std::max((e / fw + 3) * h + button.height() - 10, 0);
  const QRect q = QuestionLabel->geometry();
  feedback_->setGeometry(10, q.y() + q.height(), fw, fh);
  feedback_->setText(U8("Respondió: ") + button.Caption() + QStringLiteral("\n\n") + explanation);
  feedback_->show();

  const int oldHeight = height();
  const int newHeight = feedback_->y() + feedback_->height() + 10;
  resize(width(), newHeight);
  QuestionsPanel->GrowInner(newHeight - oldHeight);
  QuestionsPanel->UpdateScrollBar();

  for (auto* b : buttons_) b->hide();
}

// ---- TQuestionsPanel

TQuestionsPanel::TQuestionsPanel(QWidget* parent, TQuestionsInteractivity& interactivity)
    : QWidget(parent), Interactivity(&interactivity) {
  setAutoFillBackground(false);
  InnerPanel = new QWidget(this);
  InnerPanel->setAutoFillBackground(false);
  laidOut_ = size();
  InnerPanel->setGeometry(30, height() - 10, std::max(width() - 60, 0), 0);

  ScrollBar = new QScrollBar(Qt::Vertical, this);
  ScrollBar->setPageStep(60);
  ScrollBar->setSingleStep(20);
  ScrollBar->setFocusPolicy(Qt::NoFocus);  // the arrow keys do not scroll the questions
  ScrollBar->installEventFilter(this);     // nor does the wheel
  ScrollBar->setGeometry(width() - ScrollBar->sizeHint().width(), 0, ScrollBar->sizeHint().width(), height());
  ScrollBar->hide();
  QObject::connect(ScrollBar, &QScrollBar::valueChanged, this,
                   [this](int p) { InnerPanel->move(InnerPanel->x(), -p); });
}

TQuestionsPanel::~TQuestionsPanel() = default;

void TQuestionsPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  SyncLayout();
}

void TQuestionsPanel::SyncLayout() {
  // InnerPanel keeps its left edge and its distances to the right and bottom
  // edges; the scroll bar stays on the right edge. (Resize events of hidden
  // widgets come late, so the size last laid out is remembered.)
  const int dw = width() - laidOut_.width();
  const int dh = height() - laidOut_.height();
  laidOut_ = size();
  InnerPanel->setGeometry(InnerPanel->x(), InnerPanel->y() + dh, std::max(InnerPanel->width() + dw, 0),
                          InnerPanel->height());
  const int sw = ScrollBar->sizeHint().width();
  ScrollBar->setGeometry(width() - sw, 0, sw, height());
}

bool TQuestionsPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ScrollBar && event->type() == QEvent::Wheel) return true;
  return QWidget::eventFilter(watched, event);
}

void TQuestionsPanel::FreePanels() {
  for (auto* p : Panels) delete p;
  Panels.clear();
}

void TQuestionsPanel::Start() {
  struct LoadingEnd {
    TQuestionsPanel* self;
    ~LoadingEnd() {
      if (self->OnLoadingProgress) self->OnLoadingProgress(-1);
    }
  };
  if (OnLoadingProgress) OnLoadingProgress(0);
  const LoadingEnd end{this};

  emptyDone_.reset();
  SyncLayout();
  FreePanels();
  ScrollBar->hide();
  const int bottom = InnerPanel->y() + InnerPanel->height();
  InnerPanel->setGeometry(InnerPanel->x(), bottom, InnerPanel->width(), 0);

  const int n = Interactivity->QuestionCount();
  for (int i = 0; i < n; ++i) {
    if (OnLoadingProgress) OnLoadingProgress(static_cast<int>(std::lround(100.0 * i / n)));
    auto* panel = new TQuestionPanel(*this, InnerPanel, *Interactivity->GetQuestion(i));
    panel->OnAnswered = [this](TQuestionPanel& p) { NextQuestion(p); };
    Panels.push_back(panel);
    if (i == 0) {
      const int h = panel->height();
      InnerPanel->setGeometry(InnerPanel->x(), InnerPanel->y() - h, InnerPanel->width(), h);
      panel->move(0, 0);
      ShowPanel(*panel);
      update();
    }
  }
  // A set without questions has nothing to answer: it is done.
  if (n == 0)
    emptyDone_ = Clock().StartOneShot(0, [this] {
      emptyDone_.reset();
      if (auto done = OnDone) done();
    });
}

int TQuestionsPanel::ShownCount() const {
  return static_cast<int>(
      std::count_if(Panels.begin(), Panels.end(), [](auto* p) { return !p->isHidden(); }));
}

void TQuestionsPanel::ShowPanel(TQuestionPanel& panel) {
  panel.show();
  // A question without answers can never be answered; the series goes on
  // after the usual step instead of stopping there.
  if (panel.Buttons().empty()) panel.StartAnswerTimer();
}

void TQuestionsPanel::NextQuestion(TQuestionPanel& answered) {
  const auto it = std::find(Panels.begin(), Panels.end(), &answered);
  if (it == Panels.end()) return;
  if (it + 1 == Panels.end()) {
    // The player's handler may end the scene and free this panel.
    if (auto done = OnDone) done();
    return;
  }
  TQuestionPanel& next = **(it + 1);
  UpdatesFrozen frozen(parentWidget());
  next.move(0, answered.y() + answered.height());
  ShowPanel(next);
  GrowInner(next.height());
  UpdateScrollBar();
}

void TQuestionsPanel::GrowInner(int delta) {
  InnerPanel->setGeometry(InnerPanel->x(), InnerPanel->y() - delta, InnerPanel->width(),
                          std::max(InnerPanel->height() + delta, 0));
}

void TQuestionsPanel::UpdateScrollBar() {
  if (InnerPanel->height() > kVisibleInnerHeight) {
    const int max = InnerPanel->height() - kVisibleInnerHeight;
    ScrollBar->setRange(0, max);
    ScrollBar->setValue(max);  // the newest content in view
    InnerPanel->move(InnerPanel->x(), -max);
    ScrollBar->show();
    ScrollBar->raise();
  } else {
    ScrollBar->hide();
  }
}

}  // namespace zodi

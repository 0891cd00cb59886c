// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/PointerKindViews.h"

#include "lesson/LessonDocument.h"
#include "platform/Cursors.h"
#include "player/LessonViewer.h"
#include "screen/ui/InteractiveScreen.h"

namespace zodi {

namespace {

constexpr std::uint32_t kFrameRed = 0x0000FF;
constexpr std::uint32_t kFrameGreen = 0x008000;

QRect BoxRect(const TBox& b) {
  return ClampedRect(b.Left, b.Top, std::int64_t{b.Right} - b.Left, std::int64_t{b.Bottom} - b.Top);
}

TClickLayer* MissArea(QWidget* courseArea) {
  auto* miss = new TClickLayer(courseArea);
  miss->setGeometry(courseArea->rect());
  miss->show();
  return miss;
}

TClickLayer* Box(QWidget* courseArea, const TBox& box, std::int16_t cursor, bool cross) {
  auto* layer = new TClickLayer(courseArea);
  layer->setGeometry(BoxRect(box));
  layer->setCursor(CursorFor(cursor));
  layer->SetShowCross(cross);
  layer->show();
  return layer;
}

TBox Shrunk(const TRectI& r, int dx, int dy) { return TBox{r.Left + dx, r.Top + dy, r.Right - dx, r.Bottom - dy}; }

}  // namespace

// Kind 1: an option of an interactive screen.

TControlKindView::TControlKindView(TfrmLessonViewer& viewer, TControlInteractivity& data)
    : TKindView(viewer), player_(viewer), data_(data) {}

TInteractiveForm* TControlKindView::FindScreen() const {
  auto* scene = player_.CurrentScene();
  if (!scene) return nullptr;
  for (const auto& p : scene->Placements) {
    if (p->Resource && p->Resource->TypeCode() == designer::rtPantalla && p->Resource->Name == data_.ScreenName &&
        p->Control)
      return static_cast<TInteractiveForm*>(p->Control);
  }
  return nullptr;
}

void TControlKindView::ScreenItemClick(const AnsiString& screenName, const AnsiString& option) {
  if (screenName != data_.ScreenName) {
    viewer_.RegisterWrongAttempt();
    return;
  }
  if (option == data_.CorrectOption) {
    viewer_.PostCorrect();
    return;
  }
  // On the way to the option: an item of the open menu whose sub-menu holds it.
  TInteractiveForm* screen = FindScreen();
  if (screen && screen->PathLeadsTo(option, data_.CorrectOption)) return;
  viewer_.RegisterWrongAttempt();
}

bool TControlKindView::ShowSolution() {
  if (!screen_) screen_ = FindScreen();
  // No screen of that name in the scene: nothing to show; Next is offered.
  if (!screen_) return true;
  screen_->ClosePopup();
  step_ = 0;
  TRectI r;
  bool found = false;
  screen_->LocateOption(data_.CorrectOption, 0, r, found, [this](QObject*) { Guide(); });
  screen_->AfterContectualPopup = [this](TInteractiveForm*) { Guide(); };
  screen_->CorrectOption = data_.CorrectOption;
  const QPoint at = screen_->pos();
  r.Left += at.x();
  r.Right += at.x();
  r.Top += at.y();
  r.Bottom += at.y();
  viewer_.ShowHighlightFrame(TBox{r.Left, r.Top, r.Right, r.Bottom}, kFrameRed, AnsiString());
  viewer_.ClipCursorToRect(Shrunk(r, 3, 2));
  return true;
}

void TControlKindView::Guide() {
  if (!screen_) return;
  ++step_;
  TRectI r;
  bool found = false;
  screen_->LocateOption(data_.CorrectOption, step_, r, found, [this](QObject*) { Guide(); });
  viewer_.ShowHighlightFrame(TBox{r.Left, r.Top, r.Right, r.Bottom}, found ? kFrameGreen : kFrameRed, AnsiString());
  viewer_.ClipCursorToRect(Shrunk(r, 10, 3));
}

// Kind 2: a click in a box.

TClicKindView::TClicKindView(TfrmLessonViewer& viewer, TClicInteractivity& data) : TKindView(viewer), data_(data) {}

void TClicKindView::CreateControls(QWidget* courseArea, std::vector<QWidget*>& indexed) {
  const bool dbl = data_.DoubleClick, right = data_.RightClick;
  miss_ = MissArea(courseArea);
  // Every click on the miss area is one wrong attempt; so is every double
  // click in double-click mode, and otherwise every release that did not
  // already count as a click.
  miss_->OnClick = [this] { viewer_.RegisterWrongAttempt(); };
  miss_->OnDblClick = [this, dbl] {
    if (dbl) viewer_.RegisterWrongAttempt();
  };
  miss_->OnMouseUp = [this, dbl](Qt::MouseButton, bool clicked) {
    if (!dbl && !clicked) viewer_.RegisterWrongAttempt();
  };
  box_ = Box(courseArea, data_.Box, data_.Cursor, data_.ShowCross);
  box_->OnClick = [this, dbl, right] {
    if (!dbl && !right)
      viewer_.PostCorrect();
    else if (right && !dbl)
      viewer_.RegisterWrongAttempt();
  };
  box_->OnDblClick = [this, dbl, right] {
    if (dbl && !right) viewer_.PostCorrect();
  };
  box_->OnMouseUp = [this, dbl, right](Qt::MouseButton button, bool) {
    if (button != Qt::RightButton) return;
    if (right)
      viewer_.PostCorrect();
    else
      viewer_.RegisterWrongAttempt();
    (void)dbl;
  };
  indexed.push_back(box_);
}

bool TClicKindView::ShowSolution() {
  const char* caption = data_.DoubleClick  ? "[Haga doble clic dentro del cuadro]"
                        : data_.RightClick ? "[Haga clic con el bot\xF3n secudario del mouse dentro del cuadro]"
                                           : "[Haga clic dentro del cuadro]";
  viewer_.ShowHighlightFrame(data_.Box, kFrameRed, AnsiString(caption));
  viewer_.ClipCursorToRect(data_.Box);
  return true;
}

void TClicKindView::Clear() {
  delete miss_.data();
  delete box_.data();
}

// Kind 3: clicks in two boxes.

TTwoClicKindView::TTwoClicKindView(TfrmLessonViewer& viewer, TTwoClicInteractivity& data)
    : TKindView(viewer), data_(data) {}

void TTwoClicKindView::CreateControls(QWidget* courseArea, std::vector<QWidget*>& indexed) {
  miss_ = MissArea(courseArea);
  miss_->OnClick = [this] { viewer_.RegisterWrongAttempt(); };
  miss_->OnDblClick = [this] { viewer_.RegisterWrongAttempt(); };
  const TBox* boxes[2] = {&data_.FirstBox, &data_.SecondBox};
  for (int i = 0; i < 2; ++i) {
    boxes_[i] = Box(courseArea, *boxes[i], data_.Cursor, true);
    boxes_[i]->OnClick = [this, i] { BoxClick(i); };
    indexed.push_back(boxes_[i]);
  }
  boxes_[1]->setVisible(!data_.Ordered);
}

void TTwoClicKindView::BoxClick(int index) {
  TClickLayer* box = boxes_[index];
  TClickLayer* other = boxes_[1 - index];
  if (!box) return;
  if (data_.Ordered) {
    if (index == 0) {
      box->hide();
      if (other) other->show();
    } else {
      viewer_.PostCorrect();
    }
    return;
  }
  box->hide();
  if (other && other->isHidden()) viewer_.PostCorrect();
}

bool TTwoClicKindView::ShowSolution() {
  viewer_.ShowHighlightFrame(data_.FirstBox, kFrameRed, AnsiString());
  viewer_.ClipCursorToRect(data_.FirstBox);
  if (TClickLayer* first = boxes_[0]) {
    auto saved = first->OnClick;
    first->OnClick = [this, saved] {
      if (saved) saved();
      viewer_.ShowHighlightFrame(data_.SecondBox, kFrameRed, AnsiString());
      viewer_.ClipCursorToRect(data_.SecondBox);
    };
  }
  return false;
}

void TTwoClicKindView::Clear() {
  delete miss_.data();
  for (auto& b : boxes_) delete b.data();
}

}  // namespace zodi

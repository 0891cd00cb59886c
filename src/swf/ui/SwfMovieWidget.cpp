// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/ui/SwfMovieWidget.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "qtglue/QtKeys.h"
#include "swf/player/MoviePlayer.h"
#include "swf/ui/SwfMovieWorker.h"
#include "swf/ui/SwfClipDrawer.h"
#include "swf/ui/SwfRenderer.h"
#include "swf/ui/SwfSoundOutput.h"
#include "swf/ui/SwfTextMeasure.h"

namespace zodi {

namespace {
constexpr double kDefaultRate = 12;  // frames a second when the movie gives none
constexpr double kMaxRate = 120;
constexpr int kMaxLateFrames = 5;     // further behind than this, the clock starts afresh
constexpr int kPatienceMs = 30;       // how long the control waits for a piece of the movie's work
constexpr std::size_t kMaxWaiting = 64;  // input that came while busy; more is dropped
}  // namespace

struct SwfMovieWidget::Outcome {
  swf::TickResult tick;  // of Tick and Start
  std::vector<swf::SoundCommand> commands;
  bool hidden = false, hand = false;
  int frame = 0;
  bool playing = false;
};

SwfMovieWidget::SwfMovieWidget(QWidget* host) : QWidget(host) {
  if (host) {
    setGeometry(host->rect());
    host->installEventFilter(this);
  }
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);  // keys reach the movie once the learner clicks it
  // Tab is one of the movie's keys (it moves the focus between the
  // movie's own fields and buttons), never the window's.
  setProperty("takesTab", true);
}

SwfMovieWidget::~SwfMovieWidget() {
  timer_.reset();
  Interrupt();
  DropPlayer();
  worker_.reset();
  if (sound_) sound_->Halt();
}

bool SwfMovieWidget::eventFilter(QObject* watched, QEvent* event) {
  // A control that fills its host keeps filling it; one given a size of its
  // own keeps that.
  if (watched == parentWidget() && event->type() == QEvent::Resize &&
      geometry() == QRect(QPoint(0, 0), static_cast<QResizeEvent*>(event)->oldSize()))
    setGeometry(parentWidget()->rect());
  return false;
}

bool SwfMovieWidget::Load(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    LoadBytes({});
    return false;
  }
  fileName_ = QFileInfo(file).fileName().toStdString();
  return LoadBytes(f.readAll());
}

bool SwfMovieWidget::LoadBytes(const QByteArray& bytes) {
  const std::string name = std::exchange(fileName_, {});  // given by Load
  Stop();
  DropPlayer();
  renderer_.reset();
  movie_.reset();
  lastFrame_ = QImage();
  frame_ = 0;
  playing_ = false;
  error_.clear();
  try {
    movie_ = swf::ReadMovie(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                            static_cast<std::size_t>(bytes.size()));
  } catch (const Exception& e) {
    error_ = QString::fromUtf8(e.what());
    update();
    return false;
  }
  error_ = QString::fromUtf8(movie_->error.c_str());
  if (!worker_)
    worker_ = std::make_unique<SwfMovieWorker>(
        [this] { QMetaObject::invokeMethod(this, [this] { Finished(); }, Qt::QueuedConnection); });
  // Made here (no script runs yet); from now on the worker runs it. Its
  // trace lines and problems wait in messages_ until the work is handed back.
  UseRendererForClipDrawing();
  player_ = std::make_unique<swf::MoviePlayer>(movie_);
  if (!name.empty()) player_->SetFileName(name);
  player_->SetTextMeasure(std::make_shared<EditTextMeasure>(movie_));
  player_->SetProblemHandler([this](const std::string& message) { messages_.emplace_back(false, message); });
  if (traceForTests_) player_->SetTraceHandler([this](const std::string& line) { messages_.emplace_back(true, line); });
  frame_ = player_->CurrentFrame();
  renderer_ = std::make_unique<SwfRenderer>(movie_);
  update();
  return true;
}

void SwfMovieWidget::DropPlayer() {
  waiting_.clear();
  if (!player_) return;
  swf::MoviePlayer* player = player_.release();
  worker_->Run([player] { delete player; }, -1);
}

int SwfMovieWidget::FrameInterval() const {
  double rate = movie_ ? movie_->header.frameRate : kDefaultRate;
  if (!(rate > 0)) rate = kDefaultRate;
  rate = std::min(rate, kMaxRate);
  return std::max(1, static_cast<int>(std::lround(1000.0 / rate)));
}

void SwfMovieWidget::Play() {
  if (!player_) return;
  playing_ = true;  // until the piece says otherwise
  // The first frame's actions and sounds, once.
  Hand(
      [](swf::MoviePlayer& p, Outcome& o) {
        p.SetPlaying(true);
        o.tick = p.Start();
      },
      kSounds | kPointer);
  if (running_) return;
  running_ = true;
  nextDue_ = Clock().NowMs();
  Schedule();
}

void SwfMovieWidget::Stop() {
  running_ = false;
  timer_.reset();
  Interrupt();
  if (player_) player_->SetPlaying(false);
  playing_ = false;
  if (sound_) sound_->Halt();
  Deliver();
}

void SwfMovieWidget::Interrupt() {
  if (!busy_) return;
  player_->Interrupt();
  worker_->Wait(-1);
  busy_ = false;
  lateOutcome_.reset();
  waiting_.clear();
}

bool SwfMovieWidget::Playing() const { return running_ && player_ && playing_; }

void SwfMovieWidget::GotoFrame(int frame) {
  if (!player_) return;
  Hand([frame](swf::MoviePlayer& p, Outcome&) { p.Seek(frame); }, 0, Kind::Seek);
  if (sound_ && !running_) sound_->Halt();
}

int SwfMovieWidget::CurrentFrame() const { return player_ ? frame_ : 0; }
int SwfMovieWidget::FrameCount() const { return movie_ ? movie_->FrameCount() : 0; }

QSize SwfMovieWidget::MovieSize() const {
  return movie_ ? QSize(movie_->WidthPixels(), movie_->HeightPixels()) : QSize();
}

void SwfMovieWidget::SetExactFit(bool on) {
  exactFit_ = on;
  update();
}

void SwfMovieWidget::Schedule() {
  // Due times follow the frame rate, not the moment each tick ran.
  const qint64 now = Clock().NowMs();
  nextDue_ += FrameInterval();
  if (nextDue_ < now - static_cast<qint64>(kMaxLateFrames) * FrameInterval()) nextDue_ = now;
  timer_ = Clock().StartOneShot(static_cast<int>(std::max<qint64>(0, nextDue_ - now)), [this] { OnTick(); });
}

void SwfMovieWidget::OnTick() {
  if (!running_ || !player_) return;
  // The frames a piece of work takes beyond its time are skipped, and so
  // are those while the input that came meanwhile has its turn.
  if (!busy_ && waiting_.empty()) Hand([](swf::MoviePlayer& p, Outcome& o) { o.tick = p.Tick(); }, kSounds | kPointer);
  if (running_) Schedule();  // unless a problem's handler stopped the movie
}

void SwfMovieWidget::Hand(Work work, unsigned follow, Kind kind) {
  if (!player_) return;
  Piece piece{std::move(work), follow, (follow & kPointer) && underMouse(), kind};
  if (!busy_ && waiting_.empty()) return Start(std::move(piece));
  if (kind != Kind::Other && !waiting_.empty() && waiting_.back().kind == kind)
    waiting_.back() = std::move(piece);
  else if (waiting_.size() < kMaxWaiting)
    waiting_.push_back(std::move(piece));
}

void SwfMovieWidget::Start(Piece piece) {
  auto outcome = std::make_shared<Outcome>();
  swf::MoviePlayer* player = player_.get();
  const unsigned follow = piece.follow;
  const bool underMouse = piece.underMouse;
  // What the control needs of the player afterwards is read here too: the
  // player is not touched from this thread while the work may still run.
  const bool done = worker_->Run(
      [player, outcome, follow, underMouse, work = std::move(piece.work)] {
        work(*player, *outcome);
        if (follow & kSounds) outcome->commands = player->TakeSoundCommands();
        if (follow & kPointer) {
          // Mouse.hide() hides the pointer over the movie only; buttons and
          // clips with pointer handlers show a hand.
          outcome->hidden = player->PointerHidden();
          outcome->hand = !outcome->hidden && underMouse && player->PointerShowsHand();
        }
        outcome->frame = player->CurrentFrame();
        outcome->playing = player->Playing();
      },
      kPatienceMs);
  if (done) return Apply(*outcome, follow);
  busy_ = true;
  lateOutcome_ = std::move(outcome);
  lateFollow_ = follow;
}

void SwfMovieWidget::Finished() {
  if (!busy_ || worker_->Busy()) return;
  busy_ = false;
  const std::shared_ptr<Outcome> outcome = std::move(lateOutcome_);
  Apply(*outcome, lateFollow_);
  RunWaiting();
}

void SwfMovieWidget::RunWaiting() {
  // What came meanwhile, in order, one piece each time round the event
  // loop (which answers between them), until a piece takes too long again.
  if (busy_ || waiting_.empty() || !player_) return;
  Piece next = std::move(waiting_.front());
  waiting_.pop_front();
  Start(std::move(next));
  if (!busy_ && !waiting_.empty()) QMetaObject::invokeMethod(this, [this] { RunWaiting(); }, Qt::QueuedConnection);
}

bool SwfMovieWidget::WaitForTests(int ms) {
  if (busy_ && worker_->Wait(ms)) Finished();
  return !busy_;
}

void SwfMovieWidget::Apply(const Outcome& o, unsigned follow) {
  frame_ = o.frame;
  playing_ = o.playing;
  Deliver();
  PlaySounds(o);
  if (o.tick.rootEntered) SyncStream();
  if (follow & kPointer) FollowPointerShape(o.hidden, o.hand);
  update();
}

void SwfMovieWidget::Deliver() {
  const std::vector<std::pair<bool, std::string>> messages = std::exchange(messages_, {});
  for (const auto& [trace, text] : messages) {
    if (!trace && OnError) OnError(QString::fromStdString(text));
    if (trace && traceForTests_) traceForTests_(text);
  }
}

void SwfMovieWidget::PlaySounds(const Outcome& o) {
  for (const auto& s : o.tick.sounds) {
    const auto it = movie_->sounds.find(s.sound);
    if (s.stop) {
      if (sound_) sound_->Mixer().StopSound(s.sound);
      continue;
    }
    if (it == movie_->sounds.end() || it->second.pcm.samples.empty()) continue;
    if (!sound_) sound_ = new SwfSoundOutput(this);
    sound_->Mixer().StartSound(s.sound, std::shared_ptr<const swf::Pcm>(movie_, &it->second.pcm), s.loops,
                               s.noMultiple);
    sound_->Start();
  }
  // Sounds that scripts and buttons asked for.
  if (o.commands.empty()) return;
  if (!sound_) sound_ = new SwfSoundOutput(this);
  for (const auto& c : o.commands) sound_->Mixer().Apply(c);
  sound_->Start();
}

namespace {

// Flash key codes are the Windows virtual-key numbers.
int FlashKeyCode(const QKeyEvent* e) { return VirtualKeyOf(e->key()); }

}  // namespace

void SwfMovieWidget::TraceHandlerForTests(std::function<void(const std::string&)> f) {
  traceForTests_ = std::move(f);
  if (player_ && !busy_) player_->SetTraceHandler([this](const std::string& line) { messages_.emplace_back(true, line); });
}

void SwfMovieWidget::SetScriptBudgetsForTests(std::int64_t frame, std::int64_t handler) {
  if (player_ && !busy_) player_->Script().SetBudgets(frame, handler);
}

std::optional<QPointF> SwfMovieWidget::ToMovie(const QPointF& at) const {
  if (!renderer_) return std::nullopt;
  bool invertible = false;
  const QTransform toMovie = renderer_->ViewTransform(QSizeF(size()), exactFit_).inverted(&invertible);
  if (!invertible) return std::nullopt;
  return toMovie.map(at);
}

void SwfMovieWidget::FollowPointerShape(bool hidden, bool hand) {
  const Qt::CursorShape shape = hidden ? Qt::BlankCursor : Qt::PointingHandCursor;
  if ((hidden || hand) && (!testAttribute(Qt::WA_SetCursor) || cursor().shape() != shape))
    setCursor(shape);
  else if (!hidden && !hand && testAttribute(Qt::WA_SetCursor))
    unsetCursor();
}

void SwfMovieWidget::mouseMoveEvent(QMouseEvent* e) {
  if (!player_) return FollowPointerShape(false, false);
  const std::optional<QPointF> at = ToMovie(e->position());
  Hand(
      [at](swf::MoviePlayer& p, Outcome&) {
        if (at) p.PointerMove(at->x(), at->y());
      },
      kSounds | kPointer, Kind::Move);
}

void SwfMovieWidget::mousePressEvent(QMouseEvent* e) { PointerButton(e, true); }

void SwfMovieWidget::mouseReleaseEvent(QMouseEvent* e) { PointerButton(e, false); }

void SwfMovieWidget::PointerButton(QMouseEvent* e, bool down) {
  if (!player_ || e->button() != Qt::LeftButton) return;
  const std::optional<QPointF> at = ToMovie(e->position());
  Hand(
      [at, down](swf::MoviePlayer& p, Outcome&) {
        if (at) p.PointerMove(at->x(), at->y());
        if (down)
          p.PointerDown();
        else
          p.PointerUp();
      },
      kSounds | kPointer);
}

void SwfMovieWidget::keyPressEvent(QKeyEvent* e) {
  const int code = FlashKeyCode(e);
  if (!player_ || (!code && e->text().isEmpty())) return QWidget::keyPressEvent(e);
  const QString text = e->text();
  // The character typed, any of Unicode (fields take it whole; Key.getAscii gives its number).
  const QList<uint> typed = text.toUcs4();
  const int ascii = typed.size() == 1 ? static_cast<int>(typed[0]) : 0;
  const int key = code ? code : ascii < 128 ? std::toupper(ascii) : 0;
  if (e->matches(QKeySequence::Paste)) {
    // The key, then the system clipboard's text into the focused field.
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    Hand(
        [key, ascii, text](swf::MoviePlayer& p, Outcome&) {
          p.KeyDown(key, ascii, false);
          p.SetClipboard(text);
          p.TextEdit(swf::MoviePlayer::TextCommand::Paste);
        },
        kSounds | kPointer);
    return;
  }
  Hand([key, ascii](swf::MoviePlayer& p, Outcome&) { p.KeyDown(key, ascii); }, kSounds | kPointer);
}

void SwfMovieWidget::keyReleaseEvent(QKeyEvent* e) {
  if (e->isAutoRepeat()) return;
  const int code = FlashKeyCode(e);
  if (!player_ || !code) return QWidget::keyReleaseEvent(e);
  Hand([code](swf::MoviePlayer& p, Outcome&) { p.KeyUp(code); }, kSounds);
}

void SwfMovieWidget::SyncStream() {
  const swf::StreamSound& stream = movie_->stream;
  if (stream.Empty()) return;
  if (!playing_) {
    if (sound_) sound_->Mixer().StopStream();
    return;
  }
  const auto frame = static_cast<std::size_t>(frame_);
  if (frame >= stream.frameStart.size() || stream.frameStart[frame] < 0) return;
  const std::int64_t start = stream.frameStart[frame];
  if (!sound_) sound_ = new SwfSoundOutput(this);
  // Restarted where the frame's sound begins when it has drifted by more
  // than two frames (after a jump or a stall).
  const std::int64_t at = sound_->Mixer().StreamPosition();
  const double perFrame = stream.pcm.rate * FrameInterval() / 1000.0;
  if (at < 0 || std::abs(static_cast<double>(at - start)) > 2 * perFrame)
    sound_->Mixer().PlayStream(std::shared_ptr<const swf::Pcm>(movie_, &stream.pcm), start);
  sound_->Start();
}

void SwfMovieWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!renderer_ || !player_) {
    p.fillRect(rect(), palette().window());
    return;
  }
  // Through a picture: blend modes read the pixels under an object. While
  // a piece of work runs, the display list is the worker's: the last
  // picture stays.
  if (!busy_) {
    renderer_->SetFocusRectangle(player_->FocusRectangle());
    lastFrame_ = renderer_->Render(player_->State(), size(), exactFit_);
  }
  if (lastFrame_.isNull())
    p.fillRect(rect(), palette().window());
  else if (lastFrame_.size() == size())
    p.drawImage(0, 0, lastFrame_);
  else
    p.drawImage(rect(), lastFrame_);
}

}  // namespace zodi

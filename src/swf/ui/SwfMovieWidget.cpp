#include "swf/ui/SwfTextMeasure.h"
#include "qtglue/QtKeys.h"
#include "swf/ui/SwfMovieWidget.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QFile>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "swf/player/MoviePlayer.h"
#include "swf/ui/SwfRenderer.h"
#include "swf/ui/SwfSoundOutput.h"

namespace zodi {

namespace {
constexpr double kDefaultRate = 12;  // frames a second when the movie gives none
constexpr double kMaxRate = 120;
constexpr int kMaxLateFrames = 5;     // further behind than this, the clock starts afresh
}  // namespace

SwfMovieWidget::SwfMovieWidget(QWidget* host) : QWidget(host) {
  if (host) {
    setGeometry(host->rect());
    host->installEventFilter(this);
  }
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);  // keys reach the movie once the learner clicks it
}

SwfMovieWidget::~SwfMovieWidget() {
  timer_.reset();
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
  return LoadBytes(f.readAll());
}

bool SwfMovieWidget::LoadBytes(const QByteArray& bytes) {
  Stop();
  player_.reset();
  renderer_.reset();
  movie_.reset();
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
  player_ = std::make_unique<swf::MoviePlayer>(movie_);
  player_->SetTextMeasure(std::make_shared<EditTextMeasure>(movie_));
  player_->SetProblemHandler([this](const std::string& message) {
    if (OnError) OnError(QString::fromStdString(message));
  });
  renderer_ = std::make_unique<SwfRenderer>(movie_);
  update();
  return true;
}

int SwfMovieWidget::FrameInterval() const {
  double rate = movie_ ? movie_->header.frameRate : kDefaultRate;
  if (!(rate > 0)) rate = kDefaultRate;
  rate = std::min(rate, kMaxRate);
  return std::max(1, static_cast<int>(std::lround(1000.0 / rate)));
}

void SwfMovieWidget::Play() {
  if (!player_) return;
  player_->SetPlaying(true);
  player_->Start();  // the first frame's actions, once
  if (running_) return;
  running_ = true;
  nextDue_ = Clock().NowMs();
  Schedule();
}

void SwfMovieWidget::Stop() {
  running_ = false;
  timer_.reset();
  if (player_) player_->SetPlaying(false);
  if (sound_) sound_->Halt();
}

bool SwfMovieWidget::Playing() const { return running_ && player_ && player_->Playing(); }

void SwfMovieWidget::GotoFrame(int frame) {
  if (!player_) return;
  player_->Seek(frame);
  if (sound_ && !running_) sound_->Halt();
  update();
}

int SwfMovieWidget::CurrentFrame() const { return player_ ? player_->CurrentFrame() : 0; }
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
  const swf::TickResult result = player_->Tick();
  for (const auto& s : result.sounds) {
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
  PlaySoundCommands();
  if (result.rootEntered) SyncStream();
  FollowPointerShape();
  update();
  Schedule();
}

void SwfMovieWidget::PlaySoundCommands() {
  if (!player_) return;
  const std::vector<swf::SoundCommand> commands = player_->TakeSoundCommands();
  if (commands.empty()) return;
  if (!sound_) sound_ = new SwfSoundOutput(this);
  for (const auto& c : commands) sound_->Mixer().Apply(c);
  sound_->Start();
}

namespace {

// Flash key codes are the Windows virtual-key numbers.
int FlashKeyCode(const QKeyEvent* e) { return VirtualKeyOf(e->key()); }

}  // namespace

void SwfMovieWidget::TraceHandlerForTests(std::function<void(const std::string&)> f) {
  if (player_) player_->SetTraceHandler(std::move(f));
}

void SwfMovieWidget::SendPointer(const QPointF& at) {
  if (!player_ || !renderer_) return;
  bool invertible = false;
  const QTransform toMovie = renderer_->ViewTransform(QSizeF(size()), exactFit_).inverted(&invertible);
  if (!invertible) return;
  const QPointF p = toMovie.map(at);
  player_->PointerMove(p.x(), p.y());
}

void SwfMovieWidget::FollowPointerShape() {
  // Mouse.hide() hides the pointer over the movie only.
  // Buttons and clips with pointer handlers show a hand.
  const bool hidden = player_ && player_->PointerHidden();
  const bool hand = !hidden && player_ && underMouse() && player_->PointerShowsHand();
  const Qt::CursorShape shape = hidden ? Qt::BlankCursor : Qt::PointingHandCursor;
  if ((hidden || hand) && (!testAttribute(Qt::WA_SetCursor) || cursor().shape() != shape))
    setCursor(shape);
  else if (!hidden && !hand && testAttribute(Qt::WA_SetCursor))
    unsetCursor();
}

void SwfMovieWidget::mouseMoveEvent(QMouseEvent* e) {
  SendPointer(e->position());
  FollowPointerShape();
  PlaySoundCommands();
  update();
}

void SwfMovieWidget::mousePressEvent(QMouseEvent* e) {
  if (!player_ || e->button() != Qt::LeftButton) return;
  SendPointer(e->position());
  player_->PointerDown();
  FollowPointerShape();
  PlaySoundCommands();
  update();
}

void SwfMovieWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (!player_ || e->button() != Qt::LeftButton) return;
  SendPointer(e->position());
  player_->PointerUp();
  FollowPointerShape();
  PlaySoundCommands();
  update();
}

void SwfMovieWidget::keyPressEvent(QKeyEvent* e) {
  const int code = FlashKeyCode(e);
  if (!player_ || (!code && e->text().isEmpty())) return QWidget::keyPressEvent(e);
  const QString text = e->text();
  // The character typed, any of Unicode (fields take it whole; Key.getAscii gives its number).
  const QList<uint> typed = text.toUcs4();
  const int ascii = typed.size() == 1 ? static_cast<int>(typed[0]) : 0;
  player_->KeyDown(code ? code : ascii < 128 ? std::toupper(ascii) : 0, ascii);
  FollowPointerShape();
  PlaySoundCommands();
  update();
}

void SwfMovieWidget::keyReleaseEvent(QKeyEvent* e) {
  if (e->isAutoRepeat()) return;
  const int code = FlashKeyCode(e);
  if (!player_ || !code) return QWidget::keyReleaseEvent(e);
  player_->KeyUp(code);
  PlaySoundCommands();
  update();
}

void SwfMovieWidget::SyncStream() {
  const swf::StreamSound& stream = movie_->stream;
  if (stream.Empty()) return;
  if (!player_->Playing()) {
    if (sound_) sound_->Mixer().StopStream();
    return;
  }
  const auto frame = static_cast<std::size_t>(player_->CurrentFrame());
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
  // Through a picture: blend modes read the pixels under an object.
  p.drawImage(0, 0, renderer_->Render(player_->State(), size(), exactFit_));
}

}  // namespace zodi

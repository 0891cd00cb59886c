// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtMediaPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>

#include "platform/MediaBackend.h"
#include "platform/MediaProbe.h"
#include "platform/VideoSurface.h"

namespace zodi {
namespace {

QString Named(const QString& file) { return QFileInfo(file).fileName(); }

QString UnreadableMessage(const QString& file) {
  return QStringLiteral("No se puede reproducir «%1»: el archivo está vacío, dañado o no contiene vídeo ni sonido.")
      .arg(Named(file));
}

QString MissingFileMessage(const QString& file) {
  return QStringLiteral("No se encuentra el archivo de vídeo o sonido «%1».").arg(Named(file));
}

QString MissingDecoderMessage(const QString& file, const QString& codec) {
  return QStringLiteral("No se puede reproducir «%1»: falta el descodificador del formato «%2».")
      .arg(Named(file), codec);
}

// Told to the learner once per format for the whole run.
QString MissingDecoderProblem(const QString& codec) {
  return QStringLiteral("Este equipo no puede descodificar el formato de vídeo o sonido «%1». "
                        "La lección continúa sin los vídeos y sonidos que lo usan.")
      .arg(codec);
}

QString PlaybackMessage(const QString& file, QMediaPlayer::Error error) {
  switch (error) {
    case QMediaPlayer::ResourceError:
      return QStringLiteral("No se puede leer el archivo de vídeo o sonido «%1».").arg(Named(file));
    case QMediaPlayer::AccessDeniedError:
      return QStringLiteral("No hay permiso para abrir el archivo de vídeo o sonido «%1».").arg(Named(file));
    default:
      return UnreadableMessage(file);
  }
}

class QtFactory : public IMediaFactory {
 public:
  IMediaPlayer* CreateVideoPlayer(QWidget* host) override {
    SelectMediaBackend();  // in case main() has not
    return new QtMediaPlayer(host, host);
  }
  IMediaPlayer* CreateSoundPlayer(QObject* owner) override {
    SelectMediaBackend();
    return new QtMediaPlayer(owner, nullptr);
  }
};

}  // namespace

QtMediaPlayer::QtMediaPlayer(QObject* parent, QWidget* host) : QObject(parent) {
  if (host) surface_ = new VideoSurface(host);
}

QtMediaPlayer::~QtMediaPlayer() {
  // Deleting the Qt player stops its threads and closes the file; only then
  // may the sink that its video thread writes to go.
  delete player_;
  player_ = nullptr;
  delete surface_;
}

void QtMediaPlayer::EnsurePlayer() {
  if (player_) return;
  player_ = new QMediaPlayer(this);
  // Without a device Qt 6.4 would write the sound to nowhere and crash.
  if (!QMediaDevices::defaultAudioOutput().isNull()) {
    audio_ = new QAudioOutput(this);
    player_->setAudioOutput(audio_);
  }
  if (surface_) {
    sink_ = new QVideoSink(this);
    connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
      // A frame still on its way when Stop was called stays off the screen.
      const bool stopped = player_->playbackState() == QMediaPlayer::StoppedState;
      if (surface_ && (!stopped || !frame.isValid())) surface_->ShowFrame(frame);
    });
    player_->setVideoSink(sink_);
  }
  connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString&) {
    if (error != QMediaPlayer::NoError) Fail(PlaybackMessage(file_, error));
  });
}

void QtMediaPlayer::Load(const QString& file) {
  ++loads_;
  file_ = file;
  failed_ = false;
  reported_ = false;
  if (player_) player_->setSource(QUrl());  // lets go of an earlier file
  if (surface_) surface_->Clear();
  const QString problem = MediaBackendProblem();
  if (!problem.isEmpty()) {
    ReportMediaProblem(problem);
    Fail(problem);
    return;
  }
  if (!QFileInfo(file).isFile()) {
    Fail(MissingFileMessage(file));
    return;
  }
  const MediaProbeResult probe = ProbeMediaFile(QFile::encodeName(file).toStdString(), surface_ != nullptr);
  switch (probe.verdict) {
    case MediaProbeResult::Verdict::Playable:
      break;
    case MediaProbeResult::Verdict::MissingDecoder: {
      const QString codec = QString::fromStdString(probe.codec);
      ReportMediaProblem(MissingDecoderProblem(codec));
      Fail(MissingDecoderMessage(file, codec));
      return;
    }
    case MediaProbeResult::Verdict::Unreadable:
    case MediaProbeResult::Verdict::NoFrameRate:
      Fail(UnreadableMessage(file));
      return;
  }
  EnsurePlayer();
  player_->setSource(QUrl::fromLocalFile(file));
}

void QtMediaPlayer::Play() {
  if (failed_ || !player_ || player_->source().isEmpty()) return;
  if (surface_) surface_->StartFirstFrameClock();
  player_->play();
}

void QtMediaPlayer::Stop() {
  if (player_) player_->stop();
  if (surface_) surface_->Clear();
}

bool QtMediaPlayer::Playing() const {
  return !failed_ && player_ && player_->playbackState() == QMediaPlayer::PlayingState;
}

void QtMediaPlayer::Fail(const QString& message) {
  failed_ = true;
  if (player_) player_->stop();
  if (surface_) surface_->Clear();
  if (reported_) return;
  reported_ = true;
  // From the event loop, so that the caller of Load never sees its own
  // player called back (or deleted) under its feet.
  const int load = loads_;
  QMetaObject::invokeMethod(
      this,
      [this, load, message] {
        if (load == loads_ && OnError) OnError(message);
      },
      Qt::QueuedConnection);
}

IMediaFactory& QtMediaFactory() {
  static QtFactory factory;
  return factory;
}

}  // namespace zodi

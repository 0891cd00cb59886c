// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's video and sound players: Qt Multimedia with the FFmpeg
// backend (MediaBackend.h). Every file is checked with FFmpeg first
// (MediaProbe.h); one that cannot be played never reaches Qt: the player
// calls OnError (from the event loop, once per loaded file), stays silent and
// its picture stays black. A video shows its frames through a VideoSurface
// filling its host; a sound player has no widget. Sound goes to the default
// audio device; where there is none the players play without sound (Qt 6.4
// crashes when an audio output without a device is given data).
#include <QObject>
#include <QPointer>

#include "platform/MediaPlayer.h"
#include "platform/VideoSurface.h"

class QAudioOutput;
class QMediaPlayer;
class QVideoSink;
class QWidget;

namespace zodi {

class QtMediaPlayer : public QObject, public IMediaPlayer {
  Q_OBJECT

 public:
  // `host` null: a sound player owned by `parent`; otherwise a video player
  // whose picture fills `host` (and `parent` is `host`).
  QtMediaPlayer(QObject* parent, QWidget* host);
  ~QtMediaPlayer() override;

  void Load(const QString& file) override;
  void Play() override;
  void Stop() override;
  bool Playing() const override;
  QObject* Object() override { return this; }

  // The picture (video players only; null for sounds).
  VideoSurface* Surface() const { return surface_; }
  // Whether sound reaches an audio device (false where there is none).
  bool HasAudioOutput() const { return audio_ != nullptr; }
  // Whether the loaded file failed (then Play does nothing).
  bool Failed() const { return failed_; }

 private:
  void Fail(const QString& message);
  void EnsurePlayer();

  QPointer<VideoSurface> surface_;
  QVideoSink* sink_ = nullptr;
  QMediaPlayer* player_ = nullptr;
  QAudioOutput* audio_ = nullptr;
  QString file_;
  bool failed_ = false;
  bool reported_ = false;
  int loads_ = 0;  // tells an error of an earlier file from the current one's
};

// The factory of these players; MediaFactory() returns it unless another one
// is installed. When the backend cannot be loaded its players report the
// problem on Load and play nothing.
IMediaFactory& QtMediaFactory();

}  // namespace zodi

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The audio output of a movie: Qt Multimedia's audio sink pulling 16-bit
// stereo at 44.1 kHz from the movie's mixer. Without an audio device the
// movie plays silent.
#include <QIODevice>
#include <memory>

#include "swf/stage/SoundMixer.h"

class QAudioSink;

namespace zodi {

class SwfSoundOutput : public QIODevice {
 public:
  explicit SwfSoundOutput(QObject* parent = nullptr);
  ~SwfSoundOutput() override;

  swf::SoundMixer& Mixer() { return mixer_; }
  // Starts pulling from the mixer (once an audio device is found).
  void Start();
  // Stops the sink and every sound.
  void Halt();

  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  swf::SoundMixer mixer_;
  QAudioSink* sink_ = nullptr;
  bool noDevice_ = false;
};

}  // namespace zodi

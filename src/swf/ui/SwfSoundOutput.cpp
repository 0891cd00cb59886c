// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/ui/SwfSoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace zodi {

SwfSoundOutput::SwfSoundOutput(QObject* parent) : QIODevice(parent) {}

SwfSoundOutput::~SwfSoundOutput() { Halt(); }

void SwfSoundOutput::Start() {
  if (noDevice_) return;
  if (!sink_) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
      noDevice_ = true;
      return;
    }
    QAudioFormat format;
    format.setSampleRate(swf::SoundMixer::kRate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
      noDevice_ = true;
      return;
    }
    sink_ = new QAudioSink(device, format, this);
    sink_->setBufferSize(swf::SoundMixer::kRate / 5 * 4);  // 200 ms
  }
  if (sink_->state() == QAudio::ActiveState || sink_->state() == QAudio::IdleState) return;
  if (!isOpen()) open(QIODevice::ReadOnly);
  sink_->start(this);
}

void SwfSoundOutput::Halt() {
  mixer_.StopAll();
  if (sink_) sink_->stop();
}

qint64 SwfSoundOutput::readData(char* data, qint64 maxSize) {
  const auto frames = static_cast<std::size_t>(maxSize / 4);
  mixer_.Mix(reinterpret_cast<std::int16_t*>(data), frames);
  return static_cast<qint64>(frames * 4);
}

}  // namespace zodi

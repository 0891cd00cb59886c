// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One real media player in a shown host widget, with what it reported.
// Waiting is bounded by generous deadlines that only stop a broken test; the
// tests never judge how long anything took.
#include <QAudioOutput>
#include <QImage>
#include <QLoggingCategory>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <memory>

#include "platform/QtMediaPlayer.h"
#include "platform/VideoSurface.h"

namespace zodi::test {

constexpr int kPatienceMs = 15000;

struct PlayerHarness {
  explicit PlayerHarness(bool video, QSize size = {320, 240}) {
    // Qt 6.4's FFmpeg backend prints its decoder search for every file.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    host = std::make_unique<QWidget>();
    host->resize(size);
    host->show();
    IMediaPlayer* made = video ? QtMediaFactory().CreateVideoPlayer(host.get())
                               : QtMediaFactory().CreateSoundPlayer(host.get());
    player = static_cast<QtMediaPlayer*>(made);
    player->OnError = [this](const QString& message) { errors << message; };
  }

  void Load(const QString& file) {
    player->Load(file);
    // Tests make no noise where a sound card exists.
    if (auto* out = player->findChild<QAudioOutput*>()) out->setMuted(true);
  }

  bool WaitForError() { return QTest::qWaitFor([&] { return !errors.isEmpty(); }, kPatienceMs); }
  bool WaitForFrames(int frames) {
    return QTest::qWaitFor([&] { return player->Surface()->FramesPainted() >= frames; }, kPatienceMs);
  }
  bool WaitUntilStopped() { return QTest::qWaitFor([&] { return !player->Playing(); }, kPatienceMs); }
  // The colour in the middle of the host as it is drawn now.
  QRgb MiddlePixel() const {
    const QImage shot = host->grab().toImage();
    return shot.pixel(shot.width() / 2, shot.height() / 2) & 0xFFFFFF;
  }

  std::unique_ptr<QWidget> host;
  QtMediaPlayer* player;  // a child of host
  QStringList errors;
};

}  // namespace zodi::test

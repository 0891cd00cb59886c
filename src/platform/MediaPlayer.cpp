// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MediaPlayer.h"

#include <cstdio>

#include <QObject>
#include <QSet>
#include <QWidget>

#include "platform/QtMediaPlayer.h"

namespace zodi {
namespace {

// Plays nothing; a video shows its host's background.
class SilentPlayer : public QObject, public IMediaPlayer {
 public:
  explicit SilentPlayer(QObject* parent) : QObject(parent) {}
  void Load(const QString&) override {}
  void Play() override {}
  void Stop() override {}
  bool Playing() const override { return false; }
  QObject* Object() override { return this; }
};

class SilentFactory : public IMediaFactory {
 public:
  IMediaPlayer* CreateVideoPlayer(QWidget* host) override { return new SilentPlayer(host); }
  IMediaPlayer* CreateSoundPlayer(QObject* owner) override { return new SilentPlayer(owner); }
};

IMediaFactory* g_factory = nullptr;
std::function<void(const QString&)> g_problemHandler;

}  // namespace

IMediaFactory& SilentMediaFactory() {
  static SilentFactory silent;
  return silent;
}

IMediaFactory& MediaFactory() { return g_factory ? *g_factory : QtMediaFactory(); }

void SetMediaFactory(IMediaFactory* factory) { g_factory = factory; }

void SetMediaProblemHandler(std::function<void(const QString& message)> handler) {
  g_problemHandler = std::move(handler);
}

void ReportMediaProblem(const QString& message) {
  static QSet<QString> reported;
  if (reported.contains(message)) return;
  reported.insert(message);
  if (g_problemHandler)
    g_problemHandler(message);
  else
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

}  // namespace zodi

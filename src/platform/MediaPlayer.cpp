#include "platform/MediaPlayer.h"

#include <QObject>
#include <QWidget>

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

}  // namespace

IMediaFactory& SilentMediaFactory() {
  static SilentFactory silent;
  return silent;
}

IMediaFactory& MediaFactory() { return g_factory ? *g_factory : SilentMediaFactory(); }

void SetMediaFactory(IMediaFactory* factory) { g_factory = factory; }

}  // namespace zodi

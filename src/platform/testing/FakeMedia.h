// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Media and movie fakes for tests: they play nothing and record what they
// were told, so a scene with videos, sounds and movies builds and runs.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/MediaPlayer.h"
#include "platform/Movie.h"
#include "platform/testing/InstalledFake.h"

namespace zodi {

class FakeMediaPlayer : public QObject, public IMediaPlayer {
 public:
  FakeMediaPlayer(QObject* parent, bool video) : QObject(parent), video(video) {}
  void Load(const QString& f) override { file = f; }
  void Play() override {
    playing = true;
    ++plays;
  }
  void Stop() override {
    playing = false;
    ++stops;
  }
  bool Playing() const override { return playing; }
  QObject* Object() override { return this; }

  bool video;
  QString file;
  bool playing = false;
  int plays = 0;
  int stops = 0;
};

class FakeMediaFactory : public InstalledFake<IMediaFactory, SetMediaFactory> {
 public:
  IMediaPlayer* CreateVideoPlayer(QWidget* host) override { return Add(new FakeMediaPlayer(host, true)); }
  IMediaPlayer* CreateSoundPlayer(QObject* owner) override { return Add(new FakeMediaPlayer(owner, false)); }
  // Players still alive, in creation order.
  std::vector<FakeMediaPlayer*> Alive() const {
    std::vector<FakeMediaPlayer*> out;
    for (const auto& p : players)
      if (p) out.push_back(p);
    return out;
  }
  std::vector<QPointer<FakeMediaPlayer>> players;

 private:
  IMediaPlayer* Add(FakeMediaPlayer* p) {
    players.emplace_back(p);
    return p;
  }
};

class FakeMovie : public QWidget, public IMovie {
 public:
  explicit FakeMovie(QWidget* host) : QWidget(host) { setGeometry(host->rect()); }
  bool Load(const QString& f) override {
    file = f;
    return loads;
  }
  QString LoadError() const override { return loadError; }
  void Play() override {
    playing = true;
    ++plays;
  }
  void Stop() override {
    playing = false;
    ++stops;
  }
  bool Playing() const override { return playing; }
  void GotoFrame(int f) override { frame = std::clamp(f, 0, std::max(frames - 1, 0)); }
  int CurrentFrame() const override { return frame; }
  int FrameCount() const override { return frames; }
  QSize MovieSize() const override { return size; }
  void SetExactFit(bool on) override { exactFit = on; }
  QWidget* Widget() override { return this; }

  QString file;
  bool loads = true;
  QString loadError;
  bool playing = false;
  bool exactFit = false;
  int plays = 0;
  int stops = 0;
  int frame = 0;
  int frames = 100;
  QSize size{320, 240};
};

class FakeMovieFactory : public InstalledFake<IMovieFactory, SetMovieFactory> {
 public:
  IMovie* CreateMovie(QWidget* host) override {
    auto* m = new FakeMovie(host);
    m->frames = frames;
    m->size = size;
    m->loads = loads;
    m->loadError = loadError;
    movies.emplace_back(m);
    return m;
  }
  int frames = 100;
  QSize size{320, 240};
  bool loads = true;     // what the movies' Load gives
  QString loadError;     // and their LoadError
  std::vector<QPointer<FakeMovie>> movies;
};

}  // namespace zodi

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The movie control of Flash placements and drag movies: loads a movie file,
// plays it at its own frame rate, stops, goes to a frame, and scales it to
// the control's rectangle when told (exact fit). Frames are numbered from 0.
// The program installs the real engine at start-up; tests install a fake.
#include <QSize>
#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace zodi {

class IMovie {
 public:
  virtual ~IMovie() = default;
  // Reads the movie; false when it cannot be read (the area stays empty and
  // the other operations do nothing).
  virtual bool Load(const QString& file) = 0;
  // Why the last Load read the movie only in part (what was read plays) or
  // not at all; empty after a whole read.
  virtual QString LoadError() const = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual bool Playing() const = 0;
  virtual void GotoFrame(int frame) = 0;
  virtual int CurrentFrame() const = 0;
  virtual int FrameCount() const = 0;
  // Width and height of the movie as its header gives them, in pixels.
  virtual QSize MovieSize() const = 0;
  // Stretch the movie to the whole control (otherwise it keeps its own
  // proportions, centred).
  virtual void SetExactFit(bool on) = 0;
  // The widget showing the movie; deleting it frees the movie.
  virtual QWidget* Widget() = 0;
  // Problems of the running movie (a script that was stopped, an action
  // that would leave the program), each kind once per movie.
  std::function<void(const QString&)> OnError;
};

class IMovieFactory {
 public:
  virtual ~IMovieFactory() = default;
  // A movie control filling `host` (a child widget of it, freed with it).
  virtual IMovie* CreateMovie(QWidget* host) = 0;
};

// The installed factory, or one whose movies stay empty when none is.
IMovieFactory& MovieFactory();
// Installs a factory (nullptr: the empty one again). Not owned.
void SetMovieFactory(IMovieFactory* factory);

}  // namespace zodi

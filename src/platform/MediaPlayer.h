// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Video and sound players of a scene. A player gets its medium as a file in
// the program's private temporary folder, starts only when told and stops
// when told; it has no controls and no context menu of its own. The real
// players (QtMediaPlayer.h) come from MediaFactory(); tests install a fake.
#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace zodi {

class IMediaPlayer {
 public:
  virtual ~IMediaPlayer() = default;
  // Opens the file; nothing plays before Play.
  virtual void Load(const QString& file) = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual bool Playing() const = 0;
  // The Qt object behind the player: deleting it frees the player (and
  // releases its file).
  virtual QObject* Object() = 0;
  // Called at most once per loaded file when it cannot be played, with a
  // Spanish message; always from the event loop, never inside Load, Play or
  // Stop. A failed player stays silent and its picture black.
  std::function<void(const QString& message)> OnError;
};

class IMediaFactory {
 public:
  virtual ~IMediaFactory() = default;
  // A video player showing its picture over the whole of `host` (a child
  // widget of it, freed with it).
  virtual IMediaPlayer* CreateVideoPlayer(QWidget* host) = 0;
  // A sound player without a picture, a child of `owner` (freed with it).
  virtual IMediaPlayer* CreateSoundPlayer(QObject* owner) = 0;
};

// The installed factory, or the real one (QtMediaFactory()) when none is.
IMediaFactory& MediaFactory();
// Installs a factory (nullptr: the real one again). Not owned.
void SetMediaFactory(IMediaFactory* factory);
// The factory that plays nothing: videos show an empty area, sounds are
// silent.
IMediaFactory& SilentMediaFactory();

// Problems of the media system itself -- its backend cannot be loaded, a
// decoder is missing -- reach this handler once per distinct message for the
// whole run, so that the learner is told once (a message box) while each
// player's OnError still reports every file that fails. Without a handler
// they go to standard error. Called on the user-interface thread.
void SetMediaProblemHandler(std::function<void(const QString& message)> handler);
// Used by the players: hands `message` to the handler unless it was handed
// over before.
void ReportMediaProblem(const QString& message);

}  // namespace zodi

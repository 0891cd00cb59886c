// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mixes what a movie plays into 16-bit stereo at 44.1 kHz: the stream sound
// from a given sample on, and event sounds with their loop counts. Safe to
// fill from the audio output's thread while the timeline starts and stops
// sounds.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "swf/file/SwfSound.h"

namespace zodi::swf {

class SoundMixer {
 public:
  static constexpr int kRate = 44100;

  // (Re)starts the stream at sample frame `from` of `pcm`.
  void PlayStream(std::shared_ptr<const Pcm> pcm, std::int64_t from);
  void StopStream();
  // The stream's current sample frame, -1 when it is not playing.
  std::int64_t StreamPosition() const;

  void StartSound(int id, std::shared_ptr<const Pcm> pcm, int loops, bool noMultiple, int channel = 0,
                  double offsetSeconds = 0);
  // A script's or button's request (Start needs its pcm).
  void Apply(const SoundCommand& c);
  void StopSound(int id);
  void StopAll();
  bool Idle() const;

  // Writes `frames` stereo sample frames (silence where nothing plays).
  void Mix(std::int16_t* out, std::size_t frames);

 private:
  struct Voice {
    int id = -1;
    int channel = 0;
    std::shared_ptr<const Pcm> pcm;
    double position = 0;  // in source sample frames
    int loopsLeft = 1;
  };
  // Adds one output frame of the voice through its channel's levels (none
  // for the stream); false when it has ended.
  static bool MixVoice(Voice& v, int& left, int& right, const SoundLevels* levels = nullptr);

  mutable std::mutex mutex_;
  std::optional<Voice> stream_;
  std::vector<Voice> voices_;
  std::map<int, SoundLevels> levels_;  // by channel; 0 the movie's, applied to all
};

}  // namespace zodi::swf

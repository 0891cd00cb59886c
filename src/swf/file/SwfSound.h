// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sounds of a movie: the stream sound (SoundStreamHead and one
// SoundStreamBlock per frame) and event sounds (DefineSound, StartSound),
// in uncompressed PCM, ADPCM or MP3 (through libavcodec), decoded to 16-bit
// interleaved samples.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/MemoryStream.h"

namespace zodi::swf {

enum SoundFormat : int { kSoundPcmNative = 0, kSoundAdpcm = 1, kSoundMp3 = 2, kSoundPcmLittle = 3 };

struct SoundShape {
  int format = 0;
  int rate = 44100;  // 5512, 11025, 22050 or 44100
  bool sixteenBit = true;
  bool stereo = false;
  int Channels() const { return stereo ? 2 : 1; }
};

// The SoundFormat/rate/size/type bits as the tags pack them.
SoundShape SoundShapeFromBits(int bits);

struct Pcm {
  int rate = 44100;
  int channels = 1;
  std::vector<std::int16_t> samples;  // interleaved
  std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// The most sample frames one sound may decode to (about ten minutes at
// 44.1 kHz); longer sounds are cut there.
inline constexpr std::size_t kMaxSoundFrames = 44100u * 600u;

// Decodes data of the given shape; unknown formats give silence of no
// length, damaged data what could be decoded. Appends to `out`, whose rate
// and channels it sets.
void DecodeSound(const SoundShape& shape, const std::uint8_t* data, std::size_t size, Pcm& out);

// Cuts `pcm` to `frames` sample frames when it holds more (the end of a
// sound's last byte may hold a part sample).
void LimitFrames(Pcm& pcm, std::size_t frames);

struct EventSound {
  SoundShape shape;
  Pcm pcm;
};

struct SoundStart {
  std::uint16_t sound = 0;
  bool stop = false;        // SyncStop: stops the sound instead
  bool noMultiple = false;  // not started when already playing
  int loops = 1;
};

// A channel's loudness as scripts set it (Sound.setVolume, setPan,
// setTransform): the volume and how much of each input side goes to each
// output side, in percent.
struct SoundLevels {
  double volume = 100;
  double ll = 100, lr = 0, rl = 0, rr = 100;
  bool operator==(const SoundLevels&) const = default;
};

// What the movie asks of its sound output outside the timeline's frame
// sounds: sounds started and stopped by scripts and buttons, and levels.
// Channel 0 is the movie's own (its levels apply to every sound); others
// hold the sounds of one clip's Sound objects.
struct SoundCommand {
  enum class Kind : std::uint8_t { Start, Stop, StopAll, Levels };
  Kind kind = Kind::Start;
  std::uint16_t sound = 0;  // Start; Stop (0: every sound of the channel, or of all with channel 0)
  int channel = 0;
  std::shared_ptr<const Pcm> pcm;  // Start
  int loops = 1;
  bool noMultiple = false;
  double offset = 0;   // Start: seconds into the sound
  SoundLevels levels;  // Levels
};

// The stream sound decoded whole, with the sample frame each movie frame
// starts at (-1 for frames without a block of their own).
struct StreamSound {
  SoundShape shape;
  Pcm pcm;
  std::vector<std::int64_t> frameStart;
  bool Empty() const { return pcm.samples.empty(); }
};

// Builds the stream from the blocks of each frame (`blocks[f]` empty when
// frame f has none).
StreamSound DecodeStream(const SoundShape& shape, const std::vector<Bytes>& blocks);

}  // namespace zodi::swf

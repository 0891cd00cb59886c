// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/stage/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace zodi::swf {

namespace {
// Keeps one optional stream and a list of event voices, and adds them up frame by frame into
// clamped 16-bit stereo. Starting, stopping and level changes take the same mutex as Mix, so they
// fall between blocks, not within one. Each voice steps through its samples at its own rate and is
// dropped when its loops run out. Levels are kept by channel and combined with those of channel 0
// once per block. This constant caps the event voices; the stream is not counted.
constexpr std::size_t kMaxVoices = 32;
}

void SoundMixer::PlayStream(std::shared_ptr<const Pcm> pcm, std::int64_t from) {
  std::lock_guard lock(mutex_);
  // Nothing to play still replaces the old stream: it stops.
  if (!pcm || pcm->Frames() == 0) {
    stream_.reset();
    return;
  }
  stream_ = Voice{-1, 0, std::move(pcm), static_cast<double>(std::max<std::int64_t>(from, 0)), 1};
}

void SoundMixer::StopStream() {
  std::lock_guard lock(mutex_);
  stream_.reset();
}

std::int64_t SoundMixer::StreamPosition() const {
  std::lock_guard lock(mutex_);
  return stream_ ? static_cast<std::int64_t>(stream_->position) : -1;
}

void SoundMixer::StartSound(int id, std::shared_ptr<const Pcm> pcm, int loops, bool noMultiple, int channel,
                            double offsetSeconds) {
  std::lock_guard lock(mutex_);
  // Empty sounds must not become voices: MixVoice reads frame 0 straight after a loop restarts.
  if (!pcm || pcm->Frames() == 0) return;
  if (noMultiple && std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; })) return;
  // Voices stay in starting order, so the first is the oldest and makes room for the new one.
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
  // Seconds to source frames: 0.5 at a rate of 22050 is frame 11025. Negative, infinite and NaN
  // offsets give 0.
  const double from = std::isfinite(offsetSeconds) && offsetSeconds > 0 ? offsetSeconds * pcm->rate : 0;
  voices_.push_back(Voice{id, channel, std::move(pcm), 0, std::max(loops, 1)});
  // An offset past the end starts nowhere: the sound plays from its start.
  if (from < static_cast<double>(voices_.back().pcm->Frames())) voices_.back().position = from;
}

void SoundMixer::Apply(const SoundCommand& c) {
  switch (c.kind) {
    case SoundCommand::Kind::Start:
      // No lock is held here because StartSound takes the mutex itself and it is not recursive.
      StartSound(c.sound, c.pcm, c.loops, c.noMultiple, c.channel, c.offset);
      return;
    case SoundCommand::Kind::Stop: {
      std::lock_guard lock(mutex_);
      voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                   [&c](const Voice& v) {
                                     // Zero is a wildcard for either field; with both zero every
                                     // event voice stops.
                                     return (c.channel == 0 || v.channel == c.channel) && (c.sound == 0 || v.id == c.sound);
                                   }),
                    voices_.end());
      return;
    }
    case SoundCommand::Kind::StopAll: {
      std::lock_guard lock(mutex_);
      // Only event voices; the stream plays on, unlike with SoundMixer::StopAll.
      voices_.clear();
      return;
    }
    case SoundCommand::Kind::Levels: {
      std::lock_guard lock(mutex_);
      // Levels outlast the voices, so sounds started later on this channel get them too.
      levels_[c.channel] = c.levels;
      return;
    }
  }
}

void SoundMixer::StopSound(int id) {
  std::lock_guard lock(mutex_);
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; }),
                voices_.end());
}

void SoundMixer::StopAll() {
  std::lock_guard lock(mutex_);
  voices_.clear();
  stream_.reset();
}

bool SoundMixer::Idle() const {
  std::lock_guard lock(mutex_);
  return voices_.empty() && !stream_;
}

bool SoundMixer::MixVoice(Voice& v, int& left, int& right, const SoundLevels* levels) {
  const Pcm& p = *v.pcm;
  auto at = static_cast<std::size_t>(v.position);
  if (at >= p.Frames()) {
    // With loopsLeft 2, the first end leaves 1 and restarts, the second reaches 0 and ends the
    // voice. Restarts go to frame 0, so a start offset affects only the first pass.
    if (--v.loopsLeft <= 0) return false;
    v.position = 0;
    at = 0;
  }
  const std::size_t i = at * static_cast<std::size_t>(p.channels);
  const int l = p.samples[i];
  // Samples are interleaved by channel; a mono sound feeds both sides.
  const int r = p.channels > 1 ? p.samples[i + 1] : l;
  if (levels) {
    // Volume and matrix entries are both percentages, hence two divisions: 100 and 100 leave a
    // sample unchanged.
    const double k = levels->volume / 100 / 100;
    left += static_cast<int>(std::lround((l * levels->ll + r * levels->rl) * k));
    right += static_cast<int>(std::lround((r * levels->rr + l * levels->lr) * k));
  } else {
    left += l;
    right += r;
  }
  // A fractional position does the resampling: a 22050 source moves 0.5 per output frame, so each
  // of its frames is heard twice.
  v.position += static_cast<double>(p.rate) / kRate;
  return true;
}

void SoundMixer::Mix(std::int16_t* out, std::size_t frames) {
  std::lock_guard lock(mutex_);
  // A voice's levels: its channel's, then the movie's on top.
  std::map<int, SoundLevels> combined;
  const auto master = levels_.find(0);
  for (const auto& v : voices_) {
    if (combined.count(v.channel)) continue;
    SoundLevels own;
    // Channel 0 is the master itself, so its voices start from the defaults; otherwise its levels
    // would be applied twice.
    if (const auto it = levels_.find(v.channel); v.channel != 0 && it != levels_.end()) own = it->second;
    if (master != levels_.end()) {
      const SoundLevels& m = master->second;
      // The product of the two matrices, channel first: left reaches left directly or by way of
      // right. Volumes multiply, so 50 and 50 give 25.
      own = {own.volume * m.volume / 100, (own.ll * m.ll + own.lr * m.rl) / 100, (own.ll * m.lr + own.lr * m.rr) / 100,
             (own.rl * m.ll + own.rr * m.rl) / 100, (own.rl * m.lr + own.rr * m.rr) / 100};
    }
    combined[v.channel] = own;
  }
  const SoundLevels plain;
  for (std::size_t f = 0; f < frames; ++f) {
    int left = 0, right = 0;
    // The stream has no channel of its own and passes through the master levels only.
    if (stream_ && !MixVoice(*stream_, left, right, master != levels_.end() ? &master->second : nullptr))
      stream_.reset();
    for (auto it = voices_.begin(); it != voices_.end();) {
      const SoundLevels& lv = combined.count(it->channel) ? combined[it->channel] : plain;
      // Default levels are passed as null so samples are added unscaled. Erasing returns the next
      // voice, which keeps the loop valid.
      it = MixVoice(*it, left, right, lv == plain ? nullptr : &lv) ? it + 1 : voices_.erase(it);
    }
    // Clamped only after all voices are summed, so 30000 + 10000 becomes 32767 instead of wrapping
    // round.
    out[2 * f] = static_cast<std::int16_t>(std::clamp(left, -32768, 32767));
    out[2 * f + 1] = static_cast<std::int16_t>(std::clamp(right, -32768, 32767));
  }
}

}  // namespace zodi::swf

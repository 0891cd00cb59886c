#include "swf/SoundMixer.h"

#include <algorithm>

namespace zodi::swf {

namespace {
constexpr std::size_t kMaxVoices = 32;
}

void SoundMixer::PlayStream(std::shared_ptr<const Pcm> pcm, std::int64_t from) {
  std::lock_guard lock(mutex_);
  if (!pcm || pcm->Frames() == 0) {
    stream_.reset();
    return;
  }
  stream_ = Voice{-1, std::move(pcm), static_cast<double>(std::max<std::int64_t>(from, 0)), 1};
}

void SoundMixer::StopStream() {
  std::lock_guard lock(mutex_);
  stream_.reset();
}

std::int64_t SoundMixer::StreamPosition() const {
  std::lock_guard lock(mutex_);
  return stream_ ? static_cast<std::int64_t>(stream_->position) : -1;
}

void SoundMixer::StartSound(int id, std::shared_ptr<const Pcm> pcm, int loops, bool noMultiple) {
  std::lock_guard lock(mutex_);
  if (!pcm || pcm->Frames() == 0) return;
  if (noMultiple && std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; })) return;
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
  voices_.push_back(Voice{id, std::move(pcm), 0, std::max(loops, 1)});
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

bool SoundMixer::MixVoice(Voice& v, int& left, int& right) {
  const Pcm& p = *v.pcm;
  auto at = static_cast<std::size_t>(v.position);
  if (at >= p.Frames()) {
    if (--v.loopsLeft <= 0) return false;
    v.position = 0;
    at = 0;
  }
  const std::size_t i = at * static_cast<std::size_t>(p.channels);
  const int l = p.samples[i];
  const int r = p.channels > 1 ? p.samples[i + 1] : l;
  left += l;
  right += r;
  v.position += static_cast<double>(p.rate) / kRate;
  return true;
}

void SoundMixer::Mix(std::int16_t* out, std::size_t frames) {
  std::lock_guard lock(mutex_);
  for (std::size_t f = 0; f < frames; ++f) {
    int left = 0, right = 0;
    if (stream_ && !MixVoice(*stream_, left, right)) stream_.reset();
    for (auto it = voices_.begin(); it != voices_.end();)
      it = MixVoice(*it, left, right) ? it + 1 : voices_.erase(it);
    out[2 * f] = static_cast<std::int16_t>(std::clamp(left, -32768, 32767));
    out[2 * f + 1] = static_cast<std::int16_t>(std::clamp(right, -32768, 32767));
  }
}

}  // namespace zodi::swf

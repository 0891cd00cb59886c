// SPDX-License-Identifier: GPL-3.0-or-later
// The sounds of scripts and buttons in a playing movie: commands to the
// mixer, channels per clip with their levels, the end of Sound objects'
// sounds.
#include "swf/player/MoviePlayer.h"

#include <algorithm>

#include "swf/script/MovieClip.h"
#include "swf/script/Sound.h"

namespace zodi::swf {


void MoviePlayer::QueueSound(SoundCommand c) {
  if (c.kind == SoundCommand::Kind::Start) {
    const auto it = movie_->sounds.find(c.sound);
    if (it == movie_->sounds.end() || it->second.pcm.samples.empty()) return;
    c.pcm = std::shared_ptr<const Pcm>(movie_, &it->second.pcm);
  }
  // A script that starts sounds without end keeps only the newest requests.
  if (soundCommands_.size() >= 256) soundCommands_.erase(soundCommands_.begin());
  soundCommands_.push_back(std::move(c));
}

int MoviePlayer::SoundChannelOf(avm1::Object* target) {
  if (!target || target == rootObject_) return 0;
  const auto it = soundChannels_.find(target);
  if (it != soundChannels_.end()) return it->second;
  if (soundChannels_.size() >= 1024) return 0;  // beyond that, clips share the movie's channel
  const int channel = static_cast<int>(soundChannels_.size()) + 1;
  soundChannels_.emplace(target, channel);
  return channel;
}

std::uint16_t MoviePlayer::SoundNamed(const std::string& linkage) const {
  auto it = movie_->exports.find(linkage);
  if (it == movie_->exports.end() && !vm_->CaseSensitive())
    it = std::find_if(movie_->exports.begin(), movie_->exports.end(), [&](const auto& e) {
      return vm_->Key(e.first) == vm_->Key(linkage);
    });
  if (it == movie_->exports.end() || !movie_->sounds.count(it->second)) return 0;
  return it->second;
}

double MoviePlayer::SoundLengthMs(std::uint16_t sound) const {
  const auto it = movie_->sounds.find(sound);
  if (it == movie_->sounds.end() || it->second.pcm.rate <= 0) return 0;
  return static_cast<double>(it->second.pcm.Frames()) * 1000.0 / it->second.pcm.rate;
}

void MoviePlayer::StartScriptSound(SoundObject& s, double offsetSeconds, int loops) {
  const double length = SoundLengthMs(s.sound);
  if (length <= 0) return;
  SoundCommand c;
  c.sound = s.sound;
  c.channel = s.channel;
  c.loops = loops;
  c.offset = offsetSeconds;
  QueueSound(std::move(c));
  const double offsetMs = offsetSeconds * 1000 < length ? offsetSeconds * 1000 : 0;
  s.startedMs = elapsedMs_;
  s.offsetMs = offsetMs;
  if (scriptSounds_.size() < 256) scriptSounds_.push_back({&s, s.sound, elapsedMs_ + length * loops - offsetMs});
}

void MoviePlayer::StopScriptSounds(int channel, std::uint16_t only) {
  SoundCommand c;
  c.kind = SoundCommand::Kind::Stop;
  c.channel = channel;
  c.sound = only;
  QueueSound(std::move(c));
  std::erase_if(scriptSounds_, [&](const ScriptSound& ss) {
    const bool match = (channel == 0 || ss.owner->channel == channel) && (only == 0 || ss.sound == only);
    if (match) ss.owner->startedMs = -1;
    return match;
  });
}

SoundLevels MoviePlayer::Levels(int channel) const {
  const auto it = levels_.find(channel);
  return it != levels_.end() ? it->second : SoundLevels{};
}

void MoviePlayer::SetLevels(int channel, const SoundLevels& levels) {
  levels_[channel] = levels;
  SoundCommand c;
  c.kind = SoundCommand::Kind::Levels;
  c.channel = channel;
  c.levels = levels;
  QueueSound(std::move(c));
}

void MoviePlayer::FinishSounds() {
  std::vector<SoundObject*> done;
  std::erase_if(scriptSounds_, [&](const ScriptSound& ss) {
    if (ss.endMs > elapsedMs_) return false;
    done.push_back(ss.owner);
    return true;
  });
  for (SoundObject* s : done) {
    s->startedMs = -1;
    vm_->CallHandler(s, "onSoundComplete");
  }
}

}  // namespace zodi::swf

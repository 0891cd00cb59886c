// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/script/Sound.h"

#include <algorithm>
#include <cmath>

#include "swf/script/MovieClip.h"
#include "swf/script/PlayingMovie.h"

namespace zodi::swf {

using avm1::Value;
using avm1::Vm;
using Args = const Value*;

namespace {

// Native functions behind the script class Sound, each reaching its movie player through the data
// pointer stored on the function object. A script call arrives with `self`, which is narrowed to a
// SoundObject holding the attached sound, the target and the last start. Volume, pan and transform
// belong to a player channel instead, so Sounds on the same channel share them; ChannelNow finds
// that channel anew at each such call. InstallSoundClass must have set the data pointers before a
// script can call in.
Value Arg(Args a, int n, int i) { return i < n ? a[i] : Value(); }

// Each movie installs its own class, whose natives carry its player.
PlayingMovie& PlayerOf(avm1::Object* f) { return *static_cast<PlayingMovie*>(static_cast<avm1::Function*>(f)->data); }

// Null when `self` is no object or another kind of object, since dynamic_cast passes null through;
// callers test for it or leave that to ChannelNow.
SoundObject* This(const Value& self) { return dynamic_cast<SoundObject*>(self.AsObject()); }

// Returns a fresh SoundObject instead of filling in `self`, taking only the prototype from it so
// that methods are still found through the chain.
Value SoundCtor(Vm& vm, const Value& self, Args a, int n, avm1::Object* f) {
  PlayingMovie& p = PlayerOf(f);
  avm1::Object* target = nullptr;
  const Value t = Arg(a, n, 0);
  bool byText = false;
  std::string text;
  // Only an object with a clip counts as a target by reference. Anything else except undefined and
  // null becomes text, so "hud.music" is kept as a path, while no argument leaves both target and
  // byText unset, meaning the whole movie.
  if (t.IsObject() && t.o->clip) {
    target = t.o;
  } else if (!t.IsUndefined() && !t.IsNull()) {
    byText = true;
    text = vm.ToString(t);
    avm1::Object* from = vm.CurrentTarget();
    if (!from) from = p.RootObject();
    target = vm.ResolvePath(from, text);
  }
  avm1::Object* proto = self.AsObject() ? self.AsObject()->proto : vm.soundProto;
  auto* s = vm.Adopt(new SoundObject(proto, target, p.SoundChannelOf(target)));
  if (target && target->clip) s->path = target->clip->TargetPath(false);
  s->byText = byText;
  s->text = std::move(text);
  // The size is read from s->text because the local string was moved from just above.
  vm.ChargeContents(s, static_cast<std::ptrdiff_t>(s->text.size()));
  return Value(s);
}

// The channel of what a Sound controls now (false when it controls
// nothing): a clip given as an object is looked up by the path it had
// (renamed or gone: nothing); a target given as text is the clip that
// text names from the timeline of the code calling.
bool ChannelNow(Vm& vm, PlayingMovie& p, SoundObject* s, int& channel) {
  if (!s) return false;
  channel = s->channel;
  // Both tests are needed: text that named no clip at construction also has a null target, yet
  // must not be taken for the whole movie.
  if (!s->target && !s->byText) return true;
  avm1::Object* now = nullptr;
  if (s->byText) {
    avm1::Object* from = vm.CurrentTarget();
    if (!from) from = p.RootObject();
    now = vm.ResolvePath(from, s->text);
  } else if (!s->path.empty()) {
    now = vm.ResolvePath(p.RootObject(), s->path);
  }
  if (!now || !now->clip || !now->clip->OnStage()) return false;
  channel = p.SoundChannelOf(now);
  // Remembered on the object because SoundStop reads s->channel, not the channel handed back here.
  if (s->byText) s->channel = channel;
  return true;
}

Value SoundAttach(Vm& vm, const Value& self, Args a, int n, avm1::Object* f) {
  SoundObject* s = This(self);
  if (!s) return {};
  s->sound = PlayerOf(f).SoundNamed(vm.ToString(Arg(a, n, 0)));
  // Position reads 0 after attaching, until a start sets the time again.
  s->startedMs = -1;
  return {};
}

Value SoundPlay(Vm& vm, const Value& self, Args a, int n, avm1::Object* f) {
  SoundObject* s = This(self);
  if (!s || !s->sound) return {};
  double offset = n > 0 ? vm.ToNumber(a[0]) : 0;
  if (!std::isfinite(offset) || offset < 0) offset = 0;
  double loops = n > 1 ? vm.ToNumber(a[1]) : 1;
  // NaN, infinity and counts below 1 all play once; 2.9 is cut to 2 by the cast below. The cap at
  // 32767 comes before that cast, as converting a double too large for int is undefined.
  if (!std::isfinite(loops) || loops < 1) loops = 1;
  int channel = 0;
  // Called for its effect on s->channel; the result is ignored, so the start goes ahead even when
  // no clip is found.
  ChannelNow(vm, PlayerOf(f), s, channel);  // a target by text: its clip now
  PlayerOf(f).StartScriptSound(*s, offset, static_cast<int>(std::min(loops, 32767.0)));
  return {};
}

Value SoundStop(Vm& vm, const Value& self, Args a, int n, avm1::Object* f) {
  SoundObject* s = This(self);
  if (!s) return {};
  PlayingMovie& p = PlayerOf(f);
  std::uint16_t only = 0;
  if (n > 0 && !a[0].IsUndefined()) {
    only = p.SoundNamed(vm.ToString(a[0]));
    // A name that matches no sound must end here, because 0 is also what is passed on when no name
    // was given.
    if (!only) return {};
  }
  int channel = 0;
  ChannelNow(vm, p, s, channel);
  p.StopScriptSounds(s->channel, only);
  return {};
}

Value SoundSetVolume(Vm& vm, const Value& self, Args a, int n, avm1::Object* f) {
  SoundObject* s = This(self);
  const double v = vm.ToNumber(Arg(a, n, 0));
  PlayingMovie& p = PlayerOf(f);
  int channel = 0;
  // ChannelNow also covers a null `s`, so it has to succeed before the levels are touched.
  if (!std::isfinite(v) || !ChannelNow(vm, p, s, channel)) return {};
  SoundLevels l = p.Levels(channel);
  l.volume = std::clamp(v, 0.0, 10000.0);
  p.SetLevels(channel, l);
  return {};
}

Value SoundGetVolume(Vm& vm, const Value& self, Args, int, avm1::Object* f) {
  int channel = 0;
  return ChannelNow(vm, PlayerOf(f), This(self), channel) ? Value(PlayerOf(f).Levels(channel).volume) : Value();
}

Value SoundSetPan(Vm& vm, const Value& self, Args a, int n, avm1::Object* f) {
  SoundObject* s = This(self);
  const double pan = vm.ToNumber(Arg(a, n, 0));
  PlayingMovie& p = PlayerOf(f);
  int channel = 0;
  if (!std::isfinite(pan) || !ChannelNow(vm, p, s, channel)) return {};
  SoundLevels l = p.Levels(channel);
  const double k = std::clamp(pan, -100.0, 100.0);
  // Panning only lowers the opposite side: 50 gives ll 50 and rr 100, -30 gives ll 100 and rr 70.
  // The cross levels are cleared, dropping what setTransform put there.
  l.ll = k > 0 ? 100 - k : 100;
  l.rr = k < 0 ? 100 + k : 100;
  l.lr = l.rl = 0;
  p.SetLevels(channel, l);
  return {};
}

Value SoundGetPan(Vm& vm, const Value& self, Args, int, avm1::Object* f) {
  int channel = 0;
  if (!ChannelNow(vm, PlayerOf(f), This(self), channel)) return {};
  const SoundLevels l = PlayerOf(f).Levels(channel);
  // Inverse of setPan: ll 50 reads as 50, rr 70 as -30. With both sides below 100, possible
  // through setTransform, the left one decides.
  return Value(l.ll < 100 ? 100 - l.ll : l.rr < 100 ? l.rr - 100 : 0.0);
}

Value SoundSetTransform(Vm& vm, const Value& self, Args a, int n, avm1::Object* f) {
  SoundObject* s = This(self);
  avm1::Object* t = Arg(a, n, 0).AsObject();
  PlayingMovie& p = PlayerOf(f);
  int channel = 0;
  if (!t || !ChannelNow(vm, p, s, channel)) return {};
  SoundLevels l = p.Levels(channel);
  // Fields the object lacks, or whose value is not finite, keep their present level, so {ll: 50}
  // changes one of four. Negative levels are allowed here, unlike in setVolume.
  for (auto [name, field] : {std::pair{"ll", &l.ll}, {"lr", &l.lr}, {"rl", &l.rl}, {"rr", &l.rr}}) {
    if (!vm.Has(t, name)) continue;
    const double v = vm.ToNumber(vm.Get(t, name));
    if (std::isfinite(v)) *field = std::clamp(v, -10000.0, 10000.0);
  }
  p.SetLevels(channel, l);
  return {};
}

Value SoundGetTransform(Vm& vm, const Value& self, Args, int, avm1::Object* f) {
  int channel = 0;
  if (!ChannelNow(vm, PlayerOf(f), This(self), channel)) return {};
  const SoundLevels l = PlayerOf(f).Levels(channel);
  // A new object each time, so changing it has no effect on the sound until it is given to
  // setTransform.
  avm1::Object* o = vm.NewObject();
  vm.Set(o, "ll", Value(l.ll));
  vm.Set(o, "lr", Value(l.lr));
  vm.Set(o, "rl", Value(l.rl));
  vm.Set(o, "rr", Value(l.rr));
  return Value(o);
}

Value SoundDuration(Vm&, const Value& self, Args, int, avm1::Object* f) {
  SoundObject* s = This(self);
  if (!s || !s->sound) return {};
  return Value(std::floor(PlayerOf(f).SoundLengthMs(s->sound)));
}

Value SoundPosition(Vm&, const Value& self, Args, int, avm1::Object* f) {
  SoundObject* s = This(self);
  if (!s || !s->sound) return {};
  PlayingMovie& p = PlayerOf(f);
  const double length = p.SoundLengthMs(s->sound);
  // The length test also keeps fmod from dividing by zero, which would give NaN.
  if (s->startedMs < 0 || length <= 0) return Value(0);
  // Wraps at the sound's length to follow loops: started at 1000 with offset 500, at time 4000 and
  // length 3000, this is 3500 and the result 500.
  const double at = s->offsetMs + p.Timer() - s->startedMs;
  return Value(std::floor(std::fmod(at, length)));
}

Value SoundBytes(Vm&, const Value& self, Args, int, avm1::Object* f) {
  SoundObject* s = This(self);
  if (!s || !s->sound) return {};
  // An estimate from the length: 1500 ms gives 24000. It serves both getBytesLoaded and
  // getBytesTotal, so the two agree and a script's loading check finds the sound complete.
  return Value(std::floor(PlayerOf(f).SoundLengthMs(s->sound) * 16));  // about 128 kbit/s
}

Value SoundLoad(Vm& vm, const Value& self, Args, int, avm1::Object*) {
  vm.ReportOnce("loadSound", "La película pidió loadSound; no se carga nada de fuera.");
  // onLoad is called with false before loadSound returns, so a script waiting for the result still
  // gets an answer.
  if (avm1::Object* o = self.AsObject()) vm.CallHandler(o, "onLoad", {Value(false)});
  return {};
}

}  // namespace

void InstallSoundClass(Vm& vm, PlayingMovie& player) {
  avm1::Object* proto = vm.NewObject();
  // SoundCtor falls back on this prototype when `self` is no object.
  vm.soundProto = proto;
  vm.DefineClass(vm.global, "Sound", SoundCtor, proto)->data = &player;
  // Each native needs `data` set, since PlayerOf casts it without a check; the pointer is not
  // owned, so the player must outlive these functions.
  auto method = [&](const char* name, avm1::NativeFn fn) { vm.Method(proto, name, fn)->data = &player; };
  method("attachSound", SoundAttach);
  method("start", SoundPlay);
  method("stop", SoundStop);
  method("setVolume", SoundSetVolume);
  method("getVolume", SoundGetVolume);
  method("setPan", SoundSetPan);
  method("getPan", SoundGetPan);
  method("setTransform", SoundSetTransform);
  method("getTransform", SoundGetTransform);
  method("getBytesLoaded", SoundBytes);
  method("getBytesTotal", SoundBytes);
  method("loadSound", SoundLoad);
  // duration and position are read-only properties.
  const std::pair<const char*, avm1::NativeFn> getters[] = {{"duration", SoundDuration}, {"position", SoundPosition}};
  for (const auto& [name, fn] : getters) {
    avm1::Function* getter = vm.NewNative(fn);
    getter->data = &player;
    // The property holds undefined and gets only a getter, which needs its own `data` as it does
    // not go through `method`.
    avm1::Property& prop = proto->Put(vm.Key(name), name, Value(), avm1::kDontEnum);
    prop.getter = getter;
  }
}

}  // namespace zodi::swf

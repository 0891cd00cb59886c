// SPDX-License-Identifier: GPL-3.0-or-later
// Sounds: PCM and ADPCM written by our writer decode back, the stream keeps
// the sample each frame starts at, MP3 (made by ffmpeg when it is there)
// decodes through libavcodec, the mixer plays, loops and stops voices at
// their channels' levels, and scripts' and buttons' sounds reach it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>

#include "SoundEncoding.h"
#include "swf/SwfTestMovies.h"
#include "swf/file/ActionCodes.h"
#include "swf/stage/SoundMixer.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::Reg;
using swfwriter::Str;

namespace {

std::vector<std::int16_t> Tone(int frames, int channels, double hz, int rate) {
  std::vector<std::int16_t> s;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * M_PI * hz * i / rate + c))));
  return s;
}

swf::SoundShape Shape(int format, int rate, bool stereo) {
  swf::SoundShape s;
  s.format = format;
  s.rate = rate;
  s.stereo = stereo;
  return s;
}

}  // namespace

TEST(SwfSound, PcmAndAdpcmDecodeBack) {
  for (bool stereo : {false, true}) {
    for (int bits : {2, 3, 4, 5}) {
      SCOPED_TRACE(testing::Message() << "stereo " << stereo << " bits " << bits);
      const int channels = stereo ? 2 : 1;
      const auto tone = Tone(9000, channels, 440, 22050);
      swf::Pcm pcm;
      const Bytes adpcm = swfwriter::EncodeAdpcm(tone, channels, bits);
      swf::DecodeSound(Shape(swf::kSoundAdpcm, 22050, stereo), adpcm.data(), adpcm.size(), pcm);
      // The last byte's spare bits may read as one more sample.
      ASSERT_GE(pcm.samples.size(), tone.size());
      ASSERT_LE(pcm.samples.size(), tone.size() + 2u * static_cast<std::size_t>(channels));
      EXPECT_EQ(pcm.channels, channels);
      double error = 0;
      for (std::size_t i = 0; i < tone.size(); ++i) error += std::abs(pcm.samples[i] - tone[i]);
      EXPECT_LT(error / static_cast<double>(tone.size()), bits == 2 ? 3000 : 1500);
    }
  }
  const auto tone = Tone(100, 1, 440, 11025);
  const Bytes raw = swfwriter::EncodePcm16(tone);
  swf::Pcm pcm;
  swf::DecodeSound(Shape(swf::kSoundPcmLittle, 11025, false), raw.data(), raw.size(), pcm);
  EXPECT_EQ(pcm.samples, tone);
  EXPECT_EQ(pcm.rate, 11025);
}

TEST(SwfSound, StreamBlocksMarkWhereEachFrameStarts) {
  SwfWriter w(10, 10, 10);
  const auto tone = Tone(2205 * 4, 1, 330, 22050);
  std::vector<Bytes> blocks;
  for (int f = 0; f < 4; ++f) {
    if (f == 2) {
      blocks.emplace_back();  // a frame without sound of its own
      w.Root().ShowFrame();
      continue;
    }
    blocks.push_back(swfwriter::EncodeAdpcm({tone.begin() + f * 2205, tone.begin() + (f + 1) * 2205}, 1));
    w.Root().ShowFrame();
  }
  w.SetStreamSound(Shape(swf::kSoundAdpcm, 22050, false), 2205, blocks);
  const auto m = Read(w.Finish());
  ASSERT_FALSE(m->stream.Empty());
  EXPECT_EQ(m->stream.frameStart, (std::vector<std::int64_t>{0, 2205, -1, 4410}));
  EXPECT_EQ(m->stream.pcm.Frames(), 3u * 2205u);
}

TEST(SwfSound, Mp3DecodesThroughLibavcodec) {
  const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  if (ffmpeg.isEmpty()) GTEST_SKIP() << "ffmpeg is not installed";
  QTemporaryDir dir;
  const QString file = dir.filePath("tono.mp3");
  QProcess p;
  p.start(ffmpeg, {"-v", "quiet", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=0.5", "-ac", "1",
                   "-c:a", "libmp3lame", "-b:a", "64k", file});
  ASSERT_TRUE(p.waitForFinished(30000));
  QFile f(file);
  if (p.exitCode() != 0 || !f.open(QIODevice::ReadOnly)) GTEST_SKIP() << "ffmpeg cannot write MP3 here";
  const QByteArray mp3 = f.readAll();
  Bytes data(2 + static_cast<std::size_t>(mp3.size()), 0);  // two bytes of seek samples, then the MP3
  std::copy(mp3.begin(), mp3.end(), data.begin() + 2);
  SwfWriter w(10, 10, 10);
  const auto id = w.DefineSound(Shape(swf::kSoundMp3, 22050, false), 11025, data);
  w.Root().StartSound(id);
  w.Root().ShowFrame();
  const auto m = Read(w.Finish());
  const auto& pcm = m->sounds.at(id).pcm;
  EXPECT_EQ(pcm.rate, 22050);
  EXPECT_EQ(pcm.channels, 1);
  EXPECT_EQ(pcm.Frames(), 11025u);  // as many as the sound says it has
  int peak = 0;
  for (auto s : pcm.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 3000);  // ffmpeg's sine is an eighth of full scale
}

TEST(SwfSound, MixerPlaysLoopsAndStops) {
  auto pcm = std::make_shared<swf::Pcm>();
  pcm->rate = swf::SoundMixer::kRate;
  pcm->channels = 1;
  pcm->samples = {1000, 2000};
  swf::SoundMixer mixer;
  EXPECT_TRUE(mixer.Idle());
  mixer.StartSound(7, pcm, 2, false);
  mixer.StartSound(7, pcm, 1, true);  // not again while it plays
  std::vector<std::int16_t> out(12);
  mixer.Mix(out.data(), 6);
  EXPECT_EQ(out, (std::vector<std::int16_t>{1000, 1000, 2000, 2000, 1000, 1000, 2000, 2000, 0, 0, 0, 0}));
  EXPECT_TRUE(mixer.Idle());
  mixer.PlayStream(pcm, 1);
  EXPECT_EQ(mixer.StreamPosition(), 1);
  mixer.StartSound(3, pcm, 1, false);
  mixer.StopSound(3);
  mixer.Mix(out.data(), 1);
  EXPECT_EQ(out[0], 2000);
  mixer.StopAll();
  EXPECT_EQ(mixer.StreamPosition(), -1);
}

TEST(SwfSound, MixerFollowsChannelLevelsOffsetsAndStops) {
  auto pcm = std::make_shared<swf::Pcm>();
  pcm->rate = swf::SoundMixer::kRate;
  pcm->channels = 1;
  pcm->samples = {1000, 2000, 3000, 4000};
  swf::SoundMixer mixer;
  auto command = [](swf::SoundCommand::Kind kind, int channel, std::uint16_t sound = 0) {
    swf::SoundCommand c;
    c.kind = kind;
    c.channel = channel;
    c.sound = sound;
    return c;
  };
  // Channel 1 at half volume, panned fully left; the movie's channel at 50 on top of it.
  swf::SoundCommand levels = command(swf::SoundCommand::Kind::Levels, 1);
  levels.levels.volume = 50;
  levels.levels.rr = 0;
  mixer.Apply(levels);
  swf::SoundCommand start = command(swf::SoundCommand::Kind::Start, 1, 4);
  start.pcm = pcm;
  start.offset = 2.0 / swf::SoundMixer::kRate;  // two samples in
  mixer.Apply(start);
  std::vector<std::int16_t> out(4);
  mixer.Mix(out.data(), 2);
  EXPECT_EQ(out, (std::vector<std::int16_t>{1500, 0, 2000, 0}));
  swf::SoundCommand master = command(swf::SoundCommand::Kind::Levels, 0);
  master.levels.volume = 50;
  mixer.Apply(master);
  start.offset = 0;
  mixer.Apply(start);
  swf::SoundCommand other = start;
  other.channel = 2;
  other.sound = 5;
  mixer.Apply(other);
  mixer.Mix(out.data(), 1);
  EXPECT_EQ(out[0], 250 + 500);  // channel 1 at a quarter, channel 2 at half
  EXPECT_EQ(out[1], 500);
  // Stopping channel 1 leaves channel 2; channel 0 stops every sound.
  mixer.Apply(command(swf::SoundCommand::Kind::Stop, 1));
  mixer.Mix(out.data(), 1);
  EXPECT_EQ(out[0], 1000);
  mixer.Apply(command(swf::SoundCommand::Kind::Stop, 0));
  EXPECT_TRUE(mixer.Idle());
}

TEST(SwfSound, ScriptsAndButtonsStartStopAndTimeTheirSounds) {
  SwfWriter w(40, 40, 10, 8);
  // A quarter second of sound, exported as "campana".
  const auto tone = Tone(2756, 1, 440, 11025);
  const auto bell = w.DefineSound(Shape(swf::kSoundPcmLittle, 11025, false), 2756, swfwriter::EncodePcm16(tone));
  w.Export(bell, "campana");
  const auto dot = SolidRect(w, 0, 0, 20, 20, {0, 0, 0, 255});
  swfwriter::TimelineWriter inner;
  inner.Place(1, {dot});
  inner.ShowFrame();
  Placement clip{w.DefineSprite(inner)};
  clip.name = "c";
  w.Root().Place(1, clip);
  // A button that sounds the bell when pressed (DefineButtonSound).
  const auto button = w.DefineButton2({{1 | 2 | 4 | 8, dot, 1, {}, {}}}, {});
  Bytes buttonSound = {static_cast<std::uint8_t>(button & 0xFF), static_cast<std::uint8_t>(button >> 8)};
  for (int i = 0; i < 4; ++i) {
    const std::uint16_t id = i == 2 ? bell : 0;
    buttonSound.push_back(static_cast<std::uint8_t>(id & 0xFF));
    buttonSound.push_back(static_cast<std::uint8_t>(id >> 8));
    if (id) buttonSound.push_back(0);  // SOUNDINFO without options
  }
  w.Definition(17, buttonSound);
  w.Root().Place(2, {button, Translate(20, 20)});
  ActionAssembler complete;
  complete.Trace(Str("fin"));
  ActionAssembler a;
  a.GetVar("c").Push({1.0, Str("Sound")}).Do(Op::NewObject).StoreRegister(1).Do(Op::Pop);
  a.Push({Str("campana"), 1.0, Reg(1), Str("attachSound")}).Do(Op::CallMethod).Do(Op::Pop);
  a.Push({Reg(1), Str("duration")}).Do(Op::GetMember).Do(Op::Trace);
  a.Push({50.0, 1.0, Reg(1), Str("setVolume")}).Do(Op::CallMethod).Do(Op::Pop);
  a.Push({-40.0, 1.0, Reg(1), Str("setPan")}).Do(Op::CallMethod).Do(Op::Pop);
  a.Push({0.0, Reg(1), Str("getPan")}).Do(Op::CallMethod).Do(Op::Trace);
  a.Push({Reg(1), Str("onSoundComplete")}).DefineFunction("", {}, complete).Do(Op::SetMember);
  a.Push({2.0, 0.0, 2.0, Reg(1), Str("start")}).Do(Op::CallMethod).Do(Op::Pop);
  // An unknown linkage name attaches nothing: start does nothing.
  a.Push({0.0, Str("Sound")}).Do(Op::NewObject).StoreRegister(2).Do(Op::Pop);
  a.Push({Str("nada"), 1.0, Reg(2), Str("attachSound")}).Do(Op::CallMethod).Do(Op::Pop);
  a.Push({0.0, Reg(2), Str("start")}).Do(Op::CallMethod).Do(Op::Pop);
  a.Push({Reg(2), Str("duration")}).Do(Op::GetMember).Do(Op::Trace);
  a.Do(Op::Stop);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  std::vector<std::string> lines;
  const auto player = TracingPlayer(w.Finish(), lines);
  swf::MoviePlayer& p = *player;
  p.Start();
  EXPECT_EQ(lines, (std::vector<std::string>{"249", "-40", "undefined"}));
  auto commands = p.TakeSoundCommands();
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].kind, swf::SoundCommand::Kind::Levels);
  EXPECT_EQ(commands[0].levels.volume, 50);
  EXPECT_EQ(commands[1].levels.rr, 60);
  EXPECT_EQ(commands[2].kind, swf::SoundCommand::Kind::Start);
  EXPECT_EQ(commands[2].sound, bell);
  EXPECT_EQ(commands[2].loops, 2);
  EXPECT_EQ(commands[2].channel, commands[0].channel);
  EXPECT_NE(commands[2].channel, 0);
  ASSERT_TRUE(commands[2].pcm);
  EXPECT_EQ(commands[2].pcm->Frames(), 2756u);
  // Twice a quarter second: complete on the fifth frame's time, once.
  lines.clear();
  for (int i = 0; i < 4; ++i) p.Tick();
  EXPECT_TRUE(lines.empty());
  p.Tick();
  p.Tick();
  EXPECT_EQ(lines, (std::vector<std::string>{"fin"}));
  // The button's press sound.
  p.PointerMove(25 * 20, 25 * 20);
  EXPECT_TRUE(p.TakeSoundCommands().empty());
  p.PointerDown();
  commands = p.TakeSoundCommands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].sound, bell);
  EXPECT_EQ(commands[0].channel, 0);
}

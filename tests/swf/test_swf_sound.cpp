// Sounds: PCM and ADPCM written by our writer decode back, the stream keeps
// the sample each frame starts at, MP3 (made by ffmpeg when it is there)
// decodes through libmpg123, and the mixer plays, loops and stops voices.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>

#include "SoundEncoding.h"
#include "SwfTestMovies.h"
#include "swf/SoundMixer.h"

using namespace zodi;
using namespace zodi::swftest;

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

TEST(SwfSound, Mp3DecodesThroughLibmpg123) {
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

// SPDX-License-Identifier: GPL-3.0-or-later
// Video inside movies: packets made by the ffmpeg program (Screen Video 1
// and 2, Sorenson H.263) put into our own movies, shown frame by frame and
// after seeks as ffmpeg itself decodes them; damaged and VP6 packets
// handled without a crash.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "FlvPackets.h"
#include "ScreenVideo.h"
#include "support/TempDir.h"
#include "swf/SwfTestMovies.h"
#include "swf/file/SwfVideo.h"

using namespace zodi;
using namespace zodi::swftest;

namespace {

constexpr int kW = 64, kH = 48, kFrames = 12;

struct Clip {
  std::vector<swfwriter::FlvVideoPacket> packets;
  std::vector<QImage> frames;  // as ffmpeg decodes them
};

QByteArray RunFfmpeg(const QStringList& args) {
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
  const bool ran = ffmpeg.waitForFinished(60000);
  EXPECT_TRUE(ran && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().toStdString();
  return ffmpeg.readAllStandardOutput();
}

// A moving test picture in `codec`, a key frame every 5 frames.
Clip MakeClip(const char* codec) {
  test::TempDir dir;
  const QString flv = QString::fromStdString(dir.File("clip.flv"));
  RunFfmpeg({"-f", "lavfi", "-i", QStringLiteral("testsrc=size=%1x%2:rate=10").arg(kW).arg(kH), "-frames:v",
             QString::number(kFrames), "-c:v", codec, "-g", "5", "-f", "flv", flv});
  QFile f(flv);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  Clip clip;
  clip.packets = swfwriter::FlvVideoPackets(Bytes(bytes.begin(), bytes.end()));
  const QByteArray raw = RunFfmpeg({"-i", flv, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  for (int i = 0; i * kW * kH * 3 + kW * kH * 3 <= raw.size(); ++i) {
    QImage img(reinterpret_cast<const uchar*>(raw.constData()) + static_cast<std::ptrdiff_t>(i) * kW * kH * 3, kW, kH,
               kW * 3, QImage::Format_RGB888);
    clip.frames.push_back(img.convertToFormat(QImage::Format_RGB32));
  }
  return clip;
}

// A movie showing the clip's frame i in root frame i, at its own size.
Bytes VideoMovie(const std::vector<Bytes>& packets, int codec, int width = kW, int height = kH) {
  SwfWriter w(kW, kH, 10);
  const auto stream = w.DefineVideoStream(static_cast<int>(packets.size()), width, height, codec);
  auto& r = w.Root();
  for (std::size_t i = 0; i < packets.size(); ++i) {
    r.VideoFrame(stream, static_cast<std::uint16_t>(i), packets[i]);
    Placement p{i == 0 ? stream : std::uint16_t{0}};
    p.ratio = static_cast<std::uint16_t>(i);
    r.Place(1, p);
    r.ShowFrame();
  }
  return w.Finish();
}

std::vector<Bytes> Data(const Clip& clip) {
  std::vector<Bytes> out;
  for (const auto& p : clip.packets) out.push_back(p.data);
  return out;
}

// The largest channel difference and the mean one.
std::pair<int, double> Compare(const QImage& got, const QImage& want) {
  int worst = 0;
  double sum = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int d = Distance(got.pixel(x, y), want.pixel(x, y));
      worst = std::max(worst, d);
      sum += d;
    }
  return {worst, sum / (kW * kH)};
}

}  // namespace

TEST(SwfVideo, DecodedFramesMatchFfmpegPlayedAndSought) {
  struct Case {
    const char* codec;
    int id;
    int worst;  // lossless screen video exactly; H.263 within its colour conversion
    double mean;
  };
  for (const Case c : {Case{"flashsv", swf::kVideoScreen, 0, 0}, Case{"flashsv2", swf::kVideoScreen2, 0, 0},
                       Case{"flv", swf::kVideoH263, 16, 3}}) {
    SCOPED_TRACE(c.codec);
    const Clip clip = MakeClip(c.codec);
    ASSERT_EQ(clip.packets.size(), static_cast<std::size_t>(kFrames));
    ASSERT_EQ(clip.frames.size(), static_cast<std::size_t>(kFrames));
    for (const auto& p : clip.packets) {
      EXPECT_EQ(p.codec, c.id);
      // Our reading of key frames agrees with the container's (a screen
      // frame that changes every block is one too).
      const bool key = swf::IsKeyVideoFrame(c.id, p.data.data(), p.data.size());
      if (p.key || c.id == swf::kVideoH263) {
        EXPECT_EQ(key, p.key);
      }
    }
    const auto movie = Read(VideoMovie(Data(clip), c.id));
    ASSERT_EQ(movie->error, "");
    swf::MoviePlayer player(movie);
    SwfRenderer renderer(movie);
    auto check = [&](int frame) {
      SCOPED_TRACE(frame);
      player.Seek(frame);
      const auto [worst, mean] = Compare(renderer.Render(player.State(), QSize(kW, kH), true), clip.frames[frame]);
      EXPECT_LE(worst, c.worst);
      EXPECT_LE(mean, c.mean);
    };
    for (int f = 0; f < kFrames; ++f) check(f);  // played in order
    for (int f : {9, 3, 11, 0, 7}) check(f);     // sought back and forth
  }
}

TEST(SwfVideo, SeekingDecodesFromTheKeyFrameBefore) {
  const Clip clip = MakeClip("flv");
  swf::VideoStream s;
  s.codec = swf::kVideoH263;
  s.width = kW;
  s.height = kH;
  s.frames = Data(clip);
  swf::VideoDecoder d(s);
  ASSERT_TRUE(d.Frame(7));
  EXPECT_EQ(d.Decoded(), 3u);  // 5, 6 and 7
  ASSERT_TRUE(d.Frame(8));
  EXPECT_EQ(d.Decoded(), 4u);  // only the next one
  ASSERT_TRUE(d.Frame(2));
  EXPECT_EQ(d.Decoded(), 7u);  // 0, 1 and 2 again
  ASSERT_TRUE(d.Frame(11));
  EXPECT_EQ(d.Decoded(), 9u);  // 10 and 11
}

TEST(SwfVideo, AFrameThatCannotBeDecodedLeavesThePreviousOne) {
  const Clip clip = MakeClip("flv");
  std::vector<Bytes> packets = Data(clip);
  packets[3] = Bytes(packets[3].size(), 0xA5);  // damaged
  const auto movie = Read(VideoMovie(packets, swf::kVideoH263));
  swf::MoviePlayer player(movie);
  SwfRenderer renderer(movie);
  player.Seek(2);
  const QImage before = renderer.Render(player.State(), QSize(kW, kH), true);
  player.Seek(3);
  const QImage damaged = renderer.Render(player.State(), QSize(kW, kH), true);
  EXPECT_EQ(Compare(damaged, before).first, 0);

  swf::VideoStream s;
  s.codec = swf::kVideoH263;
  s.frames = packets;
  swf::VideoDecoder d(s);
  d.Frame(3);
  EXPECT_TRUE(d.HadFailure());
}

TEST(SwfVideo, Vp6AndUnknownCodecsAreHandledGracefully) {
  // No encoder makes VP6 here: packets of a plausible shape and of noise.
  const std::vector<Bytes> packets = {{0x00, 0x08, 0x03, 0x04, 0x01, 0x02}, {0x80, 0x11, 0x22}, Bytes(300, 0x5A), {}};
  for (int codec : {static_cast<int>(swf::kVideoVp6), static_cast<int>(swf::kVideoVp6Alpha), 1, 9}) {
    SCOPED_TRACE(codec);
    const auto movie = Read(VideoMovie(packets, codec));
    swf::MoviePlayer player(movie);
    SwfRenderer renderer(movie);
    for (int f : {0, 2, 1, 3}) {
      player.Seek(f);
      const QImage img = renderer.Render(player.State(), QSize(kW, kH), true);
      EXPECT_EQ(img.size(), QSize(kW, kH));
    }
  }
}

TEST(SwfVideo, DrawnAtTheStreamSizeWithItsSmoothing) {
  const Clip clip = MakeClip("flashsv");
  // Declared at twice the packets' size: the picture is stretched to it.
  const auto movie = Read(VideoMovie(Data(clip), swf::kVideoScreen, kW * 2, kH * 2));
  swf::MoviePlayer player(movie);
  SwfRenderer renderer(movie);
  player.Seek(4);
  const QImage img = renderer.Render(player.State(), QSize(kW, kH), true);
  for (int y = 0; y < kH / 2; y += 5)
    for (int x = 0; x < kW / 2; x += 5)
      ASSERT_EQ(At(img, x, y), clip.frames[4].pixel(x / 2, y / 2) | 0xFF000000u) << x << "," << y;
}

TEST(SwfVideo, OurScreenVideoPacketsDecodeExactly) {
  constexpr int w = 70, h = 50;  // blocks cut at the right and top edges
  swfwriter::ScreenVideoEncoder encoder(w, h, 32);
  std::vector<std::vector<std::uint32_t>> pictures;
  std::vector<std::uint32_t> p(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[static_cast<std::size_t>(y * w + x)] = 0xFF000000u | (x * 3) << 16 | (y * 5) << 8 | ((x * y) & 0xFF);
  pictures.push_back(p);
  for (int y = 5; y < 9; ++y)
    for (int x = 60; x < 68; ++x) p[static_cast<std::size_t>(y * w + x)] = 0xFFFF00FFu;  // the top right block only
  pictures.push_back(p);
  pictures.push_back(p);  // no change at all
  swf::VideoStream s;
  s.codec = swf::kVideoScreen;
  s.width = w;
  s.height = h;
  for (std::size_t i = 0; i < pictures.size(); ++i) s.frames.push_back(encoder.Encode(pictures[i], i == 0));
  EXPECT_TRUE(swf::IsKeyVideoFrame(swf::kVideoScreen, s.frames[0].data(), s.frames[0].size()));
  EXPECT_FALSE(swf::IsKeyVideoFrame(swf::kVideoScreen, s.frames[1].data(), s.frames[1].size()));
  EXPECT_LT(s.frames[2].size(), 30u);  // six empty blocks
  swf::VideoDecoder d(s);
  for (int f : {0, 1, 2, 0, 2}) {
    SCOPED_TRACE(f);
    const swf::BitmapImage* img = d.Frame(f);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, w);
    ASSERT_EQ(img->height, h);
    EXPECT_EQ(img->pixels, pictures[static_cast<std::size_t>(f)]);
  }
}

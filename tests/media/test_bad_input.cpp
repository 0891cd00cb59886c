// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged, empty, foreign or mislabelled media never take the program down
// or hang it: the player reports once, stays silent and its picture black,
// and the problems of the media system itself reach the problem handler once.
#include <gtest/gtest.h>

#include <QTest>

#include "media/MediaClips.h"
#include "media/PlayerHarness.h"
#include "platform/MediaBackend.h"
#include "platform/MediaPlayer.h"
#include "platform/MediaProbe.h"

namespace zodi::test {
namespace {

struct BadMedium {
  const char* name;
  bool video;
  QString (*make)();
};

QByteArray Garbage(int bytes) {
  QByteArray data;
  quint32 x = 12345;
  for (int i = 0; i < bytes; ++i) {
    x = x * 1103515245u + 12345u;
    data.append(static_cast<char>(x >> 24));
  }
  return data;
}

// A video stream whose four-character code no decoder knows.
QString UnknownCodec(const QString& name, const char* fourcc = "ZQZQ") {
  QByteArray data = MediaClips::Read(MediaClips::Path(QStringLiteral("mjpeg.avi")));
  data.replace("MJPG", fourcc);
  return MediaClips::Write(name, data);
}

const BadMedium kBadMedia[] = {
    {"empty_video", true, [] { return MediaClips::Write("empty.wmv", {}); }},
    {"empty_sound", false, [] { return MediaClips::Write("empty.wav", {}); }},
    {"garbage_video", true, [] { return MediaClips::Write("garbage.avi", Garbage(50000)); }},
    {"garbage_sound", false, [] { return MediaClips::Write("garbage.mp3", Garbage(20000)); }},
    {"avi_cut_in_its_header", true, [] { return MediaClips::Damaged("mjpeg.avi", "header.avi", 300); }},
    {"mp3_cut_after_its_tag", false, [] { return MediaClips::Damaged("mp3.mp3", "cut.mp3", 200); }},
    // Cut-off WMV and MPEG files have a video stream without a frame rate,
    // which Qt Multimedia 6.4 divides by.
    {"wmv_cut_short", true, [] { return MediaClips::Damaged("wmv2_wma.wmv", "cut.wmv", 3000); }},
    {"asf_cut_short", true, [] { return MediaClips::Damaged("wmv1_wma1.asf", "cut.asf", 5000); }},
    {"mpeg_cut_short", true, [] { return MediaClips::Damaged("mpeg1.mpg", "cut.mpg", 4000); }},
    {"unknown_video_codec", true, [] { return UnknownCodec("zqzq.avi"); }},
    {"missing_file", true, [] { return MediaClips::Folder().filePath("no-such-file.avi"); }},
    {"folder", false, [] { return MediaClips::Folder().path(); }},
};

class BadInput : public ::testing::TestWithParam<BadMedium> {};

TEST_P(BadInput, ReportsOnceAndStaysEmpty) {
  const BadMedium& bad = GetParam();
  PlayerHarness h(bad.video);
  h.Load(bad.make());
  EXPECT_TRUE(h.errors.isEmpty()) << "OnError comes from the event loop, not from Load";
  h.player->Play();
  ASSERT_TRUE(h.WaitForError());
  QTest::qWait(300);
  EXPECT_EQ(h.errors.size(), 1) << h.errors.join('\n').toStdString();
  EXPECT_TRUE(h.errors.front().startsWith("No se ")) << h.errors.front().toStdString();
  EXPECT_FALSE(h.player->Playing());
  EXPECT_TRUE(h.player->Failed());
  if (bad.video) {
    EXPECT_EQ(h.player->Surface()->FramesPainted(), 0);
    EXPECT_EQ(h.MiddlePixel(), 0u);
  }
  h.player->Stop();  // the scene ends as usual
}

INSTANTIATE_TEST_SUITE_P(Media, BadInput, ::testing::ValuesIn(kBadMedia),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BadInput, AnAudioFileWithCoverArtPlaysInASoundPlayerAndIsRefusedByAVideoPlayer) {
  // The cover picture is a video stream without a frame rate.
  const QString cover = MediaClips::Folder().filePath("cover.mp3");
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-i", MediaClips::Path("mp3.mp3"), "-f",
                          "lavfi", "-i", "testsrc=size=64x64:duration=0.04", "-frames:v", "1", "-map", "0", "-map", "1",
                          "-c:a", "copy", "-c:v", "png", "-disposition:v", "attached_pic", cover});
  ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
  PlayerHarness sound(false);
  sound.Load(cover);
  sound.player->Play();
  EXPECT_TRUE(QTest::qWaitFor([&] { return sound.player->Playing(); }, kPatienceMs));
  PlayerHarness video(true);
  video.Load(cover);
  video.player->Play();
  EXPECT_TRUE(video.WaitForError());
  EXPECT_TRUE(sound.errors.isEmpty());
}

TEST(BadInput, AFileIsPlayedByWhatItHoldsNotByItsName) {
  PlayerHarness sound(false);
  sound.Load(MediaClips::Write("sound-named.avi", MediaClips::Read(MediaClips::Path("pcm.wav"))));
  sound.player->Play();
  EXPECT_TRUE(QTest::qWaitFor([&] { return sound.player->Playing(); }, kPatienceMs));
  PlayerHarness video(true);
  video.Load(MediaClips::Write("video-named.wav", MediaClips::Read(MediaClips::Path("mjpeg.avi"))));
  video.player->Play();
  EXPECT_TRUE(video.WaitForFrames(1));
  EXPECT_TRUE(sound.errors.isEmpty());
  EXPECT_TRUE(video.errors.isEmpty());
}

TEST(BadInput, AClipCutInItsPicturesPlaysWhatItHasAndEnds) {
  PlayerHarness h(true);
  h.Load(MediaClips::Damaged("mjpeg.avi", "cut-late.avi", 60000));
  h.player->Play();
  EXPECT_TRUE(h.WaitUntilStopped()) << "hangs";
}

TEST(BadInput, ANewFileAfterAFailureGetsAFreshStart) {
  PlayerHarness h(true);
  h.Load(MediaClips::Write("garbage2.avi", Garbage(1000)));
  ASSERT_TRUE(h.WaitForError());
  h.Load(MediaClips::Path("mpeg4.mp4"));
  EXPECT_FALSE(h.player->Failed());
  h.player->Play();
  EXPECT_TRUE(h.WaitForFrames(1));
  EXPECT_EQ(h.errors.size(), 1);
}

TEST(MediaProblems, AMissingDecoderIsToldOnceForTheWholeRun) {
  QStringList problems;
  SetMediaProblemHandler([&](const QString& m) { problems << m; });
  // A code of its own: the problem of another test's file was told already.
  for (const char* name : {"xyxy-1.avi", "xyxy-2.avi"}) {
    PlayerHarness h(true);
    h.Load(UnknownCodec(name, "XYXY"));
    ASSERT_TRUE(h.WaitForError());
    EXPECT_TRUE(h.errors.front().contains("XYXY")) << h.errors.front().toStdString();
  }
  SetMediaProblemHandler(nullptr);
  ASSERT_EQ(problems.size(), 1);
  EXPECT_TRUE(problems.front().contains("XYXY"));
  EXPECT_TRUE(problems.front().contains("La lección continúa"));
}

TEST(MediaProblems, AMissingBackendIsNamedInSpanish) {
  EXPECT_EQ(MediaBackendPluginName("ffmpeg"), "libffmpegmediaplugin");
  EXPECT_TRUE(MediaBackendProblemFor("ffmpeg").isEmpty()) << "the FFmpeg backend is installed with Qt Multimedia";
  const QString problem = MediaBackendProblemFor("nonexistent");
  EXPECT_TRUE(problem.contains("libnonexistentmediaplugin"));
  EXPECT_TRUE(problem.contains("sin vídeos ni sonidos"));
}

TEST(MediaProbe, TellsDamageFromMissingDecoders) {
  using V = MediaProbeResult::Verdict;
  auto probe = [](const QString& f, bool video) { return ProbeMediaFile(QFile::encodeName(f).toStdString(), video); };
  const MediaProbeResult good = probe(MediaClips::Path("wmv2_wma.wmv"), true);
  EXPECT_EQ(good.verdict, V::Playable);
  EXPECT_TRUE(good.hasVideo && good.hasAudio);
  const MediaProbeResult sound = probe(MediaClips::Path("wmv2_wma.wmv"), false);
  EXPECT_TRUE(!sound.hasVideo && sound.hasAudio) << "a sound player looks at the sound only";
  EXPECT_EQ(probe(MediaClips::Damaged("wmv2_wma.wmv", "probe-cut.wmv", 3000), true).verdict, V::NoFrameRate);
  const MediaProbeResult unknown = probe(UnknownCodec("probe-zqzq.avi"), true);
  EXPECT_EQ(unknown.verdict, V::MissingDecoder);
  EXPECT_EQ(unknown.codec, "ZQZQ");
  EXPECT_EQ(probe(MediaClips::Write("probe-empty.avi", {}), true).verdict, V::Unreadable);
}

}  // namespace
}  // namespace zodi::test

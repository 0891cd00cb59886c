// SPDX-License-Identifier: GPL-3.0-or-later
// Generated clips of every format course CDs carry load and play through the
// real players; stop stops and a video's picture fills its host.
#include <gtest/gtest.h>

#include <QMediaPlayer>
#include <QTest>

#include "media/MediaClips.h"
#include "media/PlayerHarness.h"
#include "platform/MediaBackend.h"

namespace zodi::test {
namespace {

class PlaysFormat : public ::testing::TestWithParam<ClipRecipe> {};

TEST_P(PlaysFormat, PlaysAndStops) {
  const ClipRecipe& clip = GetParam();
  PlayerHarness h(clip.video);
  h.Load(MediaClips::Path(QString::fromLatin1(clip.file)));
  EXPECT_FALSE(h.player->Playing()) << "nothing plays before Play";
  h.player->Play();
  if (clip.video) {
    ASSERT_TRUE(h.WaitForFrames(3)) << "no pictures";
    EXPECT_NE(h.MiddlePixel(), 0u) << "the picture is black";
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return h.player->Playing(); }, kPatienceMs));
  h.player->Stop();
  EXPECT_FALSE(h.player->Playing());
  if (clip.video) {
    QTest::qWait(50);  // frames already on their way are dropped by the stop
    EXPECT_EQ(h.MiddlePixel(), 0u) << "a stopped video shows black";
  }
  QTest::qWait(20);
  EXPECT_TRUE(h.errors.isEmpty()) << h.errors.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(CourseFormats, PlaysFormat, ::testing::ValuesIn(kClipRecipes),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(VideoPlayer, PictureFillsItsHostAndFollowsItsSize) {
  PlayerHarness h(true, {200, 100});
  VideoSurface* surface = h.player->Surface();
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->parentWidget(), h.host.get());
  EXPECT_EQ(surface->geometry(), QRect(0, 0, 200, 100));
  h.host->resize(300, 150);
  EXPECT_EQ(surface->geometry(), QRect(0, 0, 300, 150));
  EXPECT_EQ(surface->contextMenuPolicy(), Qt::NoContextMenu);
  EXPECT_TRUE(surface->children().isEmpty()) << "no controls of its own";
}

TEST(VideoPlayer, StartsOnlyWhenToldAndPlaysAgainAfterAStop) {
  PlayerHarness h(true);
  h.Load(MediaClips::Path(QStringLiteral("mjpeg.avi")));
  QTest::qWait(200);
  EXPECT_EQ(h.player->Surface()->FramesPainted(), 0) << "a loaded video waits for Play";
  EXPECT_EQ(h.MiddlePixel(), 0u);
  h.player->Play();
  ASSERT_TRUE(h.WaitForFrames(1));
  h.player->Stop();
  const int painted = h.player->Surface()->FramesPainted();
  h.player->Play();
  EXPECT_TRUE(h.WaitForFrames(painted + 1)) << "plays again after a stop";
}

TEST(VideoPlayer, EndsByItselfAtTheEndOfTheClip) {
  PlayerHarness h(true);
  h.Load(MediaClips::Path(QStringLiteral("mpeg4.mp4")));
  h.player->Play();
  ASSERT_TRUE(h.WaitForFrames(1));
  EXPECT_TRUE(h.WaitUntilStopped());
  EXPECT_TRUE(h.errors.isEmpty());
}

TEST(SoundPlayer, HasNoWidgetAndFollowsPlayAndStop) {
  PlayerHarness h(false);
  EXPECT_EQ(h.player->Surface(), nullptr);
  EXPECT_TRUE(h.host->findChildren<QWidget*>().isEmpty());
  h.Load(MediaClips::Path(QStringLiteral("mp3.mp3")));
  // The voice switch stops and restarts the same player.
  for (int round = 0; round < 3; ++round) {
    h.player->Play();
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.player->Playing(); }, kPatienceMs));
    h.player->Stop();
    EXPECT_FALSE(h.player->Playing());
  }
  EXPECT_TRUE(h.errors.isEmpty());
}

TEST(SoundPlayer, SoundReachesTheAudioDeviceWhereThereIsOne) {
  PlayerHarness h(false);
  h.Load(MediaClips::Path(QStringLiteral("pcm.wav")));
  if (!h.player->HasAudioOutput())
    GTEST_SKIP() << "no audio device here: sound players play without sound";
  auto* out = h.player->findChild<QAudioOutput*>();
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->isMuted());
  auto* qt = h.player->findChild<QMediaPlayer*>();
  ASSERT_NE(qt, nullptr);
  h.player->Play();
  EXPECT_TRUE(QTest::qWaitFor([&] { return qt->position() > 0; }, kPatienceMs)) << "the sound does not advance";
}

TEST(MediaBackend, FfmpegIsChosenAndFramesAreConvertedOnTheCpu) {
  PlayerHarness h(true);  // the factory makes the choice if main() has not
  EXPECT_EQ(qgetenv("QT_MEDIA_BACKEND"), "ffmpeg");
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets));
  EXPECT_TRUE(MediaBackendProblem().isEmpty()) << MediaBackendProblem().toStdString();
}

}  // namespace
}  // namespace zodi::test

// SPDX-License-Identifier: GPL-3.0-or-later
// Players let go of everything they hold when they are deleted: the file,
// the decoding threads, the widgets. Many scenes' worth of players leave
// nothing behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "media/MediaClips.h"
#include "media/PlayerHarness.h"

namespace zodi::test {
namespace {

QStringList OpenFiles() {
  QStringList files;
  const QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QString& fd : fds.entryList(QDir::Files | QDir::System))
    files << QFileInfo(fds.filePath(fd)).symLinkTarget();
  return files;
}

int Threads() { return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); }

// Lets deleted threads finish and deferred deletions run.
void Settle() {
  QTest::qWait(50);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One scene's worth: a video and a sound, played and then deleted with their host.
void PlayAndDelete(const QString& video, const QString& sound) {
  PlayerHarness v(true), s(false);
  v.Load(video);
  s.Load(sound);
  v.player->Play();
  s.player->Play();
  ASSERT_TRUE(v.WaitForFrames(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.player->Playing(); }, kPatienceMs));
  v.player->Stop();
  s.player->Stop();
}

TEST(Lifetime, DeletingThePlayerReleasesItsFile) {
  const QString file = MediaClips::Write("held.avi", MediaClips::Read(MediaClips::Path("mjpeg.avi")));
  PlayerHarness h(true);
  h.Load(file);
  h.player->Play();
  ASSERT_TRUE(h.WaitForFrames(1));
  h.player->Stop();
  EXPECT_TRUE(OpenFiles().contains(file)) << "the player holds its file until it goes";
  QPointer<VideoSurface> surface = h.player->Surface();
  delete h.player;
  EXPECT_TRUE(surface.isNull()) << "the picture goes with the player";
  EXPECT_FALSE(OpenFiles().contains(file));
  EXPECT_TRUE(QFile::remove(file));
}

TEST(Lifetime, DeletingTheHostWhilePlayingFreesThePlayer) {
  const QString file = MediaClips::Write("host-gone.wmv", MediaClips::Read(MediaClips::Path("wmv2_wma.wmv")));
  auto h = std::make_unique<PlayerHarness>(true);
  QPointer<QObject> player = h->player->Object();
  h->Load(file);
  h->player->Play();
  ASSERT_TRUE(h->WaitForFrames(1));
  h.reset();  // the scene ends while the video plays
  EXPECT_TRUE(player.isNull());
  EXPECT_FALSE(OpenFiles().contains(file));
}

TEST(Lifetime, TwoHundredScenesLeaveNoFileThreadOrPlayerBehind) {
  const QString video = MediaClips::Path("mpeg4.mp4");
  const QString sound = MediaClips::Path("mp3.mp3");
  PlayAndDelete(video, sound);  // Qt's own one-time set-up happens here
  Settle();
  const int fds = OpenFiles().size();
  const int threads = Threads();
  for (int scene = 0; scene < 200; ++scene) {
    PlayAndDelete(video, sound);
    if (HasFatalFailure()) return;
  }
  Settle();
  EXPECT_EQ(OpenFiles().size(), fds) << OpenFiles().join('\n').toStdString();
  // Qt keeps a few idle pool threads; a leak would be hundreds.
  EXPECT_LE(Threads(), threads + 4);
  EXPECT_FALSE(OpenFiles().contains(video));
  EXPECT_FALSE(OpenFiles().contains(sound));
}

}  // namespace
}  // namespace zodi::test

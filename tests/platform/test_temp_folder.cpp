// SPDX-License-Identifier: GPL-3.0-or-later
// The private media folder: marked with its owner, and the folders of
// programs that were killed removed at the next start, never those of live
// programs, of other users or without a mark.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/TempFolder.h"
#include "support/TempDir.h"

using namespace zodi;

namespace {

// The id of a process that has ended (and been reaped).
pid_t DeadProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

std::string MakeFolder(const test::TempDir& parent, const std::string& name, const std::string& mark) {
  const std::string path = parent.File(name);
  ::mkdir(path.c_str(), 0700);
  std::ofstream(path + "/mrtx_1.wmv") << "media";
  ::mkdir((path + "/sub").c_str(), 0700);
  std::ofstream(path + "/sub/mrtx_2.swf") << "media";
  if (!mark.empty()) std::ofstream(path + "/.owner") << mark;
  return path;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

TEST(TempFolder, TheFolderIsPrivateAndMarkedWithItsOwner) {
  const QString folder = PrivateTempFolder();
  ASSERT_FALSE(folder.isEmpty());
  EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
  QFile mark(folder + QStringLiteral(".owner"));
  ASSERT_TRUE(mark.open(QIODevice::ReadOnly));
  EXPECT_TRUE(mark.readAll().startsWith(QByteArray::number(::getpid()) + ' '));
  RemovePrivateTempFolder();
  EXPECT_FALSE(QDir(folder).exists());
}

TEST(TempFolder, OnlyTheOwnFoldersOfEndedProgramsAreRemoved) {
  test::TempDir parent;
  const std::string dead = std::to_string(DeadProcessId());
  const std::string live = std::to_string(::getpid());
  const std::string stale = MakeFolder(parent, "zodidavudozi-dead01", dead + " 0\n");
  // The id is in use again, by a process started at another time.
  const std::string reused = MakeFolder(parent, "zodidavudozi-reused", live + " 1\n");
  const std::string alive = MakeFolder(parent, "zodidavudozi-alive1", live + " 0\n");
  const std::string unmarked = MakeFolder(parent, "zodidavudozi-nomark", "");
  const std::string garbled = MakeFolder(parent, "zodidavudozi-garble", "no es un proceso");
  const std::string otherName = MakeFolder(parent, "otroprograma-dead01", dead + " 0\n");
  const std::string longer = MakeFolder(parent, "zodidavudozi-dead0123", dead + " 0\n");
  // A link in the program's name to a stale folder elsewhere: neither the
  // link nor what it points to is touched.
  const std::string target = MakeFolder(parent, "destino", dead + " 0\n");
  ASSERT_EQ(::symlink(target.c_str(), parent.File("zodidavudozi-link01").c_str()), 0);
  // A file, not a folder.
  std::ofstream(parent.File("zodidavudozi-file01")) << dead;

  std::vector<std::string> kept = {alive, unmarked, garbled, otherName, longer, target,
                                   parent.File("zodidavudozi-link01"), parent.File("zodidavudozi-file01")};
  std::vector<std::string> removed = {stale, reused};
  // A stale folder of another user stays (the superuser can make one).
  if (::geteuid() == 0) {
    const std::string foreign = MakeFolder(parent, "zodidavudozi-foreig", dead + " 0\n");
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    kept.push_back(foreign);
  }

  EXPECT_EQ(RemoveStaleTempFolders(QString::fromStdString(parent.Path())), 2);
  for (const auto& path : removed) EXPECT_FALSE(Exists(path)) << path;
  for (const auto& path : kept) EXPECT_TRUE(Exists(path)) << path;
  EXPECT_TRUE(Exists(target + "/sub/mrtx_2.swf"));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zodi {
namespace {

constexpr const char* kFolderPrefix = "zodidavudozi-";
constexpr const char* kOwnerMark = ".owner";

QString g_folder;

void RemoveAtExit() { RemovePrivateTempFolder(); }

// The start time of a process in clock ticks after boot (the 22nd field of
// /proc/PID/stat), or 0 when it cannot be read.
unsigned long long ProcessStartTime(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return 0;
  // The command name in parentheses may hold spaces: count from its end.
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  // Fields 3 to 21, then the start time.
  for (int i = 3; i <= 21; ++i)
    if (!(fields >> field)) return 0;
  unsigned long long start = 0;
  return fields >> start ? start : 0;
}

void WriteOwnerMark(const std::string& folder) {
  const int fd = ::open((folder + "/" + kOwnerMark).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const pid_t self = ::getpid();
  const std::string mark = std::to_string(self) + " " + std::to_string(ProcessStartTime(self)) + "\n";
  (void)!::write(fd, mark.data(), mark.size());
  ::close(fd);
}

// True when the mark in the folder (opened as `dirFd`) names a process that
// is gone; false when it names a live one or cannot be read.
bool OwnerIsGone(int dirFd) {
  const int fd = ::openat(dirFd, kOwnerMark, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[64] = {};
  const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
  ::close(fd);
  if (n <= 0) return false;
  long long pid = 0;
  unsigned long long start = 0;
  std::istringstream in(std::string(buffer, static_cast<std::size_t>(n)));
  if (!(in >> pid >> start) || pid <= 0 || pid > 0x7FFFFFFF) return false;
  if (::kill(static_cast<pid_t>(pid), 0) != 0) return errno == ESRCH;
  // The id is in use: by the owner, unless the process running now started
  // at another time than the one that made the folder.
  const unsigned long long now = ProcessStartTime(static_cast<pid_t>(pid));
  return start != 0 && now != 0 && now != start;
}

// Removes everything inside the open folder, then the folder's entries
// themselves; symbolic links are removed, never followed.
void RemoveTree(int dirFd) {
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return;
  }
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      const int sub = ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) RemoveTree(sub);
      ::unlinkat(::dirfd(dir), name.c_str(), AT_REMOVEDIR);
    } else {
      ::unlinkat(::dirfd(dir), name.c_str(), 0);
    }
  }
  ::closedir(dir);
}

}  // namespace

QString PrivateTempFolder() {
  if (!g_folder.isEmpty() && QDir(g_folder).exists()) return g_folder;
  // mkdtemp makes the folder with mode 0700 under a name nobody can guess.
  std::string pattern = QFile::encodeName(QDir::tempPath() + "/" + kFolderPrefix + "XXXXXX").toStdString();
  if (!::mkdtemp(pattern.data())) return {};
  WriteOwnerMark(pattern);
  g_folder = QFile::decodeName(pattern.c_str()) + "/";
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(RemoveAtExit);
  }
  return g_folder;
}

void RemovePrivateTempFolder() {
  if (g_folder.isEmpty()) return;
  QDir(g_folder).removeRecursively();
  g_folder.clear();
}

int RemoveStaleTempFolders(const QString& parent) {
  const std::string parentPath = QFile::encodeName(parent.isEmpty() ? QDir::tempPath() : parent).toStdString();
  const int parentFd = ::open(parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd < 0) return 0;
  DIR* dir = ::fdopendir(parentFd);
  if (!dir) {
    ::close(parentFd);
    return 0;
  }
  const std::string prefix = kFolderPrefix;
  const uid_t self = ::geteuid();
  const std::string own = QFile::encodeName(g_folder).toStdString();
  int removed = 0;
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    // The names mkdtemp gives: the prefix and six characters.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (!own.empty() && own == parentPath + "/" + name + "/") continue;
    const int fd = ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;  // gone, a symbolic link, or not a folder
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != self || !OwnerIsGone(fd)) {
      ::close(fd);
      continue;
    }
    RemoveTree(fd);  // closes fd
    if (::unlinkat(::dirfd(dir), name.c_str(), AT_REMOVEDIR) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

QString SafeFileExtension(const QString& fileName) {
  const int dot = fileName.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return {};
  const QString ext = fileName.mid(dot + 1);
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
  return plain.match(ext).hasMatch() ? QStringLiteral(".") + ext : QString();
}

}  // namespace zodi

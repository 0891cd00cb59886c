// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A folder on a disk that takes no more data, for one child process: a small
// tmpfs mounted over the folder in a mount namespace of the child's own and
// filled up (writes fail with ENOSPC, as on a full disk), or a file size limit
// of 0 bytes (writes to files fail with EFBIG, which SQLite takes for an I/O
// error). Only the child sees the tmpfs, so whatever is to be checked on it is
// looked at there and handed back as text.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

namespace zodi::test {

enum class FullDisk {
  NoSpace,    // a full tmpfs: ENOSPC
  SizeLimit,  // RLIMIT_FSIZE of 0: EFBIG
};

inline const char* FullDiskName(FullDisk disk) { return disk == FullDisk::NoSpace ? "full tmpfs" : "size limit"; }

namespace full_disk_detail {

inline bool WriteFile(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

// In the child: a mount namespace of its own (inside a user namespace when
// the user may make one), mounts that stay in it, and a tmpfs over `folder`.
inline bool MountTmpfs(const std::string& folder) {
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
    WriteFile("/proc/self/setgroups", "deny");
    if (!WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return false;
  } else if (unshare(CLONE_NEWNS) != 0) {
    return false;
  }
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m,mode=0700") == 0;
}

// Writes to `path` until the file system takes no more.
inline bool FillUp(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string block(4096, 'x');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  const bool full = errno == ENOSPC;
  close(fd);
  return full;
}

}  // namespace full_disk_detail

// Runs `body` in a child process with `folder` (which exists) on a full disk
// and returns the text it gave back. `prepare` runs before, while the folder
// still takes data. nullopt when this machine cannot make such a disk (no
// namespaces for the tmpfs); a child that does not finish gives a text that
// says so.
inline std::optional<std::string> OnFullDisk(FullDisk disk, const std::string& folder,
                                             const std::function<void()>& prepare,
                                             const std::function<std::string()>& body) {
  constexpr int kNoDisk = 77;
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) {
    close(out[0]);
    close(out[1]);
    return "no child process";
  }
  if (child == 0) {
    // Only the code under test runs here; the child leaves without running
    // anything of the parent's.
    close(out[0]);
    if (disk == FullDisk::NoSpace && !full_disk_detail::MountTmpfs(folder)) _exit(kNoDisk);
    if (prepare) prepare();
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    if (disk == FullDisk::NoSpace) {
      if (!full_disk_detail::FillUp(folder + "/filler")) _exit(kNoDisk);
    } else {
      signal(SIGXFSZ, SIG_IGN);
      rlimit none = before;
      none.rlim_cur = 0;
      if (setrlimit(RLIMIT_FSIZE, &none) != 0) _exit(kNoDisk);
    }
    const std::string text = body();
    setrlimit(RLIMIT_FSIZE, &before);
    const char* p = text.data();
    for (std::size_t left = text.size(); left > 0;) {
      const ssize_t n = write(out[1], p, left);
      if (n <= 0) _exit(1);
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoDisk) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the child process ended badly (status " + std::to_string(status) + ")";
  return text;
}

}  // namespace zodi::test

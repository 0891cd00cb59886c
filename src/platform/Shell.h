#pragma once
// The shell's "open": a file, a folder or an address is handed to the
// desktop, which opens it with the program registered for it. Tests install
// a fake that records the calls.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace zodi {

enum class ShowMode { Normal, Maximized };

class IShell {
 public:
  virtual ~IShell() = default;
  // Returns whether the desktop accepted the request.
  virtual bool Open(const QString& target, ShowMode mode) = 0;
};

// The installed shell, or the real one (QDesktopServices) when none is.
IShell& Shell();
// Installs a shell (nullptr: the real one again). Not owned.
void SetShell(IShell* shell);

class FakeShell : public IShell {
 public:
  bool Open(const QString& target, ShowMode mode) override {
    calls.emplace_back(target, mode);
    return result;
  }
  std::vector<std::pair<QString, ShowMode>> calls;
  bool result = true;
};

// Installs a fake for the length of a scope.
class ScopedFakeShell {
 public:
  ScopedFakeShell() { SetShell(&fake); }
  ~ScopedFakeShell() { SetShell(nullptr); }
  FakeShell fake;
};

}  // namespace zodi

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Failures while reading or writing data carry a Spanish message (UTF-8) that
// the user-interface code shows in a message box.
#include <stdexcept>
#include <string>

namespace zodi {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A stream ended before a field it was asked for.
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};

// The archive layer: the file is no ZIP archive, the password does not open
// it, an entry is missing...; the message is the archive's own text.
class EArchiveError : public Exception {
 public:
  using Exception::Exception;
};

// A picture whose bytes the decoder rejects.
class EImageError : public Exception {
 public:
  using Exception::Exception;
};

// A required setting is missing.
class ESettingsError : public Exception {
 public:
  using Exception::Exception;
};

inline constexpr const char* kTruncatedDataMessage =
    "Los datos terminan antes de lo esperado: el archivo está incompleto o dañado.";

}  // namespace zodi

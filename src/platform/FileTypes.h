// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File type lookup: whether a type is registered for an extension, and its
// icon, from the freedesktop MIME database and the icon theme.
#include <QIcon>
#include <QString>

namespace zodi {

class TShellExt {
 public:
  QString Extension;  // the extension looked up, with its leading point
  QIcon SmallIcon;

  // True when a file type is registered for Extension; SmallIcon is its icon
  // then, and the generic file icon otherwise.
  bool LookupFileType();

  // Whether the MIME database knows a type for the extension (with or without
  // its leading point); needs no display.
  static bool IsRegistered(const QString& extension);
};

}  // namespace zodi

#pragma once
// File type lookup: the type registered for an extension, its description,
// its icons and its open command, from the freedesktop MIME database and the
// icon theme.
#include <QIcon>
#include <QString>

namespace zodi {

class TShellExt {
 public:
  QIcon LargeIcon;
  QIcon SmallIcon;
  int IconIndex = 0;
  QString ExtDescription;   // the registered type name
  QString FileDescription;  // the type's description
  QString Extension;        // the extension looked up, with its leading point
  QString OpenWith = QStringLiteral("[Self]");
  bool OpenWithMe = false;
  QString ParamString;

  // True when a file type is registered for Extension; fills the other
  // properties. Without a registered type the icons are the generic file icon.
  bool LookupFileType();

  // Whether the MIME database knows a type for the extension (with or without
  // its leading point); needs no display.
  static bool IsRegistered(const QString& extension);
};

}  // namespace zodi

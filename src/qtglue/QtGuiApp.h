// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Command-line modes that lay out text need a GUI application for their
// fonts: one is made (offscreen unless a platform is set) when the program
// has no application yet. It is kept to the end of the process: destroying
// it during static destruction would crash.
#include <QCoreApplication>
#include <QGuiApplication>

namespace zodi {

inline void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;  // a non-GUI application: fonts still measure
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "zodidavudozi";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

}  // namespace zodi

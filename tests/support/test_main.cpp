// SPDX-License-Identifier: GPL-3.0-or-later
// Every test program starts a QApplication (headless under
// QT_QPA_PLATFORM=offscreen) so that widget and plain tests share one main.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes and the login window carry exactly their own captions: the
// program sets no application display name, which the desktop would append
// to every caption.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "app/ApplicationIdentity.h"
#include "platform/HttpClient.h"
#include "platform/testing/FakeProxySettings.h"
#include "app/LoginWindow.h"
#include "app/MessageBoxes.h"
#include "platform/Proxy.h"

using namespace zodi;

namespace {

// Shows a real (modal) box and returns its caption, closing it from the event loop.
QString CaptionOf(const std::function<void()>& show) {
  QString caption;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      caption = box->windowTitle();
      box->close();
    }
  });
  closer.start(10);
  show();
  return caption;
}

}  // namespace

TEST(Captions, BoxesAndTheLoginWindowCarryExactlyTheirOwn) {
  SetApplicationIdentity();
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
  EXPECT_EQ(CaptionOf([] { ShowErrorBox(QStringLiteral("algo")); }), QStringLiteral("Error"));
  EXPECT_EQ(CaptionOf([] { ShowInfoBox(QStringLiteral("algo")); }), QString::fromUtf8("Informaci\xC3\xB3n"));
  TCurso course;
  THttpClient client{FakeProxySettings()};
  TfrmAulamarlogin login(course, client);
  EXPECT_EQ(login.windowTitle(), QStringLiteral("Ingreso al Zodidavudozi"));
}

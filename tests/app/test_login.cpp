// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "platform/HttpClient.h"
#include "app/MessageBoxes.h"
#include "app/Labels.h"
#include "app/LoginWindow.h"
#include "qtglue/QtAnsi.h"
#include "qtglue/QtBitmap.h"
#include "platform/testing/FakeProxySettings.h"
#include "support/TestHttpServer.h"

using zodi::FakeProxySettings;
using zodi::MessageBoxKind;
using zodi::TCurso;
using zodi::TfrmAulamarlogin;
using zodi::THttpClient;
using zodi::U8;
using zodi::test::TestHttpServer;
using zodi::test::TinyProxy;

namespace {

struct Box {
  MessageBoxKind kind;
  QString text;
  bool operator==(const Box&) const = default;
};
void PrintTo(const Box& b, std::ostream* os) {
  *os << (b.kind == MessageBoxKind::Error ? "Error: " : "Info: ") << b.text.toStdString();
}

const Box kInvalid{MessageBoxKind::Error, U8(zodi::kLoginInvalidMessage)};
const Box kNoConnection{MessageBoxKind::Error, U8(zodi::kLoginNoConnectionMessage)};
const Box kNotVerified{MessageBoxKind::Error, U8(zodi::kLoginNotVerifiedMessage)};
const Box kTooMany{MessageBoxKind::Error, U8(zodi::kLoginTooManyAttemptsMessage)};
Box Welcome(const char* name) { return {MessageBoxKind::Information, U8("Ha ingresado ") + U8(name)}; }

zodi::FakeProxySettings ProxyAt(const std::string& server) {
  FakeProxySettings s;
  s.Set("ProxyServer", zodi::ProxySettingValue::Text(server));
  return s;
}

class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zodi::SetMessageBoxHook([this](MessageBoxKind kind, const QString&, const QString& text) {
      boxes.push_back({kind, text});
    });
  }
  void TearDown() override { zodi::SetMessageBoxHook({}); }

  void AddUser(const char* name, const char* password) {
    zodi::TCursoUsuario* u = course.AddUser();
    u->UserName = name;
    u->Password = password;
  }

  // Types the texts (UTF-8 in the source) and presses "Ingresar".
  static void Attempt(TfrmAulamarlogin& w, const char* user, const char* password) {
    w.edtUsuario->setText(U8(user));
    w.edtPassword->setText(U8(password));
    w.btIngresar->click();
  }

  TCurso course;
  THttpClient client{FakeProxySettings()};
  std::vector<Box> boxes;
};

TEST_F(LoginTest, WindowLayout) {
  course.OnlineLogin = true;
  THttpClient proxied{ProxyAt("proxy.local:3128")};
  TfrmAulamarlogin w(course, proxied);

  EXPECT_EQ(w.size(), QSize(470, 305));
  EXPECT_EQ(w.windowTitle(), "Ingreso al Zodidavudozi");
  EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(w.font().pixelSize(), 11);

  const struct {
    QWidget* widget;
    QRect geometry;
  } places[] = {
      {w.imgLogo, {0, 0, 470, 305}},        {w.lblUsuario, {253, 196, 62, 20}},
      {w.lblUserPass, {226, 228, 89, 20}},  {w.edtUsuario, {325, 193, 121, 26}},
      {w.edtPassword, {325, 225, 121, 26}}, {w.btIngresar, {272, 265, 75, 25}},
      {w.btSalir, {360, 265, 75, 25}},      {w.pnlProxy, {222, 60, 233, 119}},
      {w.pnlProxyCaption, {1, 1, 231, 24}}, {w.lblProxyUser, {33, 36, 62, 20}},
      {w.edtProxyUser, {105, 33, 121, 26}}, {w.lblProxyPass, {6, 68, 89, 20}},
      {w.edtProxyPass, {105, 65, 121, 26}}, {w.chkProxyAuth, {8, 95, 216, 17}},
  };
  for (const auto& p : places) EXPECT_EQ(p.widget->geometry(), p.geometry) << p.widget->metaObject()->className();

  const struct {
    QLabel* label;
    const char* text;
    QWidget* buddy;
  } labels[] = {
      {w.lblUsuario, "&Usuario:", w.edtUsuario},
      {w.lblUserPass, "&Contraseña:", w.edtPassword},
      {w.lblProxyUser, "&Usuario:", w.edtProxyUser},
      {w.lblProxyPass, "&Contraseña:", w.edtProxyPass},
  };
  for (const auto& l : labels) {
    EXPECT_EQ(l.label->text(), U8(l.text));
    EXPECT_EQ(l.label->buddy(), l.buddy);
    EXPECT_EQ(l.label->font().pixelSize(), 16);
    EXPECT_EQ(static_cast<zodi::TFramedLabel*>(l.label)->shadowOffset(), 2);
  }
  for (QLineEdit* e : {w.edtUsuario, w.edtPassword, w.edtProxyUser, w.edtProxyPass})
    EXPECT_EQ(e->font().pixelSize(), 16);

  EXPECT_EQ(w.btIngresar->text(), "&Ingresar");
  EXPECT_TRUE(w.btIngresar->isDefault());
  EXPECT_EQ(w.btSalir->text(), "&Salir");
  EXPECT_EQ(w.pnlProxyCaption->text(), U8("Configuración del Proxy"));
  EXPECT_EQ(w.pnlProxyCaption->font().pixelSize(), 13);
  EXPECT_TRUE(w.pnlProxyCaption->font().bold());
  EXPECT_EQ(w.pnlProxy->palette().color(QPalette::Window), QColor(240, 251, 255));
  EXPECT_EQ(w.pnlProxyCaption->palette().color(QPalette::Window), QColor(213, 243, 255));
  EXPECT_EQ(w.chkProxyAuth->text(), U8("El Proxy requiere autenticación básica"));
  EXPECT_TRUE(w.chkProxyAuth->isChecked());
  EXPECT_EQ(w.Attempts, 0);
  EXPECT_EQ(w.MaxAttempts, 3);
  EXPECT_FALSE(w.Accepted);
}

TEST_F(LoginTest, ProxyPanelOnlyWithAProxyAndAnOnlineLogin) {
  const struct {
    bool proxy, local, online, panel;
  } cases[] = {
      {true, false, true, true},
      {true, true, true, true},
      {true, true, false, false},  // local list only: no panel even with a proxy
      {false, false, true, false},
  };
  for (const auto& c : cases) {
    TCurso k;
    k.LocalLogin = c.local;
    k.OnlineLogin = c.online;
    THttpClient http{c.proxy ? ProxyAt("proxy.local:3128") : FakeProxySettings()};
    TfrmAulamarlogin w(k, http);
    EXPECT_EQ(!w.pnlProxy->isHidden(), c.panel);
    EXPECT_EQ(w.focusWidget(), c.panel ? w.edtProxyUser : w.edtUsuario);
  }
}

TEST_F(LoginTest, BackgroundIsTheLoginPictureAtTheWindowSize) {
  auto shown = [](const TfrmAulamarlogin& w) {
    return w.imgLogo->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  };
  {
    TfrmAulamarlogin w(course, client);
    EXPECT_TRUE(w.imgLogo->pixmap().isNull());
  }
  zodi::Bitmap exact(470, 305);
  for (int y = 0; y < 305; ++y)
    for (int x = 0; x < 470; ++x) exact.SetPixel(x, y, static_cast<std::uint32_t>(x * 7 + y * 131));
  course.LoginPicture = exact;
  {
    TfrmAulamarlogin w(course, client);
    EXPECT_EQ(shown(w), zodi::BitmapToImage(exact).convertToFormat(QImage::Format_RGB32));
  }
  zodi::Bitmap small(3, 2);
  for (int i = 0; i < 6; ++i) small.SetPixel(i % 3, i / 3, 0x102030u * static_cast<std::uint32_t>(i + 1));
  course.LoginPicture = small;
  zodi::Bitmap resized(470, 305);
  zodi::ResampleBilinear(small, resized);
  TfrmAulamarlogin w(course, client);
  EXPECT_EQ(shown(w), zodi::BitmapToImage(resized).convertToFormat(QImage::Format_RGB32));
}

TEST_F(LoginTest, PasswordFieldsShowMarksAndRefuseCopying) {
  course.OnlineLogin = true;
  TfrmAulamarlogin w(course, client);
  w.show();
  for (QLineEdit* e : {w.edtPassword, w.edtProxyPass}) {
    QApplication::clipboard()->setText("antes");
    e->setText(U8("sé1"));
    EXPECT_EQ(e->displayText(), U8("ÏÏÏ"));
    EXPECT_TRUE(e->text() == U8("sé1"));
    e->setFocus();
    e->selectAll();
    QTest::keySequence(e, QKeySequence::Copy);
    QTest::keySequence(e, QKeySequence::Cut);
    EXPECT_EQ(QApplication::clipboard()->text(), "antes");
  }
  // The same keys do copy out of the user name field.
  w.edtUsuario->setText("ana");
  w.edtUsuario->setFocus();
  w.edtUsuario->selectAll();
  QTest::keySequence(w.edtUsuario, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), "ana");
}

TEST_F(LoginTest, LocalListIgnoresCaseAndAccentCaseAndTheFirstSameNamedUserDecides) {
  course.LocalLogin = true;
  AddUser("Jos\xE9", "Clave");
  AddUser("jos\xE9", "Otra");
  AddUser("\xD1" "AND\xDA", "ping\xFC" "ino");
  const struct {
    const char* user;
    const char* password;
    bool accepted;
  } cases[] = {
      {"JOSÉ", "clave", true},   {"josé", "CLAVE", true},       {"josé", "otra", false},
      {"ñandú", "PINGÜINO", true}, {"nadie", "clave", false},   {"jose", "clave", false},
  };
  for (const auto& c : cases) {
    boxes.clear();
    TfrmAulamarlogin w(course, client);
    w.show();
    Attempt(w, c.user, c.password);
    EXPECT_EQ(w.Accepted, c.accepted) << c.user << " " << c.password;
    if (c.accepted) {
      EXPECT_EQ(w.result(), QDialog::Accepted);
      EXPECT_TRUE(boxes.empty());
    } else {
      EXPECT_TRUE(w.isVisible());
      EXPECT_EQ(boxes, std::vector<Box>{kInvalid});
      EXPECT_EQ(w.Attempts, 1);
      // The texts stay; the user field is enabled and has the focus again.
      EXPECT_EQ(w.edtUsuario->text(), U8(c.user));
      EXPECT_EQ(w.edtPassword->text(), U8(c.password));
      EXPECT_TRUE(w.edtUsuario->isEnabled());
      EXPECT_TRUE(w.btIngresar->isEnabled());
      EXPECT_EQ(w.focusWidget(), w.edtUsuario);
    }
  }
}

TEST_F(LoginTest, ThirdFailureShowsOnlyTheLimitMessageAndCloses) {
  course.LocalLogin = true;
  AddUser("ana", "x");
  TfrmAulamarlogin w(course, client);
  w.show();
  for (int i = 0; i < 3; ++i) Attempt(w, "ana", "mal");
  EXPECT_EQ(boxes, (std::vector<Box>{kInvalid, kInvalid, kTooMany}));
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), QDialog::Rejected);
  EXPECT_FALSE(w.Accepted);
}

TEST_F(LoginTest, EnterTriesAndEscapeLeaves) {
  course.LocalLogin = true;
  AddUser("ana", "x");
  {
    TfrmAulamarlogin w(course, client);
    w.show();
    w.edtUsuario->setText("ana");
    w.edtPassword->setText("x");
    QTest::keyClick(w.edtPassword, Qt::Key_Return);
    EXPECT_TRUE(w.Accepted);
  }
  TfrmAulamarlogin w(course, client);
  w.show();
  QTest::keyClick(w.edtUsuario, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(w.Accepted);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(LoginTest, ShowLoginWindowReturnsTheResult) {
  course.LocalLogin = true;
  AddUser("ana", "x");
  for (const bool right : {true, false}) {
    QTimer::singleShot(0, [right] {
      auto* w = qobject_cast<TfrmAulamarlogin*>(QApplication::activeModalWidget());
      ASSERT_NE(w, nullptr);
      if (right) Attempt(*w, "ANA", "X");
      else w->btSalir->click();
    });
    EXPECT_EQ(zodi::ShowLoginWindow(course, client), right);
    // The accepted name, as typed, is the learner; a refusal keeps the last one.
    EXPECT_EQ(zodi::AcceptedLoginName(), QStringLiteral("ANA"));
  }
}

// The course server on 127.0.0.1.
class OnlineLoginTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    course.OnlineLogin = true;
    course.CourseId = "CUR-9";
    course.ServerUrl = server.Url();
  }
  TestHttpServer server;
};

TEST_F(OnlineLoginTest, PostsTheFieldsInOrderWithEmptyOnesLeftOut) {
  server.Answer("0");
  TfrmAulamarlogin w(course, client);
  w.show();
  Attempt(w, "JOSÉ Pérez", "Clave&1");
  Attempt(w, "ana", "");
  ASSERT_EQ(server.requests.size(), 2u);
  EXPECT_EQ(server.requests[0].body, "user=jos%E9%20p%E9rez&pass=clave%261&ing=1&idcur=CUR-9");
  EXPECT_EQ(server.requests[1].body, "user=ana&ing=1&idcur=CUR-9");
}

TEST_F(OnlineLoginTest, TheServerAnswerDecides) {
  const struct {
    TestHttpServer::Reply reply;
    bool accepted;
    Box box;
  } cases[] = {
      {{200, "0", {}, false}, false, kInvalid},
      {{200, "0\r\n", {}, false}, true, Welcome("0")},
      {{200, "  Mar\xED" "a P\xE9rez\r\n", {}, false}, true, Welcome("María Pérez")},
      {{200, "", {}, false}, false, kNoConnection},
      {{500, "error", {}, false}, false, kNotVerified},
  };
  for (const auto& c : cases) {
    boxes.clear();
    TestHttpServer answering;
    answering.Answer(c.reply);
    course.ServerUrl = answering.Url();
    TfrmAulamarlogin w(course, client);
    w.show();
    Attempt(w, "ana", "x");
    EXPECT_EQ(w.Accepted, c.accepted) << c.reply.body.toStdString();
    EXPECT_EQ(boxes, std::vector<Box>{c.box});
  }
}

TEST_F(OnlineLoginTest, UnknownHostAndRefusedConnectionShowTheirMessages) {
  const struct {
    std::string url;
    Box box;
  } cases[] = {
      {"http://login.invalid/login.php", kNoConnection},
      {"http://127.0.0.1:" + std::to_string(zodi::test::FreePort()) + "/", kNotVerified},
  };
  for (const auto& c : cases) {
    boxes.clear();
    course.ServerUrl = c.url;
    TfrmAulamarlogin w(course, client);
    w.show();
    Attempt(w, "ana", "x");
    EXPECT_FALSE(w.Accepted);
    EXPECT_EQ(boxes, std::vector<Box>{c.box}) << c.url;
  }
}

TEST_F(OnlineLoginTest, ThirdRefusalShowsItsMessageThenTheLimit) {
  server.Answer("0");
  TfrmAulamarlogin w(course, client);
  w.show();
  for (int i = 0; i < 3; ++i) Attempt(w, "ana", "x");
  EXPECT_EQ(boxes, (std::vector<Box>{kInvalid, kInvalid, kInvalid, kTooMany}));
  EXPECT_EQ(w.result(), QDialog::Rejected);
}

TEST_F(OnlineLoginTest, ControlsAreDisabledWhileTheRequestRuns) {
  server.Answer("0");
  TfrmAulamarlogin w(course, client);
  w.show();
  std::vector<bool> enabledDuring;
  QTimer::singleShot(0, &w, [&] {
    for (QWidget* c : {static_cast<QWidget*>(w.edtProxyUser), static_cast<QWidget*>(w.edtProxyPass),
                       static_cast<QWidget*>(w.edtUsuario), static_cast<QWidget*>(w.edtPassword),
                       static_cast<QWidget*>(w.btIngresar), static_cast<QWidget*>(w.btSalir)})
      enabledDuring.push_back(c->isEnabled());
    QTest::keyClick(&w, Qt::Key_Escape);  // no leaving in the middle of an attempt
  });
  Attempt(w, "ana", "x");
  EXPECT_EQ(enabledDuring, std::vector<bool>(6, false));
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.btIngresar->isEnabled());
  EXPECT_TRUE(w.btSalir->isEnabled());
}

TEST_F(OnlineLoginTest, LocalUserFirstThenTheServer) {
  course.LocalLogin = true;
  AddUser("ana", "x");
  server.Answer("Eva");
  {
    TfrmAulamarlogin w(course, client);
    w.show();
    Attempt(w, "Ana", "X");
    EXPECT_TRUE(w.Accepted);
    EXPECT_TRUE(server.requests.empty());
  }
  TfrmAulamarlogin w(course, client);
  w.show();
  Attempt(w, "ana", "y");
  EXPECT_TRUE(w.Accepted);
  EXPECT_EQ(server.requests.size(), 1u);
  EXPECT_EQ(boxes, std::vector<Box>{Welcome("Eva")});
}

TEST_F(OnlineLoginTest, ThroughTheProxyWithAndWithoutBasicAuthentication) {
  if (TinyProxy::Executable().isEmpty()) GTEST_SKIP() << "tinyproxy is not installed";
  TinyProxy open;
  TinyProxy guarded;
  ASSERT_TRUE(open.Start());
  ASSERT_TRUE(guarded.Start("alumno", "s3creto"));
  server.Answer("Ana");

  const struct {
    TinyProxy* proxy;
    bool tick;
    bool accepted;
  } cases[] = {
      {&open, false, true},
      {&guarded, true, true},
      {&guarded, false, false},  // credentials typed but basic authentication off
  };
  for (const auto& c : cases) {
    boxes.clear();
    THttpClient proxied{ProxyAt("127.0.0.1:" + std::to_string(c.proxy->Port()))};
    TfrmAulamarlogin w(course, proxied);
    w.show();
    ASSERT_TRUE(w.pnlProxy->isVisible());
    w.edtProxyUser->setText("alumno");
    w.edtProxyPass->setText("s3creto");
    w.chkProxyAuth->setChecked(c.tick);
    Attempt(w, "ana", "x");
    EXPECT_EQ(w.Accepted, c.accepted);
    EXPECT_EQ(boxes, std::vector<Box>{c.accepted ? Welcome("Ana") : kNotVerified});
  }
  ASSERT_EQ(server.requests.size(), 2u);
  EXPECT_TRUE(server.requests[1].headers.value("via").contains("tinyproxy"));
}

}  // namespace

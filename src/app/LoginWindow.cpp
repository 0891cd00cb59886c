// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LoginWindow.h"

#include "app/Labels.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <optional>

#include "platform/HttpClient.h"
#include "app/MessageBoxes.h"
#include "base/Bitmap.h"
#include "base/MemoryStream.h"
#include "qtglue/QtAnsi.h"
#include "qtglue/QtBitmap.h"
#include "qtglue/QtColor.h"
#include "platform/Fonts.h"

namespace zodi {

const char* const kLoginInvalidMessage = "La combinación de Usuario y Contraseña ingresadas es inválida.";
const char* const kLoginNoConnectionMessage =
    "No se ha sido posible la conexión con el servidor. Asegurese de estar conectado a Internet y "
    "vuelva a intentarlo.";
const char* const kLoginNotVerifiedMessage =
    "No se ha podido verificar la validez de la combinación de Usuario y Contraseña.\r"
    "Asegurese que se encuentra conectado a Internet, y que el Usuario y Contraseña ingresados son "
    "correctos.";
const char* const kLoginTooManyAttemptsMessage = "Se han excedido los intentos de ingreso al Zodidavudozi";
const char* const kLoginWelcomePrefix = "Ha ingresado ";

namespace {

constexpr unsigned kProxyPanelColor = 16776176;    // red 240, green 251, blue 255
constexpr unsigned kProxyCaptionColor = 16774101;  // red 213, green 243, blue 255
constexpr QChar kPasswordChar = QChar(0x00CF);     // "Ï"

// Draws the password character of the login's password fields.
class PasswordCharStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return kPasswordChar.unicode();
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

QLineEdit* MakeEdit(QWidget* parent, const QRect& geometry) {
  auto* e = new QLineEdit(parent);
  e->setGeometry(geometry);
  e->setFont(MakeFont(QStringLiteral("Arial"), 16));
  return e;
}

// The labels of the fields: Arial 16 px with a 2-pixel shadow in the colour
// of active window borders.
TFramedLabel* MakeLabel(QWidget* parent, const char* text, const QRect& geometry, QWidget* buddy) {
  auto* l = new TFramedLabel(U8(text), parent);
  l->setFont(MakeFont(QStringLiteral("Arial"), 16));
  l->setShadow(ActiveBorderColor(), 2);
  l->setGeometry(geometry);
  l->setBuddy(buddy);
  return l;
}

// Code page 1252 bytes of a typed text, or nothing when the text holds a
// character that code page 1252 cannot hold (such a text matches no stored one).
std::optional<AnsiString> ExactAnsi(const QString& text) {
  AnsiString ansi = QToAnsi(text);
  if (AnsiToQ(ansi) != text) return std::nullopt;
  return ansi;
}

}  // namespace

QColor ActiveBorderColor() { return QColor(180, 180, 180); }

TfrmAulamarlogin::TfrmAulamarlogin(const TCurso& course, THttpClient& client, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), course_(course), client_(client) {
  setWindowTitle(QStringLiteral("Ingreso al Zodidavudozi"));
  setFont(MakeFont(QStringLiteral("MS Sans Serif"), 11));
  setFixedSize(kClientWidth, kClientHeight);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
  CreateControls();
  FormCreate();
}

void TfrmAulamarlogin::CreateControls() {
  imgLogo = new QLabel(this);
  imgLogo->setGeometry(0, 0, kClientWidth, kClientHeight);
  imgLogo->setScaledContents(true);

  edtUsuario = MakeEdit(this, {325, 193, 121, 26});
  edtPassword = MakeEdit(this, {325, 225, 121, 26});
  lblUsuario = MakeLabel(this, "&Usuario:", {253, 196, 62, 20}, edtUsuario);
  lblUserPass = MakeLabel(this, "&Contraseña:", {226, 228, 89, 20}, edtPassword);

  btIngresar = new QPushButton(U8("&Ingresar"), this);
  btIngresar->setGeometry(272, 265, 75, 25);
  btIngresar->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  btIngresar->setDefault(true);
  btSalir = new QPushButton(U8("&Salir"), this);
  btSalir->setGeometry(360, 265, 75, 25);
  btSalir->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

  pnlProxy = new QFrame(this);
  pnlProxy->setGeometry(222, 60, 233, 119);
  pnlProxy->setFrameStyle(QFrame::Panel | QFrame::Raised);
  pnlProxy->setLineWidth(1);
  pnlProxy->setAutoFillBackground(true);
  QPalette panelColors = pnlProxy->palette();
  panelColors.setColor(QPalette::Window, ToQColor(kProxyPanelColor));
  pnlProxy->setPalette(panelColors);

  pnlProxyCaption = new QLabel(U8("Configuración del Proxy"), pnlProxy);
  pnlProxyCaption->setGeometry(1, 1, 231, 24);
  pnlProxyCaption->setAlignment(Qt::AlignCenter);
  pnlProxyCaption->setFrameStyle(QFrame::Panel | QFrame::Raised);
  pnlProxyCaption->setLineWidth(1);
  pnlProxyCaption->setFont(MakeFont(QStringLiteral("Tahoma"), 13, true));
  pnlProxyCaption->setAutoFillBackground(true);
  QPalette captionColors = pnlProxyCaption->palette();
  captionColors.setColor(QPalette::Window, ToQColor(kProxyCaptionColor));
  pnlProxyCaption->setPalette(captionColors);

  edtProxyUser = MakeEdit(pnlProxy, {105, 33, 121, 26});
  edtProxyPass = MakeEdit(pnlProxy, {105, 65, 121, 26});
  lblProxyUser = MakeLabel(pnlProxy, "&Usuario:", {33, 36, 62, 20}, edtProxyUser);
  lblProxyPass = MakeLabel(pnlProxy, "&Contraseña:", {6, 68, 89, 20}, edtProxyPass);
  chkProxyAuth = new QCheckBox(U8("El Proxy requiere autenticación básica"), pnlProxy);
  chkProxyAuth->setGeometry(8, 95, 216, 17);
  chkProxyAuth->setChecked(true);

  // Password fields show one "Ï" per character; a password field never lets
  // its text be copied, cut or dragged out.
  auto* passwordStyle = new PasswordCharStyle;
  passwordStyle->setParent(this);
  for (QLineEdit* e : {edtPassword, edtProxyPass}) {
    e->setEchoMode(QLineEdit::Password);
    e->setStyle(passwordStyle);
  }

  setTabOrder(edtProxyUser, edtProxyPass);
  setTabOrder(edtProxyPass, chkProxyAuth);
  setTabOrder(chkProxyAuth, edtUsuario);
  setTabOrder(edtUsuario, edtPassword);
  setTabOrder(edtPassword, btIngresar);
  setTabOrder(btIngresar, btSalir);

  connect(btIngresar, &QPushButton::clicked, this, &TfrmAulamarlogin::btIngresarClick);
  connect(btSalir, &QPushButton::clicked, this, &TfrmAulamarlogin::btSalirClick);
}

void TfrmAulamarlogin::FormCreate() {
  Accepted = false;
  Attempts = 0;
  MaxAttempts = 3;

  const Bitmap& picture = course_.LoginPicture;
  if (!picture.Empty()) {
    if (picture.Width() == kClientWidth && picture.Height() == kClientHeight) {
      imgLogo->setPixmap(QPixmap::fromImage(BitmapToImage(picture)));
    } else {
      Bitmap resized(kClientWidth, kClientHeight);
      ResampleBilinear(picture, resized);
      imgLogo->setPixmap(QPixmap::fromImage(BitmapToImage(resized)));
    }
  }

  const bool showProxy = client_.ProxyEnabled && course_.OnlineLogin;
  pnlProxy->setVisible(showProxy);
  (showProxy ? edtProxyUser : edtUsuario)->setFocus();
}

void TfrmAulamarlogin::SetLoginControlsEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{edtProxyUser, edtProxyPass, edtUsuario,
                                                    edtPassword, btIngresar, btSalir})
    w->setEnabled(enabled);
}

bool TfrmAulamarlogin::CheckLocalUsers() const {
  const std::optional<AnsiString> user = ExactAnsi(edtUsuario->text());
  const std::optional<AnsiString> password = ExactAnsi(edtPassword->text());
  if (!user) return false;
  for (int i = 0; i < course_.UserCount(); ++i) {
    const TCursoUsuario* entry = course_.GetUser(i);
    if (entry && AnsiSameText(entry->UserName, *user))
      return password && AnsiSameText(entry->Password, *password);
  }
  return false;
}

bool TfrmAulamarlogin::CheckCourseServer() {
  const FormFields fields{
      {"user", AnsiLowerCase(QToAnsi(edtUsuario->text()))},
      {"pass", AnsiLowerCase(QToAnsi(edtPassword->text()))},
      {"ing", "1"},
      {"idcur", course_.CourseId},
  };
  client_.ProxyUser = edtProxyUser->text();
  client_.ProxyPassword = edtProxyPass->text();
  client_.ProxyBasicAuth = chkProxyAuth->isChecked();

  MemoryStream response;
  try {
    client_.Post(course_.ServerUrl, fields, response);
  } catch (const EHttpError& e) {
    ShowErrorBox(U8(e.kind() == EHttpError::Kind::HostNotFound ? kLoginNoConnectionMessage
                                                                 : kLoginNotVerifiedMessage));
    return true;
  } catch (const std::exception&) {
    ShowErrorBox(U8(kLoginNotVerifiedMessage));
    return true;
  }

  const AnsiString body(response.Data().begin(), response.Data().end());
  if (body.empty()) {
    ShowErrorBox(U8(kLoginNoConnectionMessage));
    return true;
  }
  if (body == "0") {
    ShowErrorBox(U8(kLoginInvalidMessage));
    return true;
  }
  ShowInfoBox(U8(kLoginWelcomePrefix) + AnsiToQ(AnsiTrim(body)));
  Accepted = true;
  return false;
}

void TfrmAulamarlogin::btIngresarClick() {
  if (busy_) return;
  busy_ = true;
  SetLoginControlsEnabled(false);
  QCoreApplication::processEvents();

  bool messageShown = false;
  if (course_.LocalLogin) Accepted = CheckLocalUsers();
  if (!Accepted && course_.OnlineLogin) messageShown = CheckCourseServer();

  if (Accepted) {
    done(QDialog::Accepted);
  } else {
    ++Attempts;
    if (Attempts >= MaxAttempts) {
      ShowErrorBox(U8(kLoginTooManyAttemptsMessage));
      done(QDialog::Rejected);
    } else {
      if (!messageShown) ShowErrorBox(U8(kLoginInvalidMessage));
      edtUsuario->setEnabled(true);
      edtUsuario->setFocus();
    }
  }
  SetLoginControlsEnabled(true);
  busy_ = false;
}

void TfrmAulamarlogin::btSalirClick() { done(QDialog::Rejected); }

void TfrmAulamarlogin::reject() {
  if (busy_ || !btSalir->isEnabled()) return;
  btSalirClick();
}

bool ShowLoginWindow(const TCurso& course, THttpClient& client) {
  TfrmAulamarlogin window(course, client);
  window.exec();
  if (window.Accepted) AcceptedLoginName() = window.edtUsuario->text();
  return window.Accepted;
}

QString& AcceptedLoginName() {
  static QString name;
  return name;
}

bool ShowLoginWindow(const TCurso& course) { return ShowLoginWindow(course, GetHttpClient()); }

}  // namespace zodi

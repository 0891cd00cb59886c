// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The login window: the learner's user name and password are checked against
// the course's local user list and/or posted to the course server. Three
// failed attempts, or "Salir", end the login refused.
#include <QDialog>
#include <QLabel>
#include <cstdint>

#include "course/CourseRecords.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace zodi {

class THttpClient;
class TFramedLabel;

// The Windows colour of active window borders, which the label shadows use.
QColor ActiveBorderColor();

class TfrmAulamarlogin : public QDialog {
  Q_OBJECT
 public:
  // The window reads the course and posts through the given client; the
  // client's proxy settings decide whether the proxy panel shows.
  TfrmAulamarlogin(const TCurso& course, THttpClient& client, QWidget* parent = nullptr);

  bool Accepted = false;
  std::int32_t Attempts = 0;
  std::int32_t MaxAttempts = 3;

  QLabel* imgLogo = nullptr;
  TFramedLabel* lblUsuario = nullptr;
  TFramedLabel* lblUserPass = nullptr;
  QLineEdit* edtUsuario = nullptr;
  QLineEdit* edtPassword = nullptr;
  QPushButton* btIngresar = nullptr;
  QPushButton* btSalir = nullptr;
  QFrame* pnlProxy = nullptr;
  QLabel* pnlProxyCaption = nullptr;
  TFramedLabel* lblProxyUser = nullptr;
  QLineEdit* edtProxyUser = nullptr;
  TFramedLabel* lblProxyPass = nullptr;
  QLineEdit* edtProxyPass = nullptr;
  QCheckBox* chkProxyAuth = nullptr;

  // One attempt.
  void btIngresarClick();
  // Closes the window; Accepted stays as it is.
  void btSalirClick();
  void SetLoginControlsEnabled(bool enabled);

  static constexpr int kClientWidth = 470;
  static constexpr int kClientHeight = 305;

 protected:
  // Escape and closing the window act as "Salir", and not while an attempt runs.
  void reject() override;

 private:
  void CreateControls();
  void FormCreate();
  bool CheckLocalUsers() const;
  // Returns whether a message was shown.
  bool CheckCourseServer();

  const TCurso& course_;
  THttpClient& client_;
  bool busy_ = false;
};

// Shows the login window modally for the course (with the process-wide HTTP
// client) and returns whether the learner was accepted.
bool ShowLoginWindow(const TCurso& course);
bool ShowLoginWindow(const TCurso& course, THttpClient& client);
// The user name of the last accepted login (the learner); empty before.
QString& AcceptedLoginName();

// The texts the login window shows.
extern const char* const kLoginInvalidMessage;
extern const char* const kLoginNoConnectionMessage;
extern const char* const kLoginNotVerifiedMessage;
extern const char* const kLoginTooManyAttemptsMessage;
extern const char* const kLoginWelcomePrefix;

}  // namespace zodi

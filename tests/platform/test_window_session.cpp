// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/WindowSession.h"
#include "support/TempDir.h"

using namespace zodi;

namespace {

// Sets environment variables for one test and puts them back afterwards.
class Environment {
 public:
  ~Environment() {
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  void Set(const std::string& name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      setenv(name.c_str(), value, 1);
    else
      unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace

TEST(WindowSession, WithoutADisplayOneSpanishLineNamesWhatIsMissing) {
  Environment env;
  const struct {
    const char* platform;
    const char* x;
    const char* wayland;
    const char* expected;  // in the message; nullptr: no message
  } cases[] = {
      {nullptr, nullptr, nullptr, "las variables DISPLAY y WAYLAND_DISPLAY están vacías"},
      {nullptr, ":4711", nullptr, "no se puede abrir la pantalla «:4711» (DISPLAY)"},
      {"xcb", ":4711", nullptr, "no se puede abrir la pantalla «:4711» (DISPLAY)"},
      {"xcb", nullptr, nullptr, "la variable DISPLAY está vacía"},
      {"wayland", nullptr, "wayland-zodi-none", "la pantalla Wayland «wayland-zodi-none»"},
      {nullptr, nullptr, "wayland-zodi-none", "la pantalla Wayland «wayland-zodi-none»"},
      {"offscreen", nullptr, nullptr, nullptr},  // the user's choice, no display needed
  };
  for (const auto& c : cases) {
    env.Set("QT_QPA_PLATFORM", c.platform);
    env.Set("DISPLAY", c.x);
    env.Set("WAYLAND_DISPLAY", c.wayland);
    const std::string message = ChooseWindowPlatform();
    if (!c.expected) {
      EXPECT_EQ(message, "");
      continue;
    }
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    EXPECT_EQ(message.rfind("zodidavudozi: ", 0), 0u) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

TEST(WindowSession, AWaylandCompositorWithoutXIsUsedAsItIs) {
  Environment env;
  test::TempDir runtime;
  const std::string socketPath = runtime.File("wayland-zodi");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  env.Set("XDG_RUNTIME_DIR", runtime.Path().c_str());
  env.Set("WAYLAND_DISPLAY", "wayland-zodi");
  env.Set("DISPLAY", nullptr);
  env.Set("QT_QPA_PLATFORM", nullptr);
  EXPECT_EQ(ChooseWindowPlatform(), "");
  EXPECT_EQ(std::getenv("QT_QPA_PLATFORM"), nullptr) << "no X server: Qt's own choice";
  ::close(fd);
}

TEST(WindowSession, StandardButtonsReadInSpanish) {
  ASSERT_TRUE(LoadQtTranslations()) << "Qt's Spanish translations are not installed (qt6-translations-l10n)";
  QMessageBox box(QMessageBox::Question, QStringLiteral("Pregunta"), QStringLiteral("¿Seguir?"),
                  QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
  auto text = [&](QMessageBox::StandardButton b) { return box.button(b)->text().remove(QLatin1Char('&')); };
  EXPECT_EQ(text(QMessageBox::Ok), QStringLiteral("Aceptar"));
  EXPECT_EQ(text(QMessageBox::Cancel), QStringLiteral("Cancelar"));
  EXPECT_EQ(text(QMessageBox::Yes), QString::fromUtf8("Sí"));
  EXPECT_EQ(text(QMessageBox::No), QStringLiteral("No"));
}

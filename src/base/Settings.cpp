#include "base/Settings.h"

#include <cstdlib>

#include "base/Errors.h"
#include "base/IniFile.h"

namespace zodi {

const char* const kMissingPasswordMessage =
    "No se ha configurado la contraseña de los archivos del curso (ArchivePassword).\r"
    "Indíquela con --archive-password, con la variable de entorno "
    "ZODIDAVUDOZI_ARCHIVE_PASSWORD o en el archivo zodidavudozi.ini.";

namespace {
std::optional<std::string> g_password;

std::optional<std::string> FromIni(const std::string& path) {
  IniFile ini = IniFile::Load(path);
  if (auto v = ini.Value("", "ArchivePassword")) return v;
  return ini.Value("Settings", "ArchivePassword");
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}
}  // namespace

std::string UserSettingsFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return JoinPath(xdg, "zodidavudozi");
  const char* home = std::getenv("HOME");
  return JoinPath(JoinPath(home ? home : "", ".config"), "zodidavudozi");
}

std::optional<std::string> FindArchivePassword(const std::optional<std::string>& commandLine,
                                               const std::string& courseFolder) {
  if (commandLine) return commandLine;
  if (const char* env = std::getenv(kPasswordEnvironment); env && *env) return std::string(env);
  if (auto v = FromIni(JoinPath(courseFolder, kSettingsFileName))) return v;
  return FromIni(JoinPath(UserSettingsFolder(), kSettingsFileName));
}

bool FindProgressEnabled(bool noProgressOption, const std::string& courseFolder) {
  if (noProgressOption) return false;
  for (const std::string& path :
       {JoinPath(courseFolder, kSettingsFileName), JoinPath(UserSettingsFolder(), kSettingsFileName)}) {
    IniFile ini = IniFile::Load(path);
    auto v = ini.Value("", "Progress");
    if (!v) v = ini.Value("Settings", "Progress");
    if (v && (*v == "0" || *v == "1")) return *v == "1";
  }
  return true;
}

std::string UserDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return JoinPath(xdg, "zodidavudozi");
  const char* home = std::getenv("HOME");
  return JoinPath(JoinPath(home ? home : "", ".local/share"), "zodidavudozi");
}

void SetArchivePassword(std::optional<std::string> password) { g_password = std::move(password); }

const std::string& ArchivePassword() {
  if (!g_password) throw ESettingsError(kMissingPasswordMessage);
  return *g_password;
}

}  // namespace zodi

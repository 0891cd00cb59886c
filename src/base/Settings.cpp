// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Settings.h"

#include <cstdlib>
#include <filesystem>

#include "base/Errors.h"
#include "base/IniFile.h"
#include "base/XdgFolders.h"

namespace zodi {

const char* const kMissingPasswordMessage =
    "No se ha configurado la contraseña de los archivos del curso (ArchivePassword).\r"
    "Indíquela con --archive-password, con la variable de entorno "
    "ZODIDAVUDOZI_ARCHIVE_PASSWORD o en el archivo zodidavudozi.ini.";

namespace {
std::optional<std::string> g_password;

std::optional<std::string> FromIni(const std::string& path, const char* key = "ArchivePassword") {
  IniFile ini = IniFile::Load(path);
  if (auto v = ini.Value("", key)) return v;
  return ini.Value("Settings", key);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The settings file of a course folder: a copy of a CD may have its name in
// upper case. The exact name wins; otherwise the first match in name order.
std::string CourseSettingsFile(const std::string& courseFolder) {
  const std::string exact = JoinPath(courseFolder, kSettingsFileName);
  std::error_code ec;
  if (std::filesystem::exists(exact, ec)) return exact;
  std::string best;
  for (std::filesystem::directory_iterator it(courseFolder.empty() ? "." : courseFolder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (SameIgnoringAsciiCase(name, kSettingsFileName) && (best.empty() || name < best)) best = name;
  }
  return best.empty() ? exact : JoinPath(courseFolder, best);
}
}  // namespace

std::string UserSettingsFolder() { return JoinPath(XdgConfigHome(), "zodidavudozi"); }

std::optional<std::string> FindArchivePassword(const std::optional<std::string>& commandLine,
                                               const std::string& courseFolder) {
  if (commandLine) return commandLine;
  if (const char* env = std::getenv(kPasswordEnvironment); env && *env) return std::string(env);
  if (auto v = FromIni(CourseSettingsFile(courseFolder))) return v;
  return FromIni(JoinPath(UserSettingsFolder(), kSettingsFileName));
}

namespace {
// A 0/1 switch of the settings files: the course folder's, then the user's
// ("0" off, "1" on; other values are passed over); `otherwise` when none says.
bool FindSwitch(const char* key, const std::string& courseFolder, bool otherwise) {
  for (const std::string& path :
       {CourseSettingsFile(courseFolder), JoinPath(UserSettingsFolder(), kSettingsFileName)}) {
    IniFile ini = IniFile::Load(path);
    auto v = ini.Value("", key);
    if (!v) v = ini.Value("Settings", key);
    if (v && (*v == "0" || *v == "1")) return *v == "1";
  }
  return otherwise;
}
}  // namespace

bool FindProgressEnabled(bool noProgressOption, const std::string& courseFolder) {
  return !noProgressOption && FindSwitch("Progress", courseFolder, true);
}

bool FindKeyboardRouteEnabled(bool keyboardOption, const std::string& courseFolder) {
  return keyboardOption || FindSwitch("Keyboard", courseFolder, false);
}

std::string UserDataFolder() { return JoinPath(XdgDataHome(), "zodidavudozi"); }

std::optional<std::string> FindDisplayModeText(const std::optional<std::string>& commandLine,
                                               const std::string& courseFolder) {
  if (commandLine && !commandLine->empty()) return commandLine;
  if (const char* env = std::getenv(kDisplayModeEnvironment); env && *env) return std::string(env);
  if (auto v = FromIni(CourseSettingsFile(courseFolder), "DisplayMode"); v && !v->empty()) return v;
  if (auto v = FromIni(JoinPath(UserSettingsFolder(), kSettingsFileName), "DisplayMode"); v && !v->empty()) return v;
  return std::nullopt;
}

std::optional<DisplayMode> ParseDisplayMode(const std::string& text) {
  std::string t;
  for (char c : text)
    if (c != ' ' && c != '\t') t += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  if (t == "scale") return DisplayMode::Scale;
  if (t == "switch") return DisplayMode::Switch;
  if (t == "centre" || t == "center") return DisplayMode::Centre;
  return std::nullopt;
}

DisplayMode DisplayModeFromText(const std::optional<std::string>& text, std::string* message) {
  if (!text) return DisplayMode::Scale;
  if (auto mode = ParseDisplayMode(*text)) return *mode;
  if (message)
    *message = "Modo de pantalla desconocido (DisplayMode): \"" + *text +
               "\". Los valores admitidos son scale, switch y centre; se usa scale.";
  return DisplayMode::Scale;
}

void SetArchivePassword(std::optional<std::string> password) { g_password = std::move(password); }

const std::string& ArchivePassword() {
  if (!g_password) throw ESettingsError(kMissingPasswordMessage);
  return *g_password;
}

}  // namespace zodi

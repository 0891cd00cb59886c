// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Settings that come from outside the course data. ArchivePassword, the
// password of the course index and of every lesson archive, has no built-in
// value: it comes from the command line, the environment, the course folder's
// zodidavudozi.ini or the user's one, first found wins.
#include <optional>
#include <string>

namespace zodi {

inline constexpr const char* kSettingsFileName = "zodidavudozi.ini";
inline constexpr const char* kPasswordEnvironment = "ZODIDAVUDOZI_ARCHIVE_PASSWORD";

// The user's settings folder: $XDG_CONFIG_HOME/zodidavudozi (or
// ~/.config/zodidavudozi).
std::string UserSettingsFolder();

// Looks the password up along the chain; nullopt when none gives one.
// Keys are read from the section [Settings] or from outside any section.
std::optional<std::string> FindArchivePassword(const std::optional<std::string>& commandLine,
                                               const std::string& courseFolder);

// The process-wide password. ArchivePassword() throws ESettingsError with a
// Spanish message when it was never set.
void SetArchivePassword(std::optional<std::string> password);
const std::string& ArchivePassword();

// Whether learner progress is kept: off with --no-progress, otherwise the key
// Progress of the course folder's zodidavudozi.ini, then of the user's one
// ("0" off, "1" on; other values are passed over); on when none says.
bool FindProgressEnabled(bool noProgressOption, const std::string& courseFolder);
// Whether the lesson player offers its keyboard route for the pointer kinds:
// on with --keyboard, otherwise the key Keyboard of the course folder's
// zodidavudozi.ini, then of the user's one ("1" on, "0" off; other values are
// passed over); off when none says.
bool FindKeyboardRouteEnabled(bool keyboardOption, const std::string& courseFolder);
// The user's data folder: $XDG_DATA_HOME/zodidavudozi (or
// ~/.local/share/zodidavudozi).
std::string UserDataFolder();

extern const char* const kMissingPasswordMessage;

// How a lesson (and the catalogue) meets a screen of another size:
// Scale shows it at the largest size that fits with its aspect kept, on
// black; Switch switches the display to its size when the screen offers it
// (otherwise as Centre); Centre shows it at its own size, centred on black.
enum class DisplayMode { Scale, Switch, Centre };
inline constexpr const char* kDisplayModeEnvironment = "ZODIDAVUDOZI_DISPLAY_MODE";

// The value of DisplayMode along the same chain as ArchivePassword
// (command line, environment, the course folder's settings file, the
// user's); nullopt when none gives one.
std::optional<std::string> FindDisplayModeText(const std::optional<std::string>& commandLine,
                                               const std::string& courseFolder);
// "scale", "switch", "centre" (also "center"), in any letter case; nullopt
// for any other text.
std::optional<DisplayMode> ParseDisplayMode(const std::string& text);
// The mode a text gives; an unknown text gives the default (Scale) and the
// Spanish message naming the accepted values in `message`.
DisplayMode DisplayModeFromText(const std::optional<std::string>& text, std::string* message);

}  // namespace zodi

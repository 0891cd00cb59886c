// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which course folder the program plays: the one named on the command line
// (a course index file named there stands for its folder), else the course
// beside the program, else one the user picks with a folder chooser (from
// the desktop's menu the program has no course beside it). The last course
// opened is remembered in the user's settings folder.
#include <QString>
#include <functional>
#include <optional>

namespace zodi {

// The folder a command-line argument names: the argument itself, or the
// folder of a file (an Index.DCD from a file manager).
QString CourseFolderOfArgument(const QString& argument);

// The folder holds a course index (in any letter case).
bool HasCourseIndex(const QString& folder);

// The last course folder opened, or empty; remembering one. Kept in
// $XDG_CONFIG_HOME/zodidavudozi/zodidavudozi.conf.
QString LastCourseFolder();
void RememberCourseFolder(const QString& folder);

// The demo course installed with the program (share/zodidavudozi/demo-course
// beside the program's bin folder, or demo-course in a build folder), or empty.
QString InstalledDemoCourse(const QString& programFolder);

// Asks the user for a folder, starting at `start`; empty when cancelled.
// Every text of the dialog is Spanish.
using FolderChooser = std::function<QString(const QString& start)>;
QString DefaultFolderChooser(const QString& start);

// The course folder to play, or nullopt when the user cancelled the chooser.
// The chooser starts at the last course opened, else at the installed demo
// course, else at the home folder.
// A chosen folder without a course index shows the missing-index message
// and the chooser comes back.
std::optional<QString> ResolveCourseFolder(const std::optional<QString>& argument, const QString& programFolder,
                                           const FolderChooser& choose);

}  // namespace zodi

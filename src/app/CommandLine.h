// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line: zodidavudozi [COURSE_DIR] and the modes that read course
// data without a window.
#include <optional>
#include <string>
#include <vector>

namespace zodi {

struct CommandLine {
  enum class Mode { Play, PlayLesson, Inspect, InspectLesson, HtmlLayout, RenderHtml, InspectSwf, RenderSwf, RunSwf, Help, Version, Progress };
  Mode mode = Mode::Play;
  std::optional<std::string> courseFolder;  // Play, Inspect and Progress
  std::string lessonArchive;                // InspectLesson and PlayLesson
  int scene = 0;                            // PlayLesson: --scene N
  std::optional<std::string> eventsFile;    // --events FILE ("-": standard output)
  std::optional<std::string> archivePassword;
  bool keepDisplay = false;                 // --keep-display: the same as --display centre
  std::optional<std::string> displayMode;   // --display scale|switch|centre (checked later)
  bool keyboard = false;    // --keyboard: the keyboard route of the pointer kinds
  bool noProgress = false;  // --no-progress: learner progress neither read nor written
  bool resume = false;      // PlayLesson: --resume at the recorded scene
  bool csv = false;         // Progress: --csv
  std::vector<std::string> modeArguments;  // what follows --html-layout, --render-html, --inspect-swf, --render-swf, --run-swf
  std::string error;                       // a usage error, in Spanish
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
const char* UsageText();

}  // namespace zodi

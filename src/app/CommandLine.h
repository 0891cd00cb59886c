#pragma once
// The command line: zodidavudozi [COURSE_DIR] and the modes that read course
// data without a window.
#include <optional>
#include <string>
#include <vector>

namespace zodi {

struct CommandLine {
  enum class Mode { Play, PlayLesson, Inspect, InspectLesson, HtmlLayout, RenderHtml, InspectSwf, RenderSwf, RunSwf, Help, Version };
  Mode mode = Mode::Play;
  std::optional<std::string> courseFolder;  // Play and Inspect
  std::string lessonArchive;                // InspectLesson and PlayLesson
  int scene = 0;                            // PlayLesson: --scene N
  std::optional<std::string> eventsFile;    // --events FILE ("-": standard output)
  std::optional<std::string> archivePassword;
  bool keepDisplay = false;
  std::vector<std::string> modeArguments;  // what follows --html-layout, --render-html, --inspect-swf, --render-swf, --run-swf
  std::string error;                       // a usage error, in Spanish
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
const char* UsageText();

}  // namespace zodi

// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/ProgressReport.h"

#include <array>

namespace zodi::progress {

namespace {

struct Totals {
  int right = 0, solution = 0, skipped = 0, seen = 0, wrong = 0, limits = 0;
};

Totals Count(const LessonProgress& p) {
  Totals t;
  for (const auto& s : p.scenes) {
    switch (s.outcome) {
      case SceneOutcome::Right: ++t.right; break;
      case SceneOutcome::Solution: ++t.solution; break;
      case SceneOutcome::Skipped: ++t.skipped; break;
      case SceneOutcome::Seen: ++t.seen; break;
      default: break;
    }
    t.wrong += s.wrongAttempts;
    t.limits += s.limits;
  }
  return t;
}

const char* State(const LessonProgress& p) { return p.IsCompleted() ? "completed" : "in-progress"; }
std::int64_t Seconds(std::int64_t ms) { return (ms + 500) / 1000; }
Json TextOrNull(const std::string& s) { return s.empty() ? Json() : Json(s); }

std::string CsvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

}  // namespace

Json ReportJson(const std::string& courseId, const std::string& courseTitle, const std::vector<ReportRow>& rows) {
  Json out = Json::MakeArray();
  for (const auto& r : rows) {
    const LessonProgress& p = r.progress;
    const Totals t = Count(p);
    Json row = Json::MakeObject();
    row.Set("courseId", courseId);
    row.Set("course", courseTitle);
    row.Set("learner", r.learner);
    row.Set("lesson", r.lesson);
    row.Set("title", p.lessonTitle);
    row.Set("scenes", p.sceneCount);
    row.Set("state", State(p));
    row.Set("firstOpened", TextOrNull(p.firstOpened));
    row.Set("lastOpened", TextOrNull(p.lastOpened));
    row.Set("furthestScene", p.furthestScene);
    row.Set("resumeScene", p.resumeScene);
    row.Set("completed", TextOrNull(p.completed));
    row.Set("timeSeconds", Seconds(p.timeMs));
    row.Set("right", t.right);
    row.Set("solution", t.solution);
    row.Set("skipped", t.skipped);
    row.Set("seen", t.seen);
    row.Set("wrongAttempts", t.wrong);
    row.Set("limits", t.limits);
    Json scenes = Json::MakeArray();
    for (const auto& s : p.scenes) {
      Json sj = Json::MakeObject();
      sj.Set("scene", s.scene);
      sj.Set("outcome", OutcomeName(s.outcome));
      sj.Set("wrongAttempts", s.wrongAttempts);
      sj.Set("limits", s.limits);
      sj.Set("timeSeconds", Seconds(s.timeMs));
      scenes.Push(std::move(sj));
    }
    row.Set("sceneDetails", std::move(scenes));
    out.Push(std::move(row));
  }
  return out;
}

std::string ReportCsv(const std::string& courseId, const std::string& courseTitle, const std::vector<ReportRow>& rows) {
  static const std::array<const char*, 19> kHeader = {
      "courseId", "course",    "learner",   "lesson",     "title",         "scenes", "state",
      "firstOpened", "lastOpened", "furthestScene", "resumeScene", "completed", "timeSeconds", "right",
      "solution", "skipped",   "seen",      "wrongAttempts", "limits"};
  std::string out;
  for (std::size_t i = 0; i < kHeader.size(); ++i) out += (i ? "," : "") + std::string(kHeader[i]);
  out += "\r\n";
  for (const auto& r : rows) {
    const LessonProgress& p = r.progress;
    const Totals t = Count(p);
    const std::string fields[] = {courseId,
                                  courseTitle,
                                  r.learner,
                                  r.lesson,
                                  p.lessonTitle,
                                  std::to_string(p.sceneCount),
                                  State(p),
                                  p.firstOpened,
                                  p.lastOpened,
                                  std::to_string(p.furthestScene),
                                  std::to_string(p.resumeScene),
                                  p.completed,
                                  std::to_string(Seconds(p.timeMs)),
                                  std::to_string(t.right),
                                  std::to_string(t.solution),
                                  std::to_string(t.skipped),
                                  std::to_string(t.seen),
                                  std::to_string(t.wrong),
                                  std::to_string(t.limits)};
    for (std::size_t i = 0; i < std::size(fields); ++i) out += (i ? "," : "") + CsvField(fields[i]);
    out += "\r\n";
  }
  return out;
}

}  // namespace zodi::progress

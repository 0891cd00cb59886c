// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/LessonJson.h"

#include <exception>

#include "lesson/LessonDocument.h"

namespace zodi {

Json InspectLesson(const std::string& archivePath, std::string* error) {
  designer::TLeccion lesson;
  std::string message;
  try {
    lesson.LoadFromArchive(archivePath);
  } catch (const std::exception& e) {
    message = e.what();
    if (message.empty()) message = "Error";
  }
  Json j = lesson.ToJson();
  if (!message.empty()) j.Set("Error", Json(message));
  if (error) *error = message;
  return j;
}

int PrintLessonInspection(const std::string& archivePath, std::ostream& out) {
  std::string error;
  const Json j = InspectLesson(archivePath, &error);
  out << j.Dump(2) << "\n";
  return error.empty() ? 0 : 1;
}

}  // namespace zodi

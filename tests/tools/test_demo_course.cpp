// The demo course that the build makes: it opens with the password of its
// own zodidavudozi.ini, and its lessons together use every interactivity
// and every resource kind.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>
#include <set>

#include "app/IndexListing.h"
#include "base/Settings.h"
#include "lesson/LessonJson.h"

using namespace zodi;

namespace {

QJsonValue At(const QJsonValue& v, const char* key) { return v.toObject().value(QLatin1String(key)); }

QJsonObject ToQ(const Json& j) { return QJsonDocument::fromJson(QByteArray::fromStdString(j.Dump())).object(); }

TEST(DemoCourse, OpensWithItsOwnPasswordAndUsesEveryKind) {
  const std::string folder = ZODI_BINARY_DIR "/demo-course";
  // The course folder's zodidavudozi.ini, as a learner's start finds it.
  const char* env = std::getenv(kPasswordEnvironment);
  const std::optional<std::string> saved = env ? std::optional<std::string>(env) : std::nullopt;
  unsetenv(kPasswordEnvironment);
  const auto password = FindArchivePassword(std::nullopt, folder);
  if (saved) setenv(kPasswordEnvironment, saved->c_str(), 1);
  ASSERT_TRUE(password.has_value());
  SetArchivePassword(password);

  Json index;
  ASSERT_EQ(InspectCourse(folder, index), 0);
  const QJsonObject course = ToQ(index);
  std::set<int> icons;
  std::function<void(const QJsonArray&)> walk = [&](const QJsonArray& nodes) {
    for (const auto& n : nodes) {
      icons.insert(At(n, "Icon").toInt());
      walk(At(n, "Children").toArray());
    }
  };
  walk(At(course, "Tree").toArray());
  EXPECT_EQ(icons, std::set<int>({1, 4, 9, 10, 15, 16}));  // materials, questionnaire, chapter, lesson, link, attachment

  std::set<std::string> interactivities, resources;
  const QStringList lessons = QDir(QString::fromStdString(folder)).entryList({QStringLiteral("*.zip")});
  ASSERT_EQ(lessons.size(), 3);
  for (const QString& name : lessons) {
    std::string error;
    const QJsonObject lesson = ToQ(InspectLesson(folder + "/" + name.toStdString(), &error));
    EXPECT_EQ(error, "") << name.toStdString();
    for (const auto& scene : At(lesson, "Scenes").toArray())
      interactivities.insert(At(At(scene, "Interactivity"), "Class").toString().toStdString());
    for (const auto& r : At(lesson, "Resources").toArray()) {
      resources.insert(At(r, "Class").toString().toStdString());
      if (At(r, "Class").toString() == QLatin1String("TRecursoPantalla")) {
        EXPECT_TRUE(At(r, "Screen").isObject());
        EXPECT_FALSE(At(r, "Screen").toObject().contains(QLatin1String("Error")));
      }
    }
  }
  EXPECT_EQ(interactivities.size(), 12u);
  EXPECT_EQ(resources.size(), 8u);
}

}  // namespace

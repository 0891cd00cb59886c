// SPDX-License-Identifier: GPL-3.0-or-later
// The demo course that the build makes: it opens with the password of its
// own zodidavudozi.ini, and its lessons together use every interactivity
// and every resource kind.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cstdlib>
#include <set>

#include "app/IndexListing.h"
#include "base/Settings.h"
#include "lesson/LessonJson.h"

using namespace zodi;

namespace {

QJsonValue At(const QJsonValue& v, const char* key) { return v.toObject().value(QLatin1String(key)); }

QJsonObject ToQ(const Json& j) { return QJsonDocument::fromJson(QByteArray::fromStdString(j.Dump())).object(); }

const std::string kDemoFolder = ZODI_BINARY_DIR "/demo-course";

// Uses the password of the course folder's zodidavudozi.ini, as a learner's
// start finds it; false when there is none.
bool UseDemoPassword() {
  const char* env = std::getenv(kPasswordEnvironment);
  const std::optional<std::string> saved = env ? std::optional<std::string>(env) : std::nullopt;
  unsetenv(kPasswordEnvironment);
  const auto password = FindArchivePassword(std::nullopt, kDemoFolder);
  if (saved) setenv(kPasswordEnvironment, saved->c_str(), 1);
  SetArchivePassword(password);
  return password.has_value();
}

TEST(DemoCourse, OpensWithItsOwnPasswordAndUsesEveryKind) {
  const std::string folder = kDemoFolder;
  ASSERT_TRUE(UseDemoPassword());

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

// Every glossary link of a lesson's texts and every picture of its texts and
// definitions names an entry or a picture of the same lesson; the glossaries
// show pictures too.
TEST(DemoCourse, GlossaryLinksAndPicturesResolve) {
  const std::string folder = kDemoFolder;
  ASSERT_TRUE(UseDemoPassword());
  const QRegularExpression link(QStringLiteral("<a href=\"(-?\\d+)\">"));
  const QRegularExpression picture(QStringLiteral("<user id=\"(-?\\d+)\" type=\"img\">"));
  int links = 0, definitionPictures = 0;
  for (const QString& name : QDir(QString::fromStdString(folder)).entryList({QStringLiteral("*.zip")})) {
    SCOPED_TRACE(name.toStdString());
    std::string error;
    const QJsonObject lesson = ToQ(InspectLesson(folder + "/" + name.toStdString(), &error));
    ASSERT_EQ(error, "");
    std::set<int> entries, images;
    for (const auto& e : At(lesson, "Glossary").toArray()) entries.insert(At(e, "Id").toInt());
    for (const auto& i : At(lesson, "Images").toArray()) images.insert(At(i, "Id").toInt());
    auto check = [&](const QString& text, const QRegularExpression& re, const std::set<int>& ids) {
      int found = 0;
      for (auto it = re.globalMatch(text); it.hasNext(); ++found)
        EXPECT_TRUE(ids.count(it.next().captured(1).toInt())) << text.toStdString();
      return found;
    };
    for (const auto& r : At(lesson, "Resources").toArray()) {
      const QString text = At(r, "Text").toString();
      links += check(text, link, entries);
      check(text, picture, images);
    }
    for (const auto& e : At(lesson, "Glossary").toArray())
      definitionPictures += check(At(e, "Definition").toString(), picture, images);
  }
  EXPECT_GE(links, 5);
  EXPECT_GE(definitionPictures, 3);
}

}  // namespace

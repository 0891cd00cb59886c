// SPDX-License-Identifier: GPL-3.0-or-later
// The --html-layout and --render-html command-line modes.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <unistd.h>

#include "minihtml/HtmlCommands.h"
#include "support/TempDir.h"

namespace zodi {
namespace {

// Runs a command with standard output and error captured.
struct Captured {
  int status = 0;
  std::string out, err;
};

template <typename F>
Captured Capture(F&& run, const std::string& dir) {
  Captured c;
  const std::string outPath = dir + "/stdout.txt", errPath = dir + "/stderr.txt";
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = dup(1), savedErr = dup(2);
  FILE* out = std::fopen(outPath.c_str(), "wb");
  FILE* err = std::fopen(errPath.c_str(), "wb");
  dup2(fileno(out), 1);
  dup2(fileno(err), 2);
  c.status = run();
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  close(savedOut);
  close(savedErr);
  std::fclose(out);
  std::fclose(err);
  auto read = [](const std::string& p) {
    QFile f(QString::fromStdString(p));
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
  };
  c.out = read(outPath);
  c.err = read(errPath);
  return c;
}

void Write(const std::string& path, const QByteArray& bytes) {
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QStringList Args(std::initializer_list<std::string> list) {
  QStringList out;
  for (const auto& s : list) out << QString::fromStdString(s);
  return out;
}

TEST(HtmlCommands, LayoutPrintsItemsAsJson) {
  test::TempDir dir;
  // Code page 1252: "Año" with 0xF1.
  Write(dir.File("t.html"), QByteArray("<p align=right><b>A\xF1o</b> dos</p>"));
  auto c = Capture([&] { return RunHtmlLayoutCommand(Args({"--html-layout", dir.File("t.html"), "--width", "400"})); },
                   dir.Path());
  ASSERT_EQ(c.status, 0) << c.err;
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(c.out)).object();
  EXPECT_EQ(root["Width"].toInt(), 400);
  EXPECT_GT(root["Height"].toInt(), 10);
  const QJsonArray items = root["Items"].toArray();
  ASSERT_EQ(items.size(), 7);
  EXPECT_EQ(items[0].toObject()["Class"].toString(), QStringLiteral("aPSTag"));
  const QJsonObject word = items[2].toObject();
  EXPECT_EQ(word["Class"].toString(), QStringLiteral("aText"));
  EXPECT_EQ(word["Text"].toString(), QString::fromUtf8("Año"));
  for (const char* key : {"Left", "Top", "Width", "Height", "Line", "LineHeight"})
    EXPECT_TRUE(word.contains(QLatin1String(key))) << key;
  EXPECT_GT(word["Left"].toInt(), 200);  // right-aligned
  EXPECT_FALSE(items[1].toObject().contains(QStringLiteral("Text")));
}

TEST(HtmlCommands, RenderWritesThePicture) {
  test::TempDir dir;
  Write(dir.File("t.html"), QByteArray("<font color=#ff0000>hola</font>"));
  const std::string png = dir.File("out.png");
  auto c = Capture([&] {
    return RunRenderHtmlCommand(Args({"--render-html", dir.File("t.html"), "--width", "120", "--out", png}));
  }, dir.Path());
  ASSERT_EQ(c.status, 0) << c.err;
  QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 120);
  EXPECT_EQ(image.pixel(100, 2) & 0xFFFFFF, 0xF1FEEFu);
}

TEST(HtmlCommands, UsageErrors) {
  test::TempDir dir;
  Write(dir.File("t.html"), QByteArray("x"));
  for (const QStringList& args :
       {Args({"--html-layout"}), Args({"--html-layout", dir.File("t.html")}),
        Args({"--html-layout", dir.File("t.html"), "--width", "ancho"}),
        Args({"--html-layout", dir.File("t.html"), "--width", "10", "--bogus"}),
        Args({"--html-layout", dir.File("t.html"), "--width"})}) {
    auto c = Capture([&] { return RunHtmlLayoutCommand(args); }, dir.Path());
    EXPECT_EQ(c.status, 2) << args.join(' ').toStdString();
    EXPECT_NE(c.err.find("Uso:"), std::string::npos);
  }
  auto c = Capture([&] { return RunRenderHtmlCommand(Args({"--render-html", dir.File("t.html"), "--width", "10"})); },
                   dir.Path());
  EXPECT_EQ(c.status, 2);
  EXPECT_NE(c.err.find("--out"), std::string::npos);
}

TEST(HtmlCommands, UnreadableFile) {
  test::TempDir dir;
  auto c = Capture([&] {
    return RunHtmlLayoutCommand(Args({"--html-layout", dir.File("missing.html"), "--width", "100"}));
  }, dir.Path());
  EXPECT_EQ(c.status, 1);
  EXPECT_NE(c.err.find("No se puede leer"), std::string::npos);
}

}  // namespace
}  // namespace zodi

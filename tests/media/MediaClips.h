// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Short video and sound clips made for the tests with the ffmpeg program, in
// a temporary folder that lives as long as the test program. Each clip is
// made on first use; a clip ffmpeg cannot make fails the test that asks.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>

namespace zodi::test {

struct ClipRecipe {
  const char* file;  // name, with the extension the course would give it
  const char* args;  // ffmpeg arguments between the inputs and the output
  bool video;        // picture and sound (true) or sound only
};

// The formats course CDs carry.
inline const ClipRecipe kClipRecipes[] = {
    {"wmv2_wma.wmv", "-c:v wmv2 -c:a wmav2", true},
    {"wmv1_wma1.asf", "-c:v wmv1 -c:a wmav1", true},
    {"mjpeg.avi", "-c:v mjpeg -q:v 5 -c:a pcm_s16le", true},
    {"msmpeg4.avi", "-c:v msmpeg4 -c:a adpcm_ms", true},
    {"msvideo1.avi", "-c:v msvideo1 -an", true},
    {"cinepak.avi", "-c:v cinepak -an", true},
    {"mpeg1.mpg", "-c:v mpeg1video -c:a mp2 -f mpeg", true},
    {"mpeg2.mpg", "-c:v mpeg2video -c:a mp2 -f vob", true},
    {"h264_aac.mp4", "-c:v libx264 -pix_fmt yuv420p -c:a aac", true},
    {"mpeg4.mp4", "-c:v mpeg4 -an", true},
    {"pcm.wav", "-c:a pcm_s16le", false},
    {"adpcm_ms.wav", "-c:a adpcm_ms", false},
    {"adpcm_ima.wav", "-c:a adpcm_ima_wav", false},
    {"mp3.mp3", "-c:a libmp3lame", false},
    {"wma.wma", "-c:a wmav2", false},
};

class MediaClips {
 public:
  // The path of a clip from kClipRecipes, or of "big.avi" (640 x 480, 2 s),
  // made now if needed.
  static QString Path(const QString& file) {
    static MediaClips clips;
    return clips.Make(file);
  }

  // A copy of `file` cut to `bytes` bytes, as `name`.
  static QString Damaged(const QString& file, const QString& name, qsizetype bytes) {
    QByteArray data = Read(Path(file));
    return Write(name, data.left(bytes));
  }
  static QString Write(const QString& name, const QByteArray& data) {
    const QString path = Folder().filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(data);
    return path;
  }
  static QByteArray Read(const QString& path) {
    QFile in(path);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    return in.readAll();
  }
  static QDir Folder() {
    static QTemporaryDir dir;
    return QDir(dir.path());
  }

 private:
  QString Make(const QString& file) {
    const auto known = made_.find(file);
    if (known != made_.end()) return known->second;
    QString args = QStringLiteral("-c:v mjpeg -q:v 5 -an");
    bool video = true;
    QString size = QStringLiteral("320x240");
    QString seconds = QStringLiteral("1");
    if (file == QLatin1String("big.avi")) {
      size = QStringLiteral("640x480");
      seconds = QStringLiteral("2");
    } else {
      bool found = false;
      for (const ClipRecipe& r : kClipRecipes)
        if (file == QLatin1String(r.file)) {
          args = QString::fromLatin1(r.args);
          video = r.video;
          found = true;
        }
      EXPECT_TRUE(found) << file.toStdString();
    }
    const QString path = Folder().filePath(file);
    QStringList argv = {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                        QStringLiteral("-y")};
    if (video)
      argv << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
           << QStringLiteral("testsrc=size=%1:rate=25").arg(size);
    argv << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
         << QStringLiteral("sine=frequency=440:sample_rate=22050");
    argv << QStringLiteral("-t") << seconds;
    argv << args.split(QLatin1Char(' ')) << path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), argv);
    const bool ran = ffmpeg.waitForFinished(60000);
    EXPECT_TRUE(ran && ffmpeg.exitCode() == 0)
        << "ffmpeg could not make " << file.toStdString() << ": " << ffmpeg.readAllStandardError().toStdString();
    made_[file] = path;
    return path;
  }

  std::map<QString, QString> made_;
};

}  // namespace zodi::test

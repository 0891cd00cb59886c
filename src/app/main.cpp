// The player's entry: plays a course folder, or reads course data without a
// window for the inspection modes.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <iostream>

#include "app/ApplicationIdentity.h"
#include "app/CommandLine.h"
#include "app/IndexListing.h"
#include "app/MessageBoxes.h"
#include "app/Version.h"
#include "app/LoginWindow.h"
#include "app/CatalogueWindow.h"
#include "base/FormatFloat.h"
#include "base/Settings.h"
#include "lesson/LessonJson.h"
#include "minihtml/HtmlCommands.h"
#include "platform/Display.h"
#include "platform/Fonts.h"
#include "app/LessonOpening.h"
#include "lesson/LessonDocument.h"
#include "platform/MediaBackend.h"
#include "player/EventLog.h"
#include "player/LessonViewer.h"
#include "swf/ui/SwfCommands.h"
#include "swf/ui/SwfMovieFactory.h"

using namespace zodi;

namespace {

std::string DefaultCourseFolder(const char* argv0) {
  // The executable's own folder, as the course CD had it.
  QFileInfo self(QString::fromLocal8Bit(argv0));
  QString dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  if (!dir.isEmpty()) return QFileInfo(dir).absolutePath().toStdString();
  return self.absolutePath().toStdString();
}

int RunPlayer(int argc, char** argv, const CommandLine& cl) {
  SelectMediaBackend();  // read by Qt Multimedia when it starts
  QApplication app(argc, argv);
  SetApplicationIdentity();
  RegisterApplicationFonts();
  InstallSwfMovies();
  const std::string folder = cl.courseFolder.value_or(DefaultCourseFolder(argv[0]));
  SetArchivePassword(FindArchivePassword(cl.archivePassword, folder));
  if (cl.keepDisplay) KeepDisplay();
  InstallDisplayRestore();

  auto catalogue = std::make_unique<TfrmAulamar>(QString::fromStdString(folder));
  if (!catalogue->FormCreate()) return 1;  // no index: the message was shown
  // A refused login ends the program before the catalogue shows and before
  // the display is touched.
  if (CurrentCourse->LocalLogin || CurrentCourse->OnlineLogin)
    if (!ShowLoginWindow(*CurrentCourse)) return 0;
  const QSize screen = zodi::Display().CurrentSize();
  catalogue->SavedScreenWidth = screen.width();
  catalogue->SavedScreenHeight = screen.height();
  SetDisplayResolution(800, 600);
  catalogue->setGeometry(0, 0, 800, 600);
  catalogue->show();
  const int status = app.exec();
  catalogue.reset();
  CurrentCourse.reset();
  RestoreDisplay();
  return status;
}

// --play: one lesson archive in the player, without the catalogue and the
// login; the archive's folder is the course folder.
int RunPlayLesson(int argc, char** argv, const CommandLine& cl) {
  SelectMediaBackend();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("zodidavudozi"));
  RegisterApplicationFonts();
  InstallSwfMovies();
  const QString archive = QFileInfo(QString::fromStdString(cl.lessonArchive)).absoluteFilePath();
  SetArchivePassword(FindArchivePassword(cl.archivePassword, QFileInfo(archive).absolutePath().toStdString()));
  if (cl.keepDisplay) KeepDisplay();
  InstallDisplayRestore();
  designer::TLeccion lesson;
  try {
    lesson.LoadFromArchive(archive.toStdString(), [] { QCoreApplication::processEvents(); });
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromUtf8(e.what()));
    return 1;
  }
  if (cl.scene < 0 || cl.scene >= lesson.SceneCount()) {
    std::cerr << "La lección no tiene la escena " << cl.scene << " (tiene " << lesson.SceneCount()
              << ").\n\n" << UsageText();
    return 2;
  }
  TfrmLessonViewer::PlayLesson(lesson, cl.scene);
  RestoreDisplay();
  return 0;
}

int RunInspect(int argc, char** argv, const CommandLine& cl) {
  QCoreApplication app(argc, argv);
  const std::string folder = cl.courseFolder.value_or(DefaultCourseFolder(argv[0]));
  SetArchivePassword(FindArchivePassword(cl.archivePassword, folder));
  Json out;
  const int status = InspectCourse(folder, out);
  std::cout << out.Dump(2) << std::endl;
  return status;
}

int RunInspectLesson(int argc, char** argv, const CommandLine& cl) {
  QCoreApplication app(argc, argv);
  const QString archive = QFileInfo(QString::fromStdString(cl.lessonArchive)).absoluteFilePath();
  // The course folder of a lesson is the folder that holds its archive.
  SetArchivePassword(FindArchivePassword(cl.archivePassword, QFileInfo(archive).absolutePath().toStdString()));
  return PrintLessonInspection(cl.lessonArchive, std::cout);
}

}  // namespace

int main(int argc, char** argv) {
  LoadSystemFormatSettings();
  std::vector<std::string> args(argv + 1, argv + argc);
  const CommandLine cl = ParseCommandLine(args);
  if (!cl.error.empty()) {
    std::cerr << cl.error << "\n\n" << UsageText();
    return 2;
  }
  if (cl.eventsFile) EventLog::Open(QString::fromLocal8Bit(cl.eventsFile->c_str()));
  switch (cl.mode) {
    case CommandLine::Mode::PlayLesson:
      return RunPlayLesson(argc, argv, cl);
    case CommandLine::Mode::Help:
      std::cout << UsageText();
      return 0;
    case CommandLine::Mode::Version:
      std::cout << "zodidavudozi " << kViewerVersion << "\n";
      return 0;
    case CommandLine::Mode::Inspect:
      return RunInspect(argc, argv, cl);
    case CommandLine::Mode::InspectLesson:
      return RunInspectLesson(argc, argv, cl);
    case CommandLine::Mode::HtmlLayout:
    case CommandLine::Mode::RenderHtml:
    case CommandLine::Mode::InspectSwf:
    case CommandLine::Mode::RenderSwf:
    case CommandLine::Mode::RunSwf: {
      QStringList rest;
      for (const auto& a : cl.modeArguments) rest << QString::fromLocal8Bit(a.c_str());
      switch (cl.mode) {
        case CommandLine::Mode::HtmlLayout: return RunHtmlLayoutCommand(rest);
        case CommandLine::Mode::RenderHtml: return RunRenderHtmlCommand(rest);
        case CommandLine::Mode::InspectSwf: return RunInspectSwfCommand(rest);
        case CommandLine::Mode::RunSwf: return RunRunSwfCommand(rest);
        default: return RunRenderSwfCommand(rest);
      }
    }
    case CommandLine::Mode::Play:
      break;
  }
  return RunPlayer(argc, argv, cl);
}

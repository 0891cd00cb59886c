// SPDX-License-Identifier: GPL-3.0-or-later
// The player's entry: plays a course folder, or reads course data without a
// window for the inspection modes.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <cstdio>
#include <iostream>

#include "app/ApplicationIdentity.h"
#include "app/CommandLine.h"
#include "app/CourseFolderChoice.h"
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
#include "app/LearnerProgress.h"
#include "app/ProgressMarks.h"
#include "app/ProgressReportCommand.h"
#include "lesson/LessonDocument.h"
#include "platform/MediaBackend.h"
#include "platform/TempFolder.h"
#include "platform/WindowSession.h"
#include "player/EventLog.h"
#include "player/KeyboardRoute.h"
#include "player/LessonViewer.h"
#include "player/ScaledStage.h"
#include "swf/ui/SwfCommands.h"
#include "swf/ui/SwfMovieFactory.h"

using namespace zodi;

namespace {

constexpr int kEndedBySignal = 130;  // SIGINT, SIGTERM or SIGHUP ended the program

std::string DefaultCourseFolder(const char* argv0) {
  // The executable's own folder, as the course CD had it.
  QFileInfo self(QString::fromLocal8Bit(argv0));
  QString dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  if (!dir.isEmpty()) return QFileInfo(dir).absolutePath().toStdString();
  return self.absolutePath().toStdString();
}

// The display mode: --display, then --keep-display (centre), then the
// settings chain; an unknown value is reported and the default used.
void ApplyDisplayMode(const CommandLine& cl, const std::string& courseFolder) {
  std::optional<std::string> text = cl.displayMode;
  if (!text && cl.keepDisplay) text = "centre";
  if (!text) text = FindDisplayModeText(std::nullopt, courseFolder);
  std::string message;
  SetDisplayMode(DisplayModeFromText(text, &message));
  if (!message.empty()) std::cerr << message << "\n";
}

// Qt reads options of its own from the arguments it is given ("-display"
// names an X display there, as "--display" does): it gets only the
// program's name, the options being this program's.
int g_qtArgc = 1;

int RunPlayer(int argc, char** argv, const CommandLine& cl) {
  SelectMediaBackend();  // read by Qt Multimedia when it starts
  QApplication app(g_qtArgc, argv);
  SetApplicationIdentity();
  LoadQtTranslations();
  RegisterApplicationFonts();
  InstallScalableFaceStyle();  // also unscaled, at a device pixel ratio other than 1
  InstallSwfMovies();
  RemoveStaleTempFolders();  // media folders of earlier runs that were killed
  // From here on SIGINT, SIGTERM and SIGHUP end the program (status 130),
  // a modal box at start-up included: the box's loop ends and the start
  // goes no further.
  InstallDisplayRestore();
  std::optional<QString> argument;
  if (cl.courseFolder) argument = QString::fromLocal8Bit(cl.courseFolder->c_str());
  // Started from the menu, without a course beside the program: the user
  // picks one (cancelling ends the program).
  const std::optional<QString> chosen =
      ResolveCourseFolder(argument, QString::fromStdString(DefaultCourseFolder(argv[0])), DefaultFolderChooser);
  if (EndingSignal()) return kEndedBySignal;
  if (!chosen) return 0;
  const std::string folder = chosen->toLocal8Bit().toStdString();
  SetArchivePassword(FindArchivePassword(cl.archivePassword, folder));
  ApplyDisplayMode(cl, folder);
  SetKeyboardRouteEnabled(FindKeyboardRouteEnabled(cl.keyboard, folder));
  if (FindProgressEnabled(cl.noProgress, folder)) EnableProgress(DefaultProgressDatabasePath());

  auto catalogue = std::make_unique<TfrmAulamar>(QString::fromStdString(folder));
  if (!catalogue->FormCreate()) return EndingSignal() ? kEndedBySignal : 1;  // no index: the message was shown
  RememberCourseFolder(*chosen);
  // A refused login ends the program before the catalogue shows and before
  // the display is touched.
  if (CurrentCourse->LocalLogin || CurrentCourse->OnlineLogin)
    if (!ShowLoginWindow(*CurrentCourse)) return EndingSignal() ? kEndedBySignal : 0;
  SetProgressCourse(*CurrentCourse);
  SetProgressLearner(CurrentCourse->LocalLogin || CurrentCourse->OnlineLogin ? AcceptedLoginName().toStdString()
                                                                               : SystemLearnerName());
  ShowProgressMarks(*catalogue);
  const QSize screen = zodi::Display().CurrentSize();
  catalogue->SavedScreenWidth = screen.width();
  catalogue->SavedScreenHeight = screen.height();
  SetDisplayResolution(800, 600);
  catalogue->setGeometry(0, 0, 800, 600);
  // On a screen of another size the catalogue follows the display mode like
  // the lessons: at the largest size that fits, larger or smaller (Scale), or
  // at its own size on a larger screen (Centre, or Switch without that
  // mode), on black.
  std::unique_ptr<TScaledWindow> scaled;
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect full = s->geometry();
    const DisplayMode mode = CurrentDisplayMode();
    const bool switched = mode == DisplayMode::Switch && zodi::Display().CurrentSize() == catalogue->size();
    const bool larger = full.width() >= catalogue->width() && full.height() >= catalogue->height();
    if (!switched && (larger || mode == DisplayMode::Scale) && full.size() != catalogue->size()) {
      const double scale = mode == DisplayMode::Scale ? FitScale(catalogue->size(), full.size()) : 1.0;
      scaled = std::make_unique<TScaledWindow>(catalogue.get(), scale, full);
    }
  }
  if (EndingSignal()) return kEndedBySignal;  // a message at start-up was ended by a signal
  catalogue->show();
  const int status = app.exec();
  if (scaled) scaled->Stage()->Release();  // the catalogue is deleted here, not by the stage
  scaled.reset();
  catalogue.reset();
  CurrentCourse.reset();
  RestoreDisplay();
  return status;
}

// --play: one lesson archive in the player, without the catalogue and the
// login; the archive's folder is the course folder.
int RunPlayLesson(int argc, char** argv, const CommandLine& cl) {
  SelectMediaBackend();
  QApplication app(g_qtArgc, argv);
  SetApplicationIdentity();
  LoadQtTranslations();
  RegisterApplicationFonts();
  InstallScalableFaceStyle();  // also unscaled, at a device pixel ratio other than 1
  InstallSwfMovies();
  RemoveStaleTempFolders();
  const QString archive = QFileInfo(QString::fromStdString(cl.lessonArchive)).absoluteFilePath();
  SetArchivePassword(FindArchivePassword(cl.archivePassword, QFileInfo(archive).absolutePath().toStdString()));
  ApplyDisplayMode(cl, QFileInfo(archive).absolutePath().toStdString());
  SetKeyboardRouteEnabled(FindKeyboardRouteEnabled(cl.keyboard, QFileInfo(archive).absolutePath().toStdString()));
  InstallDisplayRestore();
  designer::TLeccion lesson;
  const bool loaded = LoadLessonForPlay(lesson, archive);
  if (EndingSignal()) return kEndedBySignal;  // a signal came while the lesson loaded
  if (!loaded) return 1;
  if (cl.scene < 0 || cl.scene >= lesson.SceneCount()) {
    std::cerr << "La lección no tiene la escena " << cl.scene << " (tiene " << lesson.SceneCount()
              << ").\n\n" << UsageText();
    return 2;
  }
  // Progress of a lesson played on its own: the course of the index beside
  // it (the folder when there is none or it cannot be read), the system user
  // as the learner.
  const std::string folder = QFileInfo(archive).absolutePath().toStdString();
  int start = cl.scene;
  if (FindProgressEnabled(cl.noProgress, folder)) {
    EnableProgress(DefaultProgressDatabasePath());
    std::string courseId, courseTitle;
    if (!ProgressCourseOf(folder, courseId, courseTitle)) courseTitle = folder;
    SetProgressCourse(courseId, courseTitle);
    SetProgressLearner(SystemLearnerName());
    if (cl.resume) start = RecordedStartScene(QFileInfo(archive).fileName(), lesson.SceneCount());
  }
  {
    LessonRecording recording(QFileInfo(archive).fileName(), lesson);
    TfrmLessonViewer::PlayLesson(lesson, start);
  }
  ShowPendingProgressMessages();
  RestoreDisplay();
  return EndingSignal() ? kEndedBySignal : 0;
}

int RunInspect(int argc, char** argv, const CommandLine& cl) {
  QCoreApplication app(argc, argv);
  const std::string folder =
      cl.courseFolder ? CourseFolderOfArgument(QString::fromLocal8Bit(cl.courseFolder->c_str())).toLocal8Bit().toStdString()
                      : DefaultCourseFolder(argv[0]);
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
  QuietDiagnostics();
  if (cl.mode == CommandLine::Mode::Play || cl.mode == CommandLine::Mode::PlayLesson) {
    // Without a display Qt would end the program with its own English text.
    const std::string problem = ChooseWindowPlatform();
    if (!problem.empty()) {
      std::cerr << problem << "\n";
      return 1;
    }
  }
  if (cl.eventsFile) EventLog::Open(QString::fromLocal8Bit(cl.eventsFile->c_str()));
  switch (cl.mode) {
    case CommandLine::Mode::PlayLesson:
      return RunPlayLesson(argc, argv, cl);
    case CommandLine::Mode::Help:
      std::cout << UsageText();
      return 0;
    case CommandLine::Mode::Version:
      std::cout << "zodidavudozi " << kViewerVersion << "\n" << kCopyrightLine << "\n" << kLicenceLine << "\n";
      return 0;
    case CommandLine::Mode::Inspect:
      return RunInspect(argc, argv, cl);
    case CommandLine::Mode::InspectLesson:
      return RunInspectLesson(argc, argv, cl);
    case CommandLine::Mode::Progress: {
      QCoreApplication app(argc, argv);
      const std::string folder = cl.courseFolder.value_or(DefaultCourseFolder(argv[0]));
      SetArchivePassword(FindArchivePassword(cl.archivePassword, folder));
      return RunProgressReport(folder, FindProgressEnabled(cl.noProgress, folder), cl.csv, std::cout, std::cerr);
    }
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

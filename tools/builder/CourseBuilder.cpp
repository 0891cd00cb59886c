// SPDX-License-Identifier: GPL-3.0-or-later
#include "CourseBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <map>

#include "LessonBuilder.h"
#include "base/Settings.h"
#include "course/CourseIndex.h"
#include "course/CourseIndexWriter.h"

namespace zodi::builder {

namespace {

constexpr const char* kAttachmentFolder = "Adjuntos";

// What the description asks to be written, gathered before anything is.
struct Plan {
  CourseIndexContent index;
  std::map<std::string, std::unique_ptr<designer::TLeccion>> lessons;  // archive name (UTF-8)
  std::map<std::string, QString> attachments;                         // name in Adjuntos -> source
  std::string password;
  bool passwordFile = false;
};

// The name part of a stored file name (after the last "/" or "\"): the file
// that the catalogue looks for. It must be a plain file name.
std::string StoredNamePart(const Node& where, const AnsiString& stored) {
  const std::size_t cut = stored.find_last_of("/\\");
  const AnsiString name = cut == AnsiString::npos ? stored : stored.substr(cut + 1);
  if (name.empty() || name == "." || name == "..")
    where.Fail("se esperaba un nombre de archivo");
  return Cp1252ToUtf8(name);
}

void AddAttachment(Plan& plan, const Node& where, const std::string& name, const QString& source) {
  const auto [it, added] = plan.attachments.emplace(name, source);
  if (!added && it->second != source)
    where.Fail("ya hay otro archivo adjunto con el nombre \"" + name + "\"");
}

std::uint8_t ReadKind(const Node& n) {
  if (n.IsNumber()) return n.AsByte();
  const QString k = n.AsQString();
  if (k == QLatin1String("Chapter")) return kKindChapter;
  if (k == QLatin1String("Lesson")) return kKindLesson;
  if (k == QLatin1String("Questionnaire")) return kKindQuestionnaire;
  if (k == QLatin1String("External")) return kKindExternal;
  n.Fail("se esperaba \"Chapter\", \"Lesson\", \"Questionnaire\", \"External\" o un número entre 0 y 255");
}

std::uint8_t ReadLinkKind(const Node& n) {
  if (n.IsNumber()) return n.AsByte();
  const QString k = n.AsQString();
  if (k == QLatin1String("Direct")) return kLinkDirect;
  if (k == QLatin1String("Material")) return kLinkMaterial;
  if (k == QLatin1String("Attachment")) return 2;
  n.Fail("se esperaba \"Direct\", \"Material\", \"Attachment\" o un número entre 0 y 255");
}

IndexTreeRecord BuildRecord(const Node& n, Plan& plan, int& lessonNumber) {
  n.RequireObject();
  IndexTreeRecord r;
  r.Kind = ReadKind(n.Require("Kind"));
  const AnsiString courseId = plan.index.CourseId;
  if (r.Kind == kKindChapter) {
    auto c = std::make_shared<TCapitulo>();
    c->Name = n.Text("Name", c->Name);
    c->CourseId = n.Text("CourseId", courseId);
    r.Record = c;
  } else if (r.Kind >= 10 && r.Kind <= 13) {
    auto l = std::make_shared<TLeccion>();
    ++lessonNumber;
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, "leccion%02d.zip", lessonNumber);
    l->Name = n.Text("Name", l->Name);
    l->FileName = n.Text("FileName", fallback);
    l->CourseId = courseId;
    if (n.Has("Lesson")) {
      Node lesson = n.Get("Lesson");
      if (lesson.IsString())
        lesson = LoadDescriptionFile(lesson.AsFilePath());
      const Node fileNode = n.Has("FileName") ? n.Get("FileName") : n;
      const std::string archive = StoredNamePart(fileNode, l->FileName);
      for (const char* reserved : {kCourseIndexFileName, kSettingsFileName, kAttachmentFolder})
        if (QString::fromStdString(archive).compare(QLatin1String(reserved), Qt::CaseInsensitive) == 0)
          fileNode.Fail(std::string("el nombre \"") + reserved + "\" está reservado en la carpeta del curso");
      if (plan.lessons.count(archive))
        fileNode.Fail("otra lección ya se escribe en el archivo \"" + archive + "\"");
      plan.lessons.emplace(archive, BuildLesson(lesson));
    }
    r.Record = l;
  } else if (r.Kind == kKindQuestionnaire) {
    auto q = std::make_shared<TCuestionario>();
    q->Name = n.Text("Name", q->Name);
    if (n.Has("Lines")) {
      const Node lines = n.Get("Lines");
      for (int i = 0; i < lines.Size(); ++i) q->Lines.push_back(lines.At(i).AsText());
    }
    q->Option = n.Byte("Option", 0);
    r.Record = q;
  } else if (r.Kind == kKindExternal) {
    auto e = std::make_shared<TRecursoExterno>();
    e->Name = n.Text("Name", e->Name);
    e->LinkKind = n.Has("LinkKind") ? ReadLinkKind(n.Get("LinkKind")) : 0;
    e->CourseId = courseId;
    if (n.Has("File")) {
      const Node file = n.Get("File");
      if (e->LinkKind == kLinkDirect) file.Fail("un enlace directo (LinkKind 1) no lleva archivo adjunto");
      const QString source = file.AsFilePath();
      e->Target = n.Text("Target", Utf8ToCp1252(QFileInfo(source).fileName().toStdString()));
      AddAttachment(plan, file, StoredNamePart(n.Has("Target") ? n.Get("Target") : file, e->Target), source);
    } else {
      e->Target = n.Require("Target").AsText();
    }
    r.Record = e;
  }
  if (n.Has("Children")) {
    const Node children = n.Get("Children");
    for (int i = 0; i < children.Size(); ++i) r.Children.push_back(BuildRecord(children.At(i), plan, lessonNumber));
  }
  n.CheckKeys();
  return r;
}

Plan ReadPlan(const Node& root, const BuildOptions& options) {
  root.RequireObject();
  Plan plan;
  const int version = root.Has("IndexVersion") ? static_cast<int>(root.Get("IndexVersion").AsInteger(0, 99)) : 12;
  char v[3];
  std::snprintf(v, sizeof v, "%02d", version);
  plan.index.VersionText = v;

  if (root.Has("ArchivePassword")) plan.password = root.Get("ArchivePassword").AsQString().toStdString();
  if (options.archivePassword) plan.password = *options.archivePassword;
  plan.passwordFile = root.Bool("PasswordFile", false);
  if (plan.passwordFile && plan.password.empty())
    root.Get("PasswordFile").Fail("no hay contraseña que guardar: falta ArchivePassword o --archive-password");
  for (unsigned char c : plan.password)
    if (c < 32 || c > 126)
      throw DescriptionError("la contraseña de los archivos solo puede tener caracteres ASCII imprimibles");

  const Node course = root.Require("Course");
  course.RequireObject();
  CourseIndexContent& ix = plan.index;
  ix.Title = course.Text("Title", ix.Title);
  ix.ExtraText = course.Text("ExtraText");
  ix.CourseId = course.Text("CourseId");
  ix.LocalLogin = course.Bool("LocalLogin", false);
  ix.OnlineLogin = course.Bool("OnlineLogin", false);
  ix.ServerUrl = course.Text("ServerUrl");
  if (course.Has("Users")) {
    const Node users = course.Get("Users");
    for (int i = 0; i < users.Size(); ++i) {
      const Node u = users.At(i);
      u.RequireObject();
      ix.Users.emplace_back(u.Require("UserName").AsText(), u.Text("Password"));
      u.CheckKeys();
    }
  }
  if (course.Has("LoginPicture")) ix.LoginJpeg = ReadPictureAsJpeg(course.Get("LoginPicture"));
  if (course.Has("BackgroundPicture")) ix.BackgroundJpeg = ReadPictureAsJpeg(course.Get("BackgroundPicture"));
  course.CheckKeys();

  int lessonNumber = 0;
  if (root.Has("Tree")) {
    const Node tree = root.Get("Tree");
    for (int i = 0; i < tree.Size(); ++i) ix.Records.push_back(BuildRecord(tree.At(i), plan, lessonNumber));
  }
  if (root.Has("Attachments")) {
    const Node list = root.Get("Attachments");
    for (int i = 0; i < list.Size(); ++i) {
      const Node file = list.At(i);
      const QString source = file.AsFilePath();
      AddAttachment(plan, file, QFileInfo(source).fileName().toStdString(), source);
    }
  }
  root.CheckKeys();
  return plan;
}

[[noreturn]] void WriteFailure(const std::string& what) { throw std::runtime_error(what); }

void WriteFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.flush())
    WriteFailure("no se puede escribir \"" + path.toStdString() + "\"");
}

void WritePlan(const Plan& plan, const QString& folder) {
  WriteCourseIndexFile(QDir(folder).filePath(QString::fromLatin1(kCourseIndexFileName)).toStdString(), plan.index,
                       plan.password);
  for (const auto& [name, lesson] : plan.lessons)
    lesson->SaveToArchive(QDir(folder).filePath(QString::fromStdString(name)).toStdString(), plan.password);
  const QDir attachments(QDir(folder).filePath(QString::fromLatin1(kAttachmentFolder)));
  if (!QDir().mkpath(attachments.path())) WriteFailure("no se puede crear \"" + attachments.path().toStdString() + "\"");
  for (const auto& [name, source] : plan.attachments)
    if (!QFile::copy(source, attachments.filePath(QString::fromStdString(name))))
      WriteFailure("no se puede copiar \"" + source.toStdString() + "\" a " + kAttachmentFolder);
  if (plan.passwordFile)
    WriteFile(QDir(folder).filePath(QString::fromLatin1(kSettingsFileName)),
              QByteArray("[Settings]\nArchivePassword=") + QByteArray::fromStdString(plan.password) + "\n");
}

}  // namespace

void BuildCourse(const std::string& descriptionPath, const std::string& outputDir, const BuildOptions& options) {
  ClearFilesRead();
  const Plan plan = ReadPlan(LoadDescriptionFile(QString::fromStdString(descriptionPath)), options);

  const QFileInfo out(QDir::cleanPath(QDir::current().absoluteFilePath(QString::fromStdString(outputDir))));
  const QString target = out.absoluteFilePath();
  if (out.exists()) {
    if (!out.isDir()) WriteFailure("\"" + target.toStdString() + "\" existe y no es una carpeta");
    const QDir existing(target);
    if (!existing.isEmpty() && !existing.exists(QString::fromLatin1(kCourseIndexFileName)))
      WriteFailure("la carpeta \"" + target.toStdString() + "\" ya existe y no es un curso; no se reemplaza");
  }
  // Never replace a folder that holds the description or its files.
  for (const QString& file : FilesRead()) {
    const QString canonical = QFileInfo(file).canonicalFilePath();
    const QString folder = out.exists() ? out.canonicalFilePath() : target;
    if (canonical.startsWith(folder + QLatin1Char('/')))
      WriteFailure("la carpeta de salida \"" + target.toStdString() + "\" contiene archivos de la descripción (\"" +
                   file.toStdString() + "\"); elija otra");
  }
  const QDir parent = out.absoluteDir();
  if (!QDir().mkpath(parent.path())) WriteFailure("no se puede crear \"" + parent.path().toStdString() + "\"");

  // Written beside the target, renamed into place when complete.
  QTemporaryDir work(parent.filePath(QStringLiteral(".") + out.fileName() + QStringLiteral("-XXXXXX")));
  if (!work.isValid()) WriteFailure("no se puede crear una carpeta temporal en \"" + parent.path().toStdString() + "\"");
  try {
    WritePlan(plan, work.path());
  } catch (const std::runtime_error&) {
    throw;
  } catch (const std::exception& e) {
    WriteFailure(e.what());
  }
  if (!QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther))
    WriteFailure("no se pueden dar permisos a \"" + work.path().toStdString() + "\"");

  QString old;
  if (out.exists()) {
    old = parent.filePath(QStringLiteral(".") + out.fileName() + QStringLiteral("-old-") +
                          QUuid::createUuid().toString(QUuid::Id128));
    if (!QDir().rename(target, old)) WriteFailure("no se puede apartar la carpeta anterior \"" + target.toStdString() + "\"");
  }
  if (!QDir().rename(work.path(), target)) {
    if (!old.isEmpty()) QDir().rename(old, target);
    WriteFailure("no se puede renombrar la carpeta temporal a \"" + target.toStdString() + "\"");
  }
  work.setAutoRemove(false);
  if (!old.isEmpty()) QDir(old).removeRecursively();
}

}  // namespace zodi::builder

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/IndexListing.h"

#include <QDir>
#include <QFileInfo>

#include "platform/CourseFiles.h"
#include "platform/FileTypes.h"
#include "app/CatalogueWindow.h"
#include "qtglue/QtAnsi.h"
#include "base/Settings.h"
#include "course/CatalogueTree.h"
#include "course/CourseIndex.h"

namespace zodi {

namespace {

Json Picture(const Bitmap& b) {
  if (b.Empty()) return nullptr;
  Json o = Json::MakeObject();
  o.Set("Width", b.Width());
  o.Set("Height", b.Height());
  return o;
}

Json Texts(const std::vector<AnsiString>& list) {
  Json a = Json::MakeArray();
  for (const auto& s : list) a.Push(Json::Ansi(s));
  return a;
}

Json NodeData(const TCourseRecord* r) {
  Json d = Json::MakeObject();
  if (auto* c = dynamic_cast<const TCapitulo*>(r)) {
    d.Set("Name", Json::Ansi(c->Name));
    d.Set("CourseId", Json::Ansi(c->CourseId));
  } else if (auto* l = dynamic_cast<const TLeccion*>(r)) {
    d.Set("Name", Json::Ansi(l->Name));
    d.Set("FileName", Json::Ansi(l->FileName));
    d.Set("CourseId", Json::Ansi(l->CourseId));
  } else if (auto* q = dynamic_cast<const TCuestionario*>(r)) {
    d.Set("Name", Json::Ansi(q->Name));
    d.Set("Lines", Texts(q->Lines));
    d.Set("Option", q->Option);
  } else if (auto* e = dynamic_cast<const TRecursoExterno*>(r)) {
    d.Set("Name", Json::Ansi(e->Name));
    d.Set("Target", Json::Ansi(e->Target));
    d.Set("LinkKind", e->LinkKind);
    d.Set("CourseId", Json::Ansi(e->CourseId));
  } else if (auto* m = dynamic_cast<const TMateriales*>(r)) {
    d.Set("Files", Texts(m->Files));
    d.Set("CourseId", Json::Ansi(m->CourseId));
  }
  return d;
}

Json Nodes(const std::vector<std::unique_ptr<CatalogueNode>>& nodes, int depth) {
  Json a = Json::MakeArray();
  for (const auto& n : nodes) {
    Json o = Json::MakeObject();
    o.Set("Icon", n->Icon);
    o.Set("Text", Json::Ansi(n->Text));
    o.Set("Data", NodeData(n->Data.get()));
    o.Set("Children", Nodes(n->Children, depth + 1));
    a.Push(std::move(o));
  }
  return a;
}

Json CourseJson(const TCurso& c) {
  Json o = Json::MakeObject();
  o.Set("Title", Json::Ansi(c.Title));
  o.Set("ExtraText", Json::Ansi(c.ExtraText));
  o.Set("CourseId", Json::Ansi(c.CourseId));
  o.Set("LocalLogin", c.LocalLogin);
  o.Set("OnlineLogin", c.OnlineLogin);
  o.Set("ServerUrl", Json::Ansi(c.ServerUrl));
  Json users = Json::MakeArray();
  for (const auto& u : c.Users) {  // passwords are never printed
    Json uo = Json::MakeObject();
    uo.Set("UserName", Json::Ansi(u->UserName));
    users.Push(std::move(uo));
  }
  o.Set("Users", std::move(users));
  o.Set("LoginPicture", Picture(c.LoginPicture));
  o.Set("BackgroundPicture", Picture(c.BackgroundPicture));
  return o;
}

}  // namespace

int InspectCourse(const std::string& courseFolder, Json& out) {
  out = Json::MakeObject();
  TCurso course;
  CatalogueTree tree(course, [](const AnsiString& ext) { return TShellExt::IsRegistered(AnsiToQ(ext)); });
  int version = 0;
  std::optional<std::string> error;
  bool headerRead = false;
  const QString indexPath =
      CourseFilePath(QString::fromStdString(courseFolder), QString::fromLatin1(kCourseIndexFileName));
  if (!QFileInfo(indexPath).isFile()) {
    error = kMissingIndexMessage;
  } else {
    try {
      headerRead = ReadCourseIndex(indexPath.toStdString(), course, tree.Builder(), ArchivePassword(), &version);
      if (!headerRead) error = kInvalidIndexMessage;
    } catch (const std::exception& e) {
      error = e.what();
      headerRead = version != 0;
    }
  }
  out.Set("IndexVersion", headerRead ? Json(version) : Json(nullptr));
  out.Set("Course", CourseJson(course));
  out.Set("Tree", Nodes(tree.TopLevel(), 0));
  if (error) out.Set("Error", *error);
  return error ? 1 : 0;
}

}  // namespace zodi

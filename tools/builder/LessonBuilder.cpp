// SPDX-License-Identifier: GPL-3.0-or-later
#include "LessonBuilder.h"

#include <QFileInfo>
#include <map>

#include "base/Bmp.h"
#include "base/Gif.h"
#include "base/Jpeg.h"
#include "base/LessonStream.h"
#include "base/NewKey.h"
#include "interactivity/Interactivity.h"
#include "screen/ScreenStream.h"
#include "swf/file/SwfFile.h"

namespace zodi::builder {

using namespace designer;

// Recognizes the format from the first bytes and not from the file extension. The sizes are tested
// before the bytes are looked at, so an empty or very short file ends in the failure below.
TGraphicKind PictureKindOf(const Node& where, const Bytes& b) {
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return TGraphicKind::Jpeg;
  if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return TGraphicKind::Bmp;
  if (IsGif(b.data(), b.size())) return TGraphicKind::Gif;
  where.Fail("se esperaba un archivo de imagen JPEG, BMP o GIF");
}

namespace {

// Turns a decoder's exception into a DescriptionError that carries the path of the field, so a
// damaged picture is reported like any other wrong value. Fail is called from the handler, outside
// the try block, so its exception goes on to the caller.
Bitmap Decode(const Node& where, TGraphicKind kind, const Bytes& bytes) {
  try {
    switch (kind) {
      case TGraphicKind::Jpeg: return DecodeJpeg(bytes);
      case TGraphicKind::Bmp: return DecodeBmp(bytes);
      case TGraphicKind::Gif: return DecodeGif(bytes);
      // PictureKindOf never returns None, so for its results the empty bitmap at the end is not
      // reached.
      case TGraphicKind::None: break;
    }
  } catch (const std::exception& e) {
    where.Fail(std::string("la imagen no se puede leer: ") + e.what());
  }
  return {};
}

// Stores the file's own bytes, not a re-encoded picture. The decoded bitmap is thrown away, and
// decoding has to come first because the bytes are moved into the picture afterwards.
void ReadPictureInto(const Node& file, TPicture& picture) {
  Bytes bytes = file.AsFileBytes();
  const TGraphicKind kind = PictureKindOf(file, bytes);
  Decode(file, kind, bytes);  // reports a damaged file with the field's name
  picture.LoadFromBytes(kind, std::move(bytes));
}

AnsiString BaseName(const Node& file) {
  const std::string name = QFileInfo(file.AsFilePath()).fileName().toStdString();
  AnsiString ansi = Utf8ToCp1252(name);
  // Converts the name back and compares, since a character that the code page lacks cannot return
  // unchanged. "año.png" passes, a name in Chinese characters is refused.
  if (Cp1252ToUtf8(ansi) != name) file.Fail("el nombre del archivo no cabe en la página de códigos 1252");
  return ansi;
}

// --- resources -------------------------------------------------------------

void ReadVisual(const Node& n, TRecursoVisual& r, std::int32_t width, std::int32_t height) {
  // The caller passes the size it measured in the media, or 0 x 0 where it measured none; the
  // description's own NativeWidth and NativeHeight take precedence.
  r.NativeWidth = n.Int32("NativeWidth", width);
  r.NativeHeight = n.Int32("NativeHeight", height);
  r.VisualAux1 = n.Int32("VisualAux1", r.VisualAux1);
  r.VisualAux2 = n.Int32("VisualAux2", r.VisualAux2);
  r.VisualFlag1 = n.Byte("VisualFlag1", r.VisualFlag1);
  r.VisualFlag2 = n.Byte("VisualFlag2", r.VisualFlag2);
}

// The size a movie's header announces (twips to pixels), 0 x 0 when the
// file is no movie.
void SwfSize(const Bytes& b, std::int32_t& w, std::int32_t& h) {
  w = h = 0;
  // A file that cannot be opened as a movie is no error at this point: the exception is absorbed
  // and the size stays 0 x 0. A frame 11000 twips wide gives 550 pixels, at 20 twips to the pixel.
  try {
    const swf::SwfHeader header = swf::OpenSwf(b).header;
    w = static_cast<std::int32_t>(header.frame.Width() / swf::kTwipsPerPixel);
    h = static_cast<std::int32_t>(header.frame.Height() / swf::kTwipsPerPixel);
  } catch (const Exception&) {
  }
}

// --- one reader per kind; the object comes with its defaults ---------------

void BuildImage(const Node& n, TRecursoImagen& img) {
  const Node file = n.Require("File");
  // The picture is loaded before ReadVisual is called, because its width and height are the
  // defaults for the native size.
  ReadPictureInto(file, img.Picture);
  img.FileName = n.Text("FileName", BaseName(file));
  ReadVisual(n, img, img.Picture.Width(), img.Picture.Height());
}

// The media file and the fields after it, which videos, movies and sounds
// share.
template <class Media>
void ReadMedia(const Node& n, Media& m) {
  const Node file = n.Require("File");
  // The bytes are stored as they are, without a look at their format; BuildFlash reads them again
  // afterwards to find the movie's size.
  m.Data = file.AsFileBytes();
  m.FileName = n.Text("FileName", BaseName(file));
  m.MediaFlag = n.Byte("MediaFlag", m.MediaFlag);
  m.Duration = n.Time("Duration", m.Duration);
}

void BuildVideo(const Node& n, TRecursoVideo& v) {
  ReadMedia(n, v);
  // The size of a video is not read from its data, so without NativeWidth and NativeHeight it is
  // stored as 0 x 0.
  ReadVisual(n, v, 0, 0);
}

void BuildFlash(const Node& n, TRecursoFlash& f) {
  ReadMedia(n, f);
  std::int32_t w = 0, h = 0;
  // Needs the data that ReadMedia has just stored, so the two calls cannot change places.
  SwfSize(f.Data, w, h);
  ReadVisual(n, f, w, h);
}

void BuildSound(const Node& n, TRecursoSonido& s) { ReadMedia(n, s); }

void BuildText(const Node& n, TRecursoVisualTexto& t) {
  t.Text = n.Text("Text");
  t.BlendColor = n.Color("BlendColor", t.BlendColor);
  t.BlendPercent = n.Int32("BlendPercent", t.BlendPercent);
  t.BorderColor = n.Color("BorderColor", t.BorderColor);
  t.BorderWidth = n.Byte("BorderWidth", t.BorderWidth);
  ReadVisual(n, t, 0, 0);
}

// Takes a screen either described in place or from a finished file, and gets its size on the way:
// from BuildScreenStream in the first case, from the file's header in the second.
void BuildScreen(const Node& n, TRecursoPantalla& p) {
  int w = 0, h = 0;
  if (n.Has("Screen") && n.Has("File"))
    n.Get("File").Fail("un recurso de pantalla lleva \"Screen\" o \"File\", no los dos");
  if (n.Has("Screen")) {
    p.Data = BuildScreenStream(n.Get("Screen"), &w, &h);
  } else {
    p.Data = n.Require("File").AsFileBytes();
    MemoryStream s(p.Data);
    // The width and height are read from offset 5, so the length is tested first. A file that is
    // too short or does not start with "SCR" keeps 0 x 0, and the trial load below decides whether
    // it is accepted.
    if (s.Size() >= 13 && std::string(reinterpret_cast<const char*>(p.Data.data()), 3) == "SCR") {
      s.Seek(5);
      w = ReadInteger(s);
      h = ReadInteger(s);
    }
  }
  {
    // The screen must read back whole, or the learner would get the
    // screen's format message instead of the screen.
    TInteractiveScreen check;
    MemoryStream data(p.Data);
    const std::string problem = check.LoadFromStream(data);
    // An empty text means that the screen loaded. The complaint goes to the field the screen came
    // from, Screen or File.
    if (!problem.empty())
      (n.Has("Screen") ? n.Get("Screen") : n.Get("File")).Fail("la pantalla no se puede leer: " + problem);
  }
  ReadVisual(n, p, w, h);
}

void BuildHintBox(const Node& n, TRecursoCuadroHint& hint) {
  hint.HintText = n.Text("HintText");
  hint.LineColor = n.Color("LineColor", hint.LineColor);
  ReadVisual(n, hint, 0, 0);
}

// The two text types share one reader. A type code without a case would leave the object with its
// defaults, and BuildLesson would then refuse its own keys as unknown.
void BuildKind(const Node& n, TRecurso& r) {
  switch (r.TypeCode()) {
    case rtImagen: return BuildAs(BuildImage, n, r);
    case rtVideo: return BuildAs(BuildVideo, n, r);
    case rtFlash: return BuildAs(BuildFlash, n, r);
    case rtSonido: return BuildAs(BuildSound, n, r);
    case rtTextoSonido:
    case rtTextoLibre: return BuildAs(BuildText, n, r);
    case rtPantalla: return BuildAs(BuildScreen, n, r);
    case rtCuadroHint: return BuildAs(BuildHintBox, n, r);
  }
}

// Builds one resource without its Id and without checking for unknown keys. BuildLesson does both
// later, because an Id may depend on the other resources of the list.
std::unique_ptr<TRecurso> BuildResource(const Node& n) {
  n.RequireObject();
  // The classes are those of the type codes that CreateResource makes.
  std::unique_ptr<TRecurso> r = CreateNamed(n.Require("Class"), rtImagen, CreateResource, "clase de recurso");
  r->Name = n.Text("Name");
  if (n.Has("Key")) r->Key = n.Get("Key").AsText();
  r->AuxInt1 = n.Int32("AuxInt1", r->AuxInt1);
  r->AuxInt2 = n.Int32("AuxInt2", r->AuxInt2);
  BuildKind(n, *r);
  // Raw media data for any kind (texts and hint boxes carry it unused).
  if (n.Has("DataFile")) r->Data = n.Get("DataFile").AsFileBytes();
  return r;
}

// --- scenes ----------------------------------------------------------------

struct ResourceTable {
  // The pointers are not owned: the resources belong to the lesson, so the table must not outlive
  // it. Moving a unique_ptr into the lesson does not change the object's address.
  std::vector<TRecurso*> list;
  // Resolves a reference by Id when it is a number and by name otherwise. It never returns null: a
  // reference without a match fails on the node that holds it.
  TRecurso* Find(const Node& ref) const {
    if (ref.IsNumber()) {
      const std::int32_t id = ref.AsInt32();
      for (TRecurso* r : list)
        if (r->Id == id) return r;
      ref.Fail("no hay ningún recurso con Id " + std::to_string(id));
    }
    const AnsiString name = ref.AsText();
    TRecurso* found = nullptr;
    for (TRecurso* r : list) {
      if (r->Name != name) continue;
      // The search goes on after the first match in order to notice a second one. With two
      // resources called "Fondo" the name alone is ambiguous, and the description has to use the
      // Id.
      if (found) ref.Fail("hay varios recursos con el nombre \"" + Cp1252ToUtf8(name) + "\"; use su Id");
      found = r;
    }
    if (!found) ref.Fail("no hay ningún recurso con el nombre \"" + Cp1252ToUtf8(name) + "\"");
    return found;
  }
};

void BuildPlacement(const Node& n, const ResourceTable& resources, TRecursoEscena& p) {
  n.RequireObject();
  TRecurso* r = n.Has("Resource") ? resources.Find(n.Get("Resource")) : nullptr;
  std::int32_t w = 0, h = 0;
  // The cast gives null both for a placement without a resource and for a resource that is not
  // visual, such as a sound; the default size is then 0 x 0.
  if (auto* v = dynamic_cast<TRecursoVisual*>(r)) {
    w = v->NativeWidth;
    h = v->NativeHeight;
  }
  p.Left = n.Int32("Left", p.Left);
  p.Top = n.Int32("Top", p.Top);
  p.Width = n.Int32("Width", w);
  p.Height = n.Int32("Height", h);
  p.Visible = n.Flag("Visible", 1);  // a placement is shown unless told otherwise
  p.AuxInt = n.Int32("AuxInt", p.AuxInt);
  p.AuxFlag = n.Byte("AuxFlag", p.AuxFlag);
  if (r) {
    // The type, key and Id are copies of the resource's values, so the Id must have been assigned
    // before any scene is built.
    p.Resource = r;
    p.ResourceType = static_cast<std::uint8_t>(r->TypeCode());
    p.ResourceKey = r->Key;
    p.ResourceId = r->Id;
  } else {
    // ResourceType is asked for just when there is no resource, so giving it together with
    // Resource fails in CheckKeys as an unknown key.
    p.ResourceType = n.Byte("ResourceType", p.ResourceType);
  }
  n.CheckKeys();
}

// Some writers store every field whatever the lesson version (the designer
// only ever wrote the newest one), so a scene written at an older version can
// come out in a form that its reader takes differently. Such a scene is
// refused rather than written.
void CheckSceneReadsBack(const Node& n, const TEscena& scene, int version) {
  // Stays false if writing or reading throws, so an exception counts as a failed check.
  bool same = false;
  try {
    LessonVersionScope scope(version);
    MemoryStream first;
    scene.SaveToStream(first);
    MemoryStream reread(first.Data());
    TEscena copy(nullptr);
    copy.LoadFromStream(reread);
    MemoryStream second;
    copy.SaveToStream(second);
    // Both tests are needed: bytes left over mean that the reader took less than was written, and
    // a different second copy means that some value was read in another way.
    same = reread.Remaining() == 0 && second.Data() == first.Data();
  } catch (const std::exception&) {
  }
  // Fail stands outside the try block because its DescriptionError is a std::exception too and
  // would be swallowed by the handler above.
  if (!same)
    n.Fail("con la versión " + std::to_string(version) +
           " del flujo de la lección esta escena no se vuelve a leer tal como se escribe (su interactividad guarda "
           "campos que esa versión no lee); use la versión 27");
}

void BuildScene(const Node& n, const ResourceTable& resources, TEscena& scene) {
  n.RequireObject();
  scene.Name = n.Text("Name");
  scene.ReturnPoint = n.Flag("ReturnPoint", scene.ReturnPoint);
  scene.WaitForNext = n.Flag("WaitForNext", scene.WaitForNext);
  scene.AuxValue1 = n.Double("AuxValue1", scene.AuxValue1);
  scene.AuxValue2 = n.Double("AuxValue2", scene.AuxValue2);
  scene.ErrorLimit = n.Int32("ErrorLimit", scene.ErrorLimit);
  // null: no time limit (the scene waits for the learner as long as it takes).
  scene.TimeLimit = n.HasNull("TimeLimit") ? 0.0 : n.Time("TimeLimit", scene.TimeLimit);
  scene.MessageCorner = n.Byte("MessageCorner", scene.MessageCorner);
  scene.InteractivityOrder = n.Int32("InteractivityOrder", scene.InteractivityOrder);
  if (n.Has("Placements")) {
    const Node list = n.Get("Placements");
    // Placements keep the order of the description. Their resources are looked up in the table,
    // which BuildLesson has filled completely by then.
    for (int i = 0; i < list.Size(); ++i) BuildPlacement(list.At(i), resources, scene.AddPlacement());
  }
  if (n.Has("Interactivity")) scene.Interactivity = BuildInteractivity(n.Get("Interactivity"));
  n.CheckKeys();
}

}  // namespace

Bitmap ReadPicture(const Node& file) {
  const Bytes bytes = file.AsFileBytes();
  return Decode(file, PictureKindOf(file, bytes), bytes);
}

Bytes ReadPictureAsJpeg(const Node& file) {
  Bytes bytes = file.AsFileBytes();
  const TGraphicKind kind = PictureKindOf(file, bytes);
  const Bitmap image = Decode(file, kind, bytes);
  // A JPEG is returned byte for byte, which spares it a second lossy compression. It has still
  // been decoded above, so that a damaged file is reported.
  if (kind == TGraphicKind::Jpeg) return bytes;
  return EncodeJpeg(image, JpegQuality);
}

std::unique_ptr<TLeccion> BuildLesson(const Node& n) {
  n.RequireObject();
  auto lesson = std::make_unique<TLeccion>();
  // The version is settled first because CheckSceneReadsBack tests every scene against it; a
  // number above kLessonStreamVersion is refused.
  lesson->Version = static_cast<int>(n.Has("Version") ? n.Get("Version").AsInteger(0, kLessonStreamVersion)
                                                      : kLessonStreamVersion);
  if (n.Has("LessonKey")) lesson->LessonKey = n.Get("LessonKey").AsText();
  lesson->Title = n.Text("Title");
  lesson->ScreenMode = n.Byte("ScreenMode", lesson->ScreenMode);
  if (n.Has("Logo")) {
    lesson->Logo = std::make_unique<TPicture>();
    // The logo is stored as JPEG whatever its source, so the kind is fixed here and BMP or GIF
    // files are converted on the way.
    lesson->Logo->LoadFromBytes(TGraphicKind::Jpeg, ReadPictureAsJpeg(n.Get("Logo")));
  }

  // Resources: ids given or handed out from 1 on, skipping the given ones.
  ResourceTable table;
  if (n.Has("Resources")) {
    const Node list = n.Get("Resources");
    // Two passes are needed: automatic ids can be handed out once all the given ones are known.
    // With three resources of which just the second has an Id, 2, the others get 1 and 3.
    std::vector<std::pair<std::unique_ptr<TRecurso>, Node>> built;
    // Maps each Id in use to the path of its resource, so that the message about a duplicate can
    // name the first holder.
    std::map<std::int32_t, std::string> ids;
    for (int i = 0; i < list.Size(); ++i) {
      const Node item = list.At(i);
      auto r = BuildResource(item);
      if (item.Has("Id")) {
        const Node idNode = item.Get("Id");
        // The lowest Id accepted is 1, because 0 marks a resource that has none yet in the second
        // pass.
        r->Id = static_cast<std::int32_t>(idNode.AsInteger(1, INT32_MAX));
        if (!ids.emplace(r->Id, item.Path()).second)
          idNode.Fail("el Id " + std::to_string(r->Id) + " ya lo tiene " + ids[r->Id]);
      }
      // The copied node shares its record of read keys with the original, so the CheckKeys call in
      // the second pass knows what BuildResource asked for.
      built.emplace_back(std::move(r), item);
    }
    std::int32_t next = 1;
    for (auto& [r, item] : built) {
      if (r->Id == 0) {
        while (ids.count(next)) ++next;
        r->Id = next;
        ids.emplace(next, item.Path());
      }
      item.CheckKeys();
      // The plain pointer has to be taken before the next line moves the ownership to the lesson
      // and leaves the unique_ptr empty.
      table.list.push_back(r.get());
      lesson->AddResource(std::move(r));
    }
  }

  if (n.Has("Scenes")) {
    const Node list = n.Get("Scenes");
    for (int i = 0; i < list.Size(); ++i) {
      TEscena& scene = lesson->AddScene();
      // Scenes come after the resources because their placements refer to them. Each scene is
      // checked right after it is built, so the message carries the path of that scene.
      BuildScene(list.At(i), table, scene);
      CheckSceneReadsBack(list.At(i), scene, lesson->Version);
    }
  }

  if (n.Has("Glossary")) {
    const Node list = n.Get("Glossary");
    for (int i = 0; i < list.Size(); ++i) {
      const Node e = list.At(i);
      e.RequireObject();
      lesson->Glossary.Add(e.Require("Id").AsInt32(), e.Require("Term").AsText(), e.Text("Definition"));
      e.CheckKeys();
    }
  }
  if (n.Has("Images")) {
    const Node list = n.Get("Images");
    for (int i = 0; i < list.Size(); ++i) {
      const Node e = list.At(i);
      e.RequireObject();
      // The position in the list picks the entry to fill, counted from 0; the Id from the
      // description is a separate value stored in it.
      TLessonImagesItem* item = lesson->Images.GetItem(i);
      item->Id = e.Require("Id").AsInt32();
      ReadPictureInto(e.Require("File"), item->Picture);
      e.CheckKeys();
    }
  }
  // Comes last, when every section has been asked for, so a misspelt section name is reported and
  // not silently left out.
  n.CheckKeys();
  return lesson;
}

}  // namespace zodi::builder

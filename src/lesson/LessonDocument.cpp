// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/LessonDocument.h"

#include <cstdio>
#include <set>

#include "base/Jpeg.h"
#include "base/LessonStream.h"
#include "base/NewKey.h"
#include "base/ZipArchive.h"
#include "base/Settings.h"
#include "interactivity/Interactivity.h"

namespace zodi::designer {

namespace {

// Smallest scene record: name length, two flags, two doubles, error limit,
// time limit, placement count and kind byte.
constexpr std::size_t kMinSceneRecord = 4 + 1 + 1 + 8 + 8 + 4 + 8 + 4 + 1;

// Text of `length` bytes whose length field has no upper bound; checked
// against what is left before anything is allocated.
AnsiString ReadUnboundedText(MemoryStream& s, std::int32_t length) {
  if (length <= 0) return {};
  s.Require(static_cast<std::size_t>(length));
  AnsiString text(static_cast<std::size_t>(length), '\0');
  s.Read(text.data(), text.size());
  return text;
}

// The two version characters as the Pascal number conversion takes them:
// blanks, a sign, a '$' for hexadecimal, then digits.
int ParseVersion(char a, char b) {
  const char t[2] = {a, b};
  int i = 0;
  while (i < 2 && t[i] == ' ') ++i;
  bool negative = false;
  if (i < 2 && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  int base = 10;
  if (i < 2 && t[i] == '$') base = 16, ++i;
  bool any = false;
  int value = 0;
  for (; i < 2; ++i) {
    const char c = t[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else { any = false; break; }
    value = value * base + d;
    any = true;
  }
  if (!any) {
    throw EStreamError("'" + Cp1252ToUtf8(std::string(t, 2)) + "' no es un valor entero válido.");
  }
  return negative ? -value : value;
}

}  // namespace

std::string ResourceEntryName(std::int32_t id) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%08d.LRES", static_cast<int>(id));
  return buf;
}

// ----------------------------------------------------------- TRecursoEscena

void TRecursoEscena::LoadFromStream(MemoryStream& s) {
  Left = ReadInteger(s);
  Top = ReadInteger(s);
  Width = ReadInteger(s);
  Height = ReadInteger(s);
  Visible = ReadByte(s);
  AuxInt = ReadInteger(s);
  AuxFlag = ReadByte(s);
  ResourceType = ReadByte(s);
  const std::int32_t keyLength = ReadInteger(s);
  storedWithoutResource_ = keyLength == -1;
  if (storedWithoutResource_) {
    ResourceKey.clear();
    ResourceId = 0;
    return;
  }
  ResourceKey = ReadUnboundedText(s, keyLength);
  ResourceId = ReadInteger(s);
}

void TRecursoEscena::SaveToStream(MemoryStream& s) const {
  WriteInteger(s, Left);
  WriteInteger(s, Top);
  WriteInteger(s, Width);
  WriteInteger(s, Height);
  WriteByte(s, Visible);
  WriteInteger(s, AuxInt);
  WriteByte(s, AuxFlag);
  WriteByte(s, ResourceType);
  if (ResourceKey.empty() && ResourceId == 0 && storedWithoutResource_) {
    WriteInteger(s, -1);
    return;
  }
  WriteString(s, ResourceKey);
  WriteInteger(s, ResourceId);
}

void TRecursoEscena::Assign(const TRecursoEscena& source) {
  if (&source == this) return;
  Left = source.Left;
  Top = source.Top;
  Width = source.Width;
  Height = source.Height;
  Visible = source.Visible;
  AuxInt = source.AuxInt;
  AuxFlag = source.AuxFlag;
  Resource = source.Resource;
  ResourceType = source.ResourceType;
  ResourceKey = source.ResourceKey;
  ResourceId = source.ResourceId;
  storedWithoutResource_ = source.storedWithoutResource_;
}

Json TRecursoEscena::ToJson(const TLeccion* lesson) const {
  Json j = Json::MakeObject();
  j.Set("Left", Json(Left));
  j.Set("Top", Json(Top));
  j.Set("Width", Json(Width));
  j.Set("Height", Json(Height));
  j.Set("Visible", Json(Visible));
  j.Set("AuxInt", Json(AuxInt));
  j.Set("AuxFlag", Json(AuxFlag));
  j.Set("ResourceType", Json(ResourceType));
  j.Set("ResourceKey", Json::Ansi(ResourceKey));
  j.Set("ResourceId", Json(ResourceId));
  const int index = lesson && Resource ? lesson->IndexOfResource(Resource) : -1;
  j.Set("Resource", index >= 0 ? Json(index) : Json());
  return j;
}

// ------------------------------------------------------------------ TEscena

TEscena::TEscena(TLeccion* lesson) : Lesson(lesson) {}
TEscena::~TEscena() = default;

void TEscena::Clear() {
  ReturnPoint = 1;
  WaitForNext = 1;
  Name.clear();
  AuxValue1 = 0;
  AuxValue2 = 0;
  Placements.clear();
  Interactivity.reset();
}

TRecursoEscena& TEscena::AddPlacement() {
  Placements.push_back(std::make_unique<TRecursoEscena>());
  return *Placements.back();
}

TRecursoEscena* TEscena::GetPlacement(int index) const {
  if (index < 0 || index >= PlacementCount()) return nullptr;
  return Placements[static_cast<std::size_t>(index)].get();
}

void TEscena::LoadFromStream(MemoryStream& s) {
  if (s.Remaining() == 0) return;
  Clear();
  Name = ReadUnboundedText(s, ReadInteger(s));
  ReturnPoint = ReadByte(s);
  WaitForNext = ReadByte(s);
  AuxValue2 = ReadDouble(s);
  AuxValue1 = ReadDouble(s);
  ErrorLimit = ReadInteger(s);
  TimeLimit = ReadDateTime(s);
  const std::int32_t count = ReadInteger(s);
  s.RequireCount(count, TRecursoEscena::kMinRecordSize);
  for (std::int32_t i = 0; i < count; ++i) {
    TRecursoEscena& placement = AddPlacement();
    placement.LoadFromStream(s);
    placement.Resource = Lesson ? Lesson->FindResourceByKey(placement.ResourceKey) : nullptr;
  }
  const std::uint8_t kind = ReadByte(s);
  if (kind <= kDragAndDropVideoInteractivity) {
    Interactivity = CreateInteractivity(kind);
    if (!Interactivity)
      throw EStreamError("Tipo de interactividad no disponible: " + std::to_string(kind) + ".");
    if (kind != kNoInteractivity || LessonVersion >= 16) Interactivity->LoadFromStream(s);
  } else {
    storedKindWithout_ = kind;
  }
  if (LessonVersion >= 18) MessageCorner = ReadByte(s);
  if (LessonVersion >= 23) InteractivityOrder = ReadInteger(s);
}

void TEscena::SaveToStream(MemoryStream& s) const {
  WriteString(s, Name);
  WriteByte(s, ReturnPoint);
  WriteByte(s, WaitForNext);
  WriteDouble(s, AuxValue2);
  WriteDouble(s, AuxValue1);
  WriteInteger(s, ErrorLimit);
  WriteDateTime(s, TimeLimit);
  WriteInteger(s, PlacementCount());
  for (const auto& p : Placements) p->SaveToStream(s);
  if (Interactivity) {
    const int kind = InteractivityKind(*Interactivity);
    WriteByte(s, kind);
    if (kind != kNoInteractivity || LessonVersion >= 16) Interactivity->SaveToStream(s);
  } else {
    WriteByte(s, storedKindWithout_);
  }
  if (LessonVersion >= 18) WriteByte(s, MessageCorner);
  if (LessonVersion >= 23) WriteInteger(s, InteractivityOrder);
}

void TEscena::Assign(const TEscena& source) {
  if (&source == this) return;
  Clear();
  ReturnPoint = source.ReturnPoint;
  WaitForNext = source.WaitForNext;
  Name = source.Name;
  AuxValue2 = source.AuxValue2;
  AuxValue1 = source.AuxValue1;
  ErrorLimit = source.ErrorLimit;
  TimeLimit = source.TimeLimit;
  MessageCorner = source.MessageCorner;
  InteractivityOrder = source.InteractivityOrder;
  storedKindWithout_ = source.storedKindWithout_;
  for (const auto& p : source.Placements) AddPlacement().Assign(*p);
  if (source.Interactivity) Interactivity = source.Interactivity->Clone();
}

Json TEscena::ToJson() const {
  Json j = Json::MakeObject();
  j.Set("Name", Json::Ansi(Name));
  j.Set("ReturnPoint", Json(ReturnPoint));
  j.Set("WaitForNext", Json(WaitForNext));
  j.Set("AuxValue1", Json(AuxValue1));
  j.Set("AuxValue2", Json(AuxValue2));
  j.Set("ErrorLimit", Json(ErrorLimit));
  j.Set("TimeLimit", Json(TimeLimit));
  j.Set("MessageCorner", Json(MessageCorner));
  j.Set("InteractivityOrder", Json(InteractivityOrder));
  Json placements = Json::MakeArray();
  for (const auto& p : Placements) placements.Push(p->ToJson(Lesson));
  j.Set("Placements", std::move(placements));
  j.Set("Interactivity", Interactivity ? Interactivity->ToJson() : Json());
  return j;
}

// ----------------------------------------------------------------- TLeccion

TLeccion::TLeccion() : LessonKey(NewKey()) {}
TLeccion::~TLeccion() { Clear(); }

void TLeccion::Clear() {
  Title.clear();
  ExtraText1.clear();
  ExtraText2.clear();
  LessonKey = NewKey();
  // Scenes refer to resources: free them first.
  Scenes.clear();
  Resources.clear();
  ScreenMode = 0;
  Logo.reset();
}

TEscena& TLeccion::AddScene() {
  Scenes.push_back(std::make_unique<TEscena>(this));
  return *Scenes.back();
}

void TLeccion::AddResource(std::unique_ptr<TRecurso> resource) {
  if (resource) Resources.push_back(std::move(resource));
}

TEscena* TLeccion::GetScene(int index) const {
  if (index < 0 || index >= SceneCount()) return nullptr;
  return Scenes[static_cast<std::size_t>(index)].get();
}

TRecurso* TLeccion::FindResourceByKey(const AnsiString& key) const {
  for (const auto& r : Resources)
    if (r->Key == key) return r.get();
  return nullptr;
}

TRecurso* TLeccion::FindResourceById(std::int32_t id) const {
  for (const auto& r : Resources)
    if (r->Id == id) return r.get();
  return nullptr;
}

int TLeccion::IndexOfResource(const TRecurso* resource) const {
  for (std::size_t i = 0; i < Resources.size(); ++i)
    if (Resources[i].get() == resource) return static_cast<int>(i);
  return -1;
}

int TLeccion::LoadFromStream(MemoryStream& s) {
  Clear();
  if (s.Remaining() < 5) throw EStreamError(kDownloadErrorMessage);
  char header[5];
  s.Read(header, 5);
  if (header[0] != 'l' || header[1] != 's' || header[2] != 's') throw EStreamError(kDownloadErrorMessage);
  LessonVersion = static_cast<std::uint8_t>(ParseVersion(header[3], header[4]));
  Version = LessonVersion;
  headerRead_ = true;
  if (LessonVersion > kLessonStreamVersion) throw EStreamError(kVersionErrorMessage);
  if (LessonVersion >= 25) LessonKey = ReadString(s);
  Title = ReadString(s);
  const std::int32_t sceneCount = ReadInteger(s);
  for (std::int32_t i = 0; i < sceneCount; ++i) {
    // A scene at the end of the stream would keep its defaults, and the
    // glossary after it could not be read: stop here rather than piling up
    // empty scenes for a damaged count.
    if (s.Remaining() < kMinSceneRecord) throw EStreamError(kTruncatedDataMessage);
    AddScene().LoadFromStream(s);
  }
  Glossary.LoadFromStream(s);
  Images.LoadFromStream(s);
  if (LessonVersion >= 21) {
    hasLogoByte_ = ReadByte(s);
    if (hasLogoByte_ != 0) {
      if (!Logo) Logo = std::make_unique<TPicture>();
      Bytes jpeg;
      Bitmap image;
      ReadJpeg(s, image, &jpeg);
      Logo->Kind = TGraphicKind::Jpeg;
      Logo->Image = std::move(image);
      Logo->FileImage = std::move(jpeg);
    } else {
      Logo.reset();
    }
  }
  if (LessonVersion >= 24) ScreenMode = ReadByte(s);
  return sceneCount;
}

void TLeccion::SaveToStream(MemoryStream& s) const {
  LessonVersionScope scope(Version);
  char header[8];
  std::snprintf(header, sizeof header, "lss%02d", Version % 100);
  s.Write(header, 5);
  if (Version >= 25) WriteString(s, LessonKey);
  WriteString(s, Title);
  WriteInteger(s, SceneCount());
  for (const auto& scene : Scenes) scene->SaveToStream(s);
  Glossary.SaveToStream(s);
  Images.SaveToStream(s);
  if (Version >= 21) {
    if (Logo && !Logo->Empty()) {
      WriteByte(s, hasLogoByte_ ? hasLogoByte_ : 1);
      WriteJpegBytes(s, Logo->Kind == TGraphicKind::Jpeg && !Logo->FileImage.empty()
                            ? Logo->FileImage
                            : EncodeJpeg(Logo->Image, JpegQuality));
    } else {
      WriteByte(s, 0);
    }
  }
  if (Version >= 24) WriteByte(s, ScreenMode);
}

void TLeccion::SaveToArchive(const std::string& path, const std::string& password) const {
  LessonVersionScope scope(Version);
  ZipWriter zip(path, password);
  MemoryStream lesson;
  SaveToStream(lesson);
  zip.Add(kLessonEntryName, lesson.TakeData());
  std::set<std::int32_t> written;
  for (const auto& r : Resources) {
    if (r->Id <= 0 || !written.insert(r->Id).second) continue;
    MemoryStream payload;
    r->SaveToStream(payload);
    zip.Add(ResourceEntryName(r->Id), payload.TakeData());
  }
  zip.Close();
}

void TLeccion::LoadFromArchive(const std::string& path, const std::function<void()>& processMessages) {
  LoadFromArchive(path, ArchivePassword(), processMessages);
}

void TLeccion::LoadFromArchive(const std::string& path, const std::string& password,
                               const std::function<void()>& processMessages) {
  // The archive (and every buffer) is released on every way out.
  std::unique_ptr<ZipArchive> zip = ZipArchive::Open(path, password);
  {
    MemoryStream stream(zip->Contains(kLessonEntryName) ? zip->Extract(kLessonEntryName) : Bytes{});
    LoadFromStream(stream);
  }
  for (const auto& scene : Scenes) {
    if (processMessages) processMessages();
    for (const auto& placement : scene->Placements) {
      placement->Resource = FindResourceById(placement->ResourceId);
      if (placement->Resource || placement->ResourceId <= 0) continue;
      std::unique_ptr<TRecurso> resource = CreateResource(placement->ResourceType);
      if (!resource) return;  // an unknown type code ends the resolution
      const std::string entry = ResourceEntryName(placement->ResourceId);
      // A resource whose entry is missing leaves its placement empty.
      if (!zip->Contains(entry)) continue;
      MemoryStream payload(zip->Extract(entry));
      TRecurso* raw = resource.get();
      raw->Id = placement->ResourceId;
      placement->Resource = raw;
      AddResource(std::move(resource));
      raw->LoadFromStream(payload);
    }
  }
}

Json TLeccion::ToJson() const {
  Json j = Json::MakeObject();
  j.Set("LessonVersion", headerRead_ ? Json(Version) : Json());
  j.Set("LessonKey", Json::Ansi(LessonKey));
  j.Set("Title", Json::Ansi(Title));
  j.Set("ScreenMode", Json(ScreenMode));
  j.Set("Logo", Logo ? Logo->ToJson() : Json());
  Json scenes = Json::MakeArray();
  for (const auto& scene : Scenes) scenes.Push(scene->ToJson());
  j.Set("Scenes", std::move(scenes));
  j.Set("Glossary", Glossary.ToJson());
  j.Set("Images", Images.ToJson());
  Json resources = Json::MakeArray();
  for (const auto& r : Resources) resources.Push(r->ToJson());
  j.Set("Resources", std::move(resources));
  return j;
}

}  // namespace zodi::designer

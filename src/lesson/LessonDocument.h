// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lesson document: one lesson archive (entry "LESSON.LRESL" with the
// lesson stream, one entry per resource) loaded into scenes, placements,
// resources, the glossary and the image list. The course index has a class
// of the same name (the lesson entry of the catalogue); this one lives in
// namespace zodi::designer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/AnsiString.h"
#include "base/Json.h"
#include "base/MemoryStream.h"
#include "base/TimeUtils.h"
#include "base/FontRecord.h"
#include "lesson/LessonGlossary.h"
#include "lesson/Picture.h"
#include "lesson/Resources.h"

namespace zodi {
class TInteractivity;
}

namespace zodi::designer {

// The newest lesson stream version this program reads (and writes).
inline constexpr int kLessonStreamVersion = 27;
inline constexpr const char* kLessonEntryName = "LESSON.LRESL";
inline constexpr const char* kLessonMagic = "lss";
inline constexpr const char* kDownloadErrorMessage = "Error de descarga.";
inline constexpr const char* kVersionErrorMessage =
    "No se puede visualizar el curso en este momento.\rContacte al administrador.\rCodigo de error: 0001";

// The archive entry of a resource: its id in decimal, padded with zeros on
// the left to eight digits, then ".LRES" (42 gives "00000042.LRES").
std::string ResourceEntryName(std::int32_t id);

class TLeccion;

// The placement of a resource in a scene. Record: Left, Top, Width, Height
// (32-bit), Visible (byte), AuxInt (32-bit), AuxFlag (byte), ResourceType
// (byte), key length L (32-bit; -1: no resource, the record ends here), L
// bytes of key, ResourceId (32-bit).
class TRecursoEscena {
 public:
  std::uint8_t Visible = 0;
  std::int32_t Left = 0;
  std::int32_t AuxInt = 0;  // carried, not interpreted
  std::int32_t Height = 0;
  std::int32_t Width = 0;
  std::int32_t Top = 0;
  std::uint8_t AuxFlag = 0;  // carried, not interpreted
  TRecurso* Resource = nullptr;  // owned by the lesson
  void* Control = nullptr;       // the player's control while the scene is shown; not stored
  std::int32_t ResourceId = 0;
  AnsiString ResourceKey;
  std::uint8_t ResourceType = 0;

  void LoadFromStream(MemoryStream& s);
  void SaveToStream(MemoryStream& s) const;
  // Copies every stored field and the Resource reference (the resource stays
  // shared); Control is not copied.
  void Assign(const TRecursoEscena& source);
  // `lesson` gives the index of Resource in its Resources (null when none).
  Json ToJson(const TLeccion* lesson) const;

  // Smallest record: a placement without resource.
  static constexpr std::size_t kMinRecordSize = 27;

 private:
  bool storedWithoutResource_ = true;  // key length -1 as read (or a fresh placement)
};

class TEscena {
 public:
  explicit TEscena(TLeccion* lesson = nullptr);
  ~TEscena();
  TEscena(const TEscena&) = delete;
  TEscena& operator=(const TEscena&) = delete;

  TLeccion* Lesson;  // the owning lesson; not copied by Assign
  std::vector<std::unique_ptr<TRecursoEscena>> Placements;  // in stream (and z) order
  std::uint8_t ReturnPoint = 1;
  AnsiString Name;
  double AuxValue1 = 0;
  double AuxValue2 = 0;
  std::uint8_t WaitForNext = 1;
  std::unique_ptr<TInteractivity> Interactivity;
  std::int32_t InteractivityOrder = -1;
  std::int32_t ErrorLimit = 3;
  double TimeLimit = kOneMinute;
  std::uint8_t MessageCorner = 0;

  // Reads one scene record; a stream already at its end leaves the scene
  // unchanged.
  void LoadFromStream(MemoryStream& s);
  void SaveToStream(MemoryStream& s) const;
  // ReturnPoint and WaitForNext to 1, Name empty, AuxValue1/2 zero, frees the
  // placements and the interactivity. The other fields keep their values.
  void Clear();
  TRecursoEscena& AddPlacement();
  int PlacementCount() const { return static_cast<int>(Placements.size()); }
  TRecursoEscena* GetPlacement(int index) const;
  // Makes this scene a deep copy of `source` (placements copied, the
  // interactivity a new object of the same class); Lesson is kept.
  void Assign(const TEscena& source);
  Json ToJson() const;

 private:
  // Kind byte written for a scene without interactivity: the one read (any
  // code above 11), 255 for a scene made in memory.
  std::uint8_t storedKindWithout_ = 255;
};

class TLeccion {
 public:
  TLeccion();
  ~TLeccion();
  TLeccion(const TLeccion&) = delete;
  TLeccion& operator=(const TLeccion&) = delete;

  std::vector<std::unique_ptr<TRecurso>> Resources;  // in loading order
  std::vector<std::unique_ptr<TEscena>> Scenes;      // in play order
  AnsiString Title;
  AnsiString ExtraText1;  // not carried by the lesson stream
  AnsiString ExtraText2;  // not carried by the lesson stream
  TFuente Font1;          // not carried by the lesson stream
  TFuente Font2;          // not carried by the lesson stream
  std::int32_t Setting50 = 50;  // settings not carried by the lesson stream
  std::int32_t Setting1 = 0;
  std::int32_t Setting2 = 0;
  std::int32_t Setting3 = 0;
  std::int32_t Setting4 = 0;
  TLessonImages Images;
  TLessonGlossary Glossary;
  AnsiString ExtraText3;  // not carried by the lesson stream
  TFuente GlossaryFont;   // its BackColor is the glossary definition's background
  std::int32_t Setting10 = 10;  // not carried by the lesson stream
  std::unique_ptr<TPicture> Logo;  // a JPEG, or none
  std::uint8_t ScreenMode = 0;     // 0: 800 x 600 layout, 1: 1024 x 768
  AnsiString LessonKey;            // a fresh NewKey until the stream gives one
  // The version of the lesson stream read; the one SaveToStream writes.
  int Version = kLessonStreamVersion;

  // Opens the archive with `password`, reads the lesson stream and loads
  // every placed resource from its own entry. `processMessages` is called
  // once per scene while resources are resolved (the loading window stays
  // painted). Raises on failure; what was read before stays in the document.
  void LoadFromArchive(const std::string& path, const std::string& password,
                       const std::function<void()>& processMessages = {});
  // The same with ArchivePassword().
  void LoadFromArchive(const std::string& path, const std::function<void()>& processMessages = {});
  // Reads the lesson stream from the current position into an emptied
  // document; returns the scene count as read. Sets LessonVersion.
  int LoadFromStream(MemoryStream& s);
  // Writes the lesson stream of Version (LessonVersion is set to it for the
  // nested writers and restored afterwards).
  void SaveToStream(MemoryStream& s) const;
  // Writes a lesson archive: the lesson stream and one entry per resource
  // (named from its Id), every entry encrypted with `password`.
  void SaveToArchive(const std::string& path, const std::string& password) const;

  // Empties Title and the extra texts, gives LessonKey a fresh key, frees
  // every scene and resource, ScreenMode 0, no logo. The glossary and the
  // image list are emptied by their own readers.
  void Clear();
  TEscena& AddScene();
  void AddResource(std::unique_ptr<TRecurso> resource);
  int SceneCount() const { return static_cast<int>(Scenes.size()); }
  TEscena* GetScene(int index) const;
  TRecurso* FindResourceByKey(const AnsiString& key) const;
  TRecurso* FindResourceById(std::int32_t id) const;
  int IndexOfResource(const TRecurso* resource) const;  // -1 when not owned here

  // True once the magic and version of a lesson stream were read.
  bool HeaderRead() const { return headerRead_; }
  // The inspection object of the whole document.
  Json ToJson() const;

 private:
  bool headerRead_ = false;
  std::uint8_t hasLogoByte_ = 1;
};

}  // namespace zodi::designer

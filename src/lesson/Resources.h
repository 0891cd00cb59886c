// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The resources that scenes place: pictures, videos, Flash movies, texts,
// sounds, simulated application screens and hint boxes. Each lives in its
// own archive entry and reads itself from the resource payload there: a
// common part (key, name, two carried integers, the media data), for visual
// kinds the visual part (authored size), then the fields of its class.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/AnsiString.h"
#include "base/Json.h"
#include "base/MemoryStream.h"
#include "lesson/Picture.h"

namespace zodi::designer {

// Resource type codes of the placement record.
enum TResourceType : int {
  rtImagen = 1,
  rtVideo = 2,
  rtTextoSonido = 3,
  rtTextoLibre = 4,
  rtSonido = 5,
  rtPantalla = 6,
  rtFlash = 7,
  rtCuadroHint = 8,
};

class TRecurso {
 public:
  TRecurso();
  virtual ~TRecurso() = default;
  TRecurso(const TRecurso&) = delete;
  TRecurso& operator=(const TRecurso&) = delete;

  AnsiString Name;
  std::int32_t AuxInt1 = 0;  // carried by the payload, not interpreted
  std::int32_t AuxInt2 = 0;  // carried by the payload, not interpreted
  AnsiString Key;            // a fresh NewKey until the payload gives one
  std::int32_t Id = 0;       // set by the lesson loader, not stored in the payload
  Bytes Data;                // the media file image (or the screen stream)

  // One line describing the resource (code page 1252): empty for the base.
  virtual AnsiString GetDescription() const;
  // The payload exactly as LoadFromStream reads it.
  virtual void SaveToStream(MemoryStream& s) const;
  // The same layout, pictures converted to JPEG where the class says so.
  virtual void SaveToStreamCompressed(MemoryStream& s) const { SaveToStream(s); }
  virtual void LoadFromStream(MemoryStream& s);
  // Deep copy of every field of `source` that this class has in common with
  // it (Data and pictures included).
  virtual void Assign(const TRecurso& source);
  // A new object of exactly this class holding a deep copy.
  std::unique_ptr<TRecurso> Clone() const;

  virtual const char* ClassName() const { return "TRecurso"; }
  // Type code of the placement record (0 for the base).
  virtual int TypeCode() const { return 0; }
  // The inspection object: Class, Id, Key, Name, DataSize, Description and
  // the class's own fields.
  virtual Json ToJson() const;

  // Writes Data to the file at `path` and waits (at most one second, calling
  // `processMessages` between looks every 10 ms) until the file system shows
  // it with its full size. Raises Exception when the file cannot be written.
  void SaveToFileAndWait(const std::string& path, const std::function<void()>& processMessages = {}) const;

 protected:
  void LoadCommon(MemoryStream& s);
  void SaveCommon(MemoryStream& s, const Bytes& data) const;
};

class TRecursoVisual : public TRecurso {
 public:
  std::int32_t NativeHeight = 0;
  std::int32_t VisualAux1 = 0;  // carried, not interpreted
  std::int32_t NativeWidth = 0;
  std::int32_t VisualAux2 = 0;  // carried, not interpreted
  std::uint8_t VisualFlag1 = 0;  // carried, not interpreted
  std::uint8_t VisualFlag2 = 0;  // carried, not interpreted

  // "Tamaño: <kb of Data> - Medidas originales: <width> x <height>"
  AnsiString GetDescription() const override;
  void SaveToStream(MemoryStream& s) const override;
  void LoadFromStream(MemoryStream& s) override;
  void Assign(const TRecurso& source) override;
  const char* ClassName() const override { return "TRecursoVisual"; }
  Json ToJson() const override;

 protected:
  void LoadVisual(MemoryStream& s);
  void SaveVisual(MemoryStream& s) const;
};

// Kind byte of the image payload: 1 JPEG, 2 BMP, 3 GIF.
int ImageKindCode(TGraphicKind kind);
TGraphicKind ImageKindFromCode(int code);

class TRecursoImagen : public TRecursoVisual {
 public:
  TPicture Picture;
  AnsiString FileName;
  // The kind byte as read; written back when the picture has no graphic.
  std::uint8_t StoredKind = 0;

  // Kind byte and FileName come before the common part.
  void SaveToStream(MemoryStream& s) const override;
  // A BMP picture is written as a JPEG at JpegQuality (kind byte 1).
  void SaveToStreamCompressed(MemoryStream& s) const override;
  void LoadFromStream(MemoryStream& s) override;
  void Assign(const TRecurso& source) override;
  const char* ClassName() const override { return "TRecursoImagen"; }
  int TypeCode() const override { return rtImagen; }
  Json ToJson() const override;

 private:
  void SaveWith(MemoryStream& s, std::uint8_t kind, const Bytes& data) const;
};

// Video and Flash movie: common, visual, MediaFlag, FileName, Duration.
class TRecursoVideo : public TRecursoVisual {
 public:
  std::uint8_t MediaFlag = 0;
  AnsiString FileName;  // its extension names the temporary file for the media control
  double Duration = 0;  // date-time value

  void SaveToStream(MemoryStream& s) const override;
  void LoadFromStream(MemoryStream& s) override;
  void Assign(const TRecurso& source) override;
  const char* ClassName() const override { return "TRecursoVideo"; }
  int TypeCode() const override { return rtVideo; }
  Json ToJson() const override;
};

class TRecursoFlash : public TRecursoVideo {
 public:
  const char* ClassName() const override { return "TRecursoFlash"; }
  int TypeCode() const override { return rtFlash; }
};

// Sound: common part only (no visual part), then MediaFlag, FileName, Duration.
class TRecursoSonido : public TRecurso {
 public:
  std::uint8_t MediaFlag = 0;
  AnsiString FileName;
  double Duration = 0;

  // "Tamaño: <kb of Data>"
  AnsiString GetDescription() const override;
  void SaveToStream(MemoryStream& s) const override;
  void LoadFromStream(MemoryStream& s) override;
  void Assign(const TRecurso& source) override;
  const char* ClassName() const override { return "TRecursoSonido"; }
  int TypeCode() const override { return rtSonido; }
  Json ToJson() const override;
};

inline constexpr std::int32_t kDefaultBorderColor = 255;  // red

class TRecursoVisualTexto : public TRecursoVisual {
 public:
  std::int32_t BlendColor = 16777215;
  std::int32_t BlendPercent = 50;
  AnsiString Text;  // mini-HTML
  std::int32_t BorderColor = kDefaultBorderColor;
  std::uint8_t BorderWidth = 0;

  // "Tamaño: <kb of (length of Text + 8) bytes>"
  AnsiString GetDescription() const override;
  // BlendPercent, BlendColor, Text; BorderColor and BorderWidth from lesson
  // stream version 26 on (before: 255 and 0, nothing read or written).
  void SaveToStream(MemoryStream& s) const override;
  void LoadFromStream(MemoryStream& s) override;
  void Assign(const TRecurso& source) override;
  const char* ClassName() const override { return "TRecursoVisualTexto"; }
  Json ToJson() const override;
};

class TRecursoTextoSonido : public TRecursoVisualTexto {
 public:
  const char* ClassName() const override { return "TRecursoTextoSonido"; }
  int TypeCode() const override { return rtTextoSonido; }
};

class TRecursoTextoLibre : public TRecursoVisualTexto {
 public:
  const char* ClassName() const override { return "TRecursoTextoLibre"; }
  int TypeCode() const override { return rtTextoLibre; }
};

// A simulated application screen: Data holds its interactive screen stream.
class TRecursoPantalla : public TRecursoVisual {
 public:
  Bitmap Background;  // a copy of the screen's background picture

  void SaveToStream(MemoryStream& s) const override;
  void SaveToStreamCompressed(MemoryStream& s) const override;
  void LoadFromStream(MemoryStream& s) override;
  void Assign(const TRecurso& source) override;
  const char* ClassName() const override { return "TRecursoPantalla"; }
  int TypeCode() const override { return rtPantalla; }
  Json ToJson() const override;

 private:
  // After the payload is read: parses Data as a screen stream, stores a
  // natively stored background again as JPEG (at JpegQuality 100, restored
  // afterwards) and copies the background into Background. A screen that
  // cannot be read whole keeps its Data as read.
  void ConvertScreenData();
};

class TRecursoCuadroHint : public TRecursoVisual {
 public:
  AnsiString HintText;
  std::int32_t LineColor = 0;

  void SaveToStream(MemoryStream& s) const override;
  void LoadFromStream(MemoryStream& s) override;
  void Assign(const TRecurso& source) override;
  const char* ClassName() const override { return "TRecursoCuadroHint"; }
  int TypeCode() const override { return rtCuadroHint; }
  Json ToJson() const override;
};

// A new empty resource of the class that the type code names; nullptr for a
// code outside 1 to 8.
std::unique_ptr<TRecurso> CreateResource(int typeCode);

// Size texts of the descriptions: kilobytes of 1024 bytes with the picture
// ",0.00kb" and the separators of the locale.
AnsiString FormatKilobytes(std::size_t bytes);

}  // namespace zodi::designer

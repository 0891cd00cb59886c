// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/Resources.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include "base/FormatFloat.h"
#include "base/Jpeg.h"
#include "base/LessonStream.h"
#include "base/NewKey.h"
#include "screen/ScreenStream.h"

namespace zodi::designer {

namespace {
const char* const kSizeLabel = "Tama\xF1o: ";  // code page 1252

// The fields after the common (and visual) part that videos, movies and
// sounds share: MediaFlag, FileName, Duration.
template <class Media>
void LoadMediaTail(MemoryStream& s, Media& m) {
  m.MediaFlag = ReadByte(s);
  m.FileName = ReadString(s);
  m.Duration = ReadDateTime(s);
}

template <class Media>
void SaveMediaTail(MemoryStream& s, const Media& m) {
  WriteByte(s, m.MediaFlag);
  WriteString(s, m.FileName);
  WriteDateTime(s, m.Duration);
}

// Copies the tail when `source` is a Media other than `to`.
template <class Media>
void AssignMediaTail(Media& to, const TRecurso& source) {
  if (auto* m = dynamic_cast<const Media*>(&source); m && m != &to) {
    to.MediaFlag = m->MediaFlag;
    to.FileName = m->FileName;
    to.Duration = m->Duration;
  }
}

template <class Media>
void MediaTailToJson(Json& j, const Media& m) {
  j.Set("MediaFlag", Json(m.MediaFlag));
  j.Set("FileName", Json::Ansi(m.FileName));
  j.Set("Duration", Json(m.Duration));
}
}  // namespace

AnsiString FormatKilobytes(std::size_t bytes) {
  return FormatFloat(",0.00kb", static_cast<double>(bytes) / 1024.0);
}

// ---------------------------------------------------------------- TRecurso

TRecurso::TRecurso() : Key(NewKey()) {}

AnsiString TRecurso::GetDescription() const { return {}; }

void TRecurso::LoadCommon(MemoryStream& s) {
  Key = ReadString(s);
  Name = ReadString(s);
  AuxInt1 = ReadInteger(s);
  AuxInt2 = ReadInteger(s);
  const std::int32_t n = ReadInteger(s);
  Data.clear();
  if (n > 0) Data = s.ReadBytes(static_cast<std::size_t>(n));  // checked against what is left
}

void TRecurso::SaveCommon(MemoryStream& s, const Bytes& data) const {
  WriteString(s, Key);
  WriteString(s, Name);
  WriteInteger(s, AuxInt1);
  WriteInteger(s, AuxInt2);
  WriteInteger(s, static_cast<std::int32_t>(data.size()));
  s.Write(data);
}

void TRecurso::LoadFromStream(MemoryStream& s) { LoadCommon(s); }
void TRecurso::SaveToStream(MemoryStream& s) const { SaveCommon(s, Data); }

void TRecurso::Assign(const TRecurso& source) {
  if (&source == this) return;
  Name = source.Name;
  AuxInt1 = source.AuxInt1;
  AuxInt2 = source.AuxInt2;
  Key = source.Key;
  Id = source.Id;
  Data = source.Data;
}

std::unique_ptr<TRecurso> TRecurso::Clone() const {
  std::unique_ptr<TRecurso> copy = CreateResource(TypeCode());
  if (!copy) copy = std::make_unique<TRecurso>();
  copy->Assign(*this);
  return copy;
}

Json TRecurso::ToJson() const {
  Json j = Json::MakeObject();
  j.Set("Class", Json(ClassName()));
  j.Set("Id", Json(Id));
  j.Set("Key", Json::Ansi(Key));
  j.Set("Name", Json::Ansi(Name));
  j.Set("DataSize", Json(static_cast<std::int64_t>(Data.size())));
  j.Set("Description", Json::Ansi(GetDescription()));
  return j;
}

void TRecurso::SaveToFileAndWait(const std::string& path, const std::function<void()>& processMessages) const {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw Exception("No se puede crear el archivo " + path);
    out.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
    out.close();
    if (!out) throw Exception("No se puede escribir el archivo " + path);
  }
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size == Data.size()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (processMessages) processMessages();
  }
}

// ---------------------------------------------------------- TRecursoVisual

AnsiString TRecursoVisual::GetDescription() const {
  return kSizeLabel + FormatKilobytes(Data.size()) + " - Medidas originales: " + std::to_string(NativeWidth) +
         " x " + std::to_string(NativeHeight);
}

void TRecursoVisual::LoadVisual(MemoryStream& s) {
  VisualAux1 = ReadInteger(s);
  VisualAux2 = ReadInteger(s);
  NativeWidth = ReadInteger(s);
  NativeHeight = ReadInteger(s);
  VisualFlag1 = ReadByte(s);
  VisualFlag2 = ReadByte(s);
}

void TRecursoVisual::SaveVisual(MemoryStream& s) const {
  WriteInteger(s, VisualAux1);
  WriteInteger(s, VisualAux2);
  WriteInteger(s, NativeWidth);
  WriteInteger(s, NativeHeight);
  WriteByte(s, VisualFlag1);
  WriteByte(s, VisualFlag2);
}

void TRecursoVisual::LoadFromStream(MemoryStream& s) {
  LoadCommon(s);
  LoadVisual(s);
}

void TRecursoVisual::SaveToStream(MemoryStream& s) const {
  SaveCommon(s, Data);
  SaveVisual(s);
}

void TRecursoVisual::Assign(const TRecurso& source) {
  TRecurso::Assign(source);
  if (auto* v = dynamic_cast<const TRecursoVisual*>(&source); v && v != this) {
    NativeHeight = v->NativeHeight;
    VisualAux1 = v->VisualAux1;
    NativeWidth = v->NativeWidth;
    VisualAux2 = v->VisualAux2;
    VisualFlag1 = v->VisualFlag1;
    VisualFlag2 = v->VisualFlag2;
  }
}

Json TRecursoVisual::ToJson() const {
  Json j = TRecurso::ToJson();
  j.Set("NativeWidth", Json(NativeWidth));
  j.Set("NativeHeight", Json(NativeHeight));
  return j;
}

// ---------------------------------------------------------- TRecursoImagen

int ImageKindCode(TGraphicKind kind) {
  switch (kind) {
    case TGraphicKind::Jpeg: return 1;
    case TGraphicKind::Bmp: return 2;
    case TGraphicKind::Gif: return 3;
    case TGraphicKind::None: break;
  }
  return 0;
}

TGraphicKind ImageKindFromCode(int code) {
  switch (code) {
    case 1: return TGraphicKind::Jpeg;
    case 2: return TGraphicKind::Bmp;
    case 3: return TGraphicKind::Gif;
    default: return TGraphicKind::None;
  }
}

void TRecursoImagen::LoadFromStream(MemoryStream& s) {
  StoredKind = ReadByte(s);
  FileName = ReadString(s);
  LoadCommon(s);
  LoadVisual(s);
  Picture.Clear();
  // Only the header is read here; the player decodes the picture when a
  // scene shows it.
  const TGraphicKind kind = ImageKindFromCode(StoredKind);
  if (kind != TGraphicKind::None) Picture.KeepStored(kind, Data);
}

void TRecursoImagen::SaveWith(MemoryStream& s, std::uint8_t kind, const Bytes& data) const {
  WriteByte(s, kind);
  WriteString(s, FileName);
  SaveCommon(s, data);
  SaveVisual(s);
}

void TRecursoImagen::SaveToStream(MemoryStream& s) const {
  // The picture is serialised again; one loaded from Data gives Data back.
  if (Picture.Kind == TGraphicKind::None) {
    SaveWith(s, StoredKind, Data);
    return;
  }
  SaveWith(s, static_cast<std::uint8_t>(ImageKindCode(Picture.SavedKind())), Picture.SaveToBytes());
}

void TRecursoImagen::SaveToStreamCompressed(MemoryStream& s) const {
  // A bitmap too large to decode is written as it is stored.
  const std::size_t pixels = static_cast<std::size_t>(Picture.Width()) * static_cast<std::size_t>(Picture.Height());
  if (Picture.Kind == TGraphicKind::Bmp && !Picture.Empty() && pixels <= kMaxPicturePixels) {
    SaveWith(s, 1, EncodeJpeg(Picture.Decoded(), JpegQuality));
    return;
  }
  SaveToStream(s);
}

void TRecursoImagen::Assign(const TRecurso& source) {
  TRecursoVisual::Assign(source);
  if (auto* r = dynamic_cast<const TRecursoImagen*>(&source); r && r != this) {
    Picture = r->Picture;
    FileName = r->FileName;
    StoredKind = r->StoredKind;
  }
}

Json TRecursoImagen::ToJson() const {
  Json j = TRecursoVisual::ToJson();
  j.Set("Picture", Picture.ToJson());
  j.Set("FileName", Json::Ansi(FileName));
  return j;
}

// ----------------------------------------------------------- TRecursoVideo

void TRecursoVideo::LoadFromStream(MemoryStream& s) {
  LoadCommon(s);
  LoadVisual(s);
  LoadMediaTail(s, *this);
}

void TRecursoVideo::SaveToStream(MemoryStream& s) const {
  SaveCommon(s, Data);
  SaveVisual(s);
  SaveMediaTail(s, *this);
}

void TRecursoVideo::Assign(const TRecurso& source) {
  TRecursoVisual::Assign(source);
  AssignMediaTail(*this, source);
}

Json TRecursoVideo::ToJson() const {
  Json j = TRecursoVisual::ToJson();
  MediaTailToJson(j, *this);
  return j;
}

// ---------------------------------------------------------- TRecursoSonido

AnsiString TRecursoSonido::GetDescription() const { return kSizeLabel + FormatKilobytes(Data.size()); }

void TRecursoSonido::LoadFromStream(MemoryStream& s) {
  LoadCommon(s);
  LoadMediaTail(s, *this);
}

void TRecursoSonido::SaveToStream(MemoryStream& s) const {
  SaveCommon(s, Data);
  SaveMediaTail(s, *this);
}

void TRecursoSonido::Assign(const TRecurso& source) {
  TRecurso::Assign(source);
  AssignMediaTail(*this, source);
}

Json TRecursoSonido::ToJson() const {
  Json j = TRecurso::ToJson();
  MediaTailToJson(j, *this);
  return j;
}

// ----------------------------------------------------- TRecursoVisualTexto

AnsiString TRecursoVisualTexto::GetDescription() const { return kSizeLabel + FormatKilobytes(Text.size() + 8); }

void TRecursoVisualTexto::LoadFromStream(MemoryStream& s) {
  LoadCommon(s);
  LoadVisual(s);
  BlendPercent = ReadInteger(s);
  BlendColor = ReadInteger(s);
  Text = ReadString(s);
  if (LessonVersion >= 26) {
    BorderColor = ReadInteger(s);
    BorderWidth = ReadByte(s);
  } else {
    BorderColor = kDefaultBorderColor;
    BorderWidth = 0;
  }
}

void TRecursoVisualTexto::SaveToStream(MemoryStream& s) const {
  SaveCommon(s, Data);
  SaveVisual(s);
  WriteInteger(s, BlendPercent);
  WriteInteger(s, BlendColor);
  WriteString(s, Text);
  if (LessonVersion >= 26) {
    WriteInteger(s, BorderColor);
    WriteByte(s, BorderWidth);
  }
}

void TRecursoVisualTexto::Assign(const TRecurso& source) {
  TRecursoVisual::Assign(source);
  if (auto* r = dynamic_cast<const TRecursoVisualTexto*>(&source); r && r != this) {
    BlendColor = r->BlendColor;
    BlendPercent = r->BlendPercent;
    Text = r->Text;
    BorderColor = r->BorderColor;
    BorderWidth = r->BorderWidth;
  }
}

Json TRecursoVisualTexto::ToJson() const {
  Json j = TRecursoVisual::ToJson();
  j.Set("BlendColor", Json(BlendColor));
  j.Set("BlendPercent", Json(BlendPercent));
  j.Set("Text", Json::Ansi(Text));
  j.Set("BorderColor", Json(BorderColor));
  j.Set("BorderWidth", Json(BorderWidth));
  return j;
}

// -------------------------------------------------------- TRecursoPantalla

void TRecursoPantalla::LoadFromStream(MemoryStream& s) {
  LoadCommon(s);
  LoadVisual(s);
  Background.Clear();
  if (!Data.empty()) ConvertScreenData();
}

void TRecursoPantalla::ConvertScreenData() {
  // A screen that cannot be read keeps its Data as read: the screen control
  // reports it when the player shows it, and the lesson goes on loading.
  TInteractiveScreen screen;
  MemoryStream in(Data);
  const bool whole = screen.LoadFromStream(in).empty();
  if (whole && screen.BMPformat) {
    // The native background is stored again as JPEG at quality 100; the
    // previous JpegQuality comes back whatever happens.
    struct QualityGuard {
      int saved = JpegQuality;
      ~QualityGuard() { JpegQuality = saved; }
    } guard;
    JpegQuality = 100;
    try {
      MemoryStream out;
      screen.SaveToStream(out, true);
      Data = out.TakeData();
    } catch (const std::exception&) {
      // Data keeps the native form, which reads just as well.
    }
  }
  Background = screen.Background;
}

void TRecursoPantalla::SaveToStream(MemoryStream& s) const {
  SaveCommon(s, Data);
  SaveVisual(s);
}

void TRecursoPantalla::SaveToStreamCompressed(MemoryStream& s) const {
  // The screen re-saved with JPEG pictures in place of Data. A screen that
  // cannot be read whole is written as it is, so that nothing is lost.
  if (!Data.empty()) {
    TInteractiveScreen screen;
    MemoryStream in(Data);
    if (screen.LoadFromStream(in).empty()) {
      MemoryStream out;
      screen.SaveToStream(out, true);
      SaveCommon(s, out.Data());
      SaveVisual(s);
      return;
    }
  }
  SaveToStream(s);
}

void TRecursoPantalla::Assign(const TRecurso& source) {
  TRecursoVisual::Assign(source);
  if (auto* r = dynamic_cast<const TRecursoPantalla*>(&source); r && r != this) Background = r->Background;
}

Json TRecursoPantalla::ToJson() const {
  Json j = TRecursoVisual::ToJson();
  if (Background.Empty()) {
    j.Set("Background", Json());
  } else {
    Json b = Json::MakeObject();
    b.Set("Width", Json(Background.Width()));
    b.Set("Height", Json(Background.Height()));
    j.Set("Background", std::move(b));
  }
  // The interactive screen as Data holds it now (after any conversion).
  if (Data.empty()) {
    j.Set("Screen", Json());
  } else {
    TInteractiveScreen screen;
    MemoryStream in(Data);
    const std::string error = screen.LoadFromStream(in);
    Json sj = screen.ToJson();
    if (!error.empty()) sj.Set("Error", Json(error));
    j.Set("Screen", std::move(sj));
  }
  return j;
}

// ------------------------------------------------------ TRecursoCuadroHint

void TRecursoCuadroHint::LoadFromStream(MemoryStream& s) {
  LoadCommon(s);
  LoadVisual(s);
  HintText = ReadString(s);
  LineColor = ReadInteger(s);
}

void TRecursoCuadroHint::SaveToStream(MemoryStream& s) const {
  SaveCommon(s, Data);
  SaveVisual(s);
  WriteString(s, HintText);
  WriteInteger(s, LineColor);
}

void TRecursoCuadroHint::Assign(const TRecurso& source) {
  TRecursoVisual::Assign(source);
  if (auto* r = dynamic_cast<const TRecursoCuadroHint*>(&source); r && r != this) {
    HintText = r->HintText;
    LineColor = r->LineColor;
  }
}

Json TRecursoCuadroHint::ToJson() const {
  Json j = TRecursoVisual::ToJson();
  j.Set("HintText", Json::Ansi(HintText));
  j.Set("LineColor", Json(LineColor));
  return j;
}

// ------------------------------------------------------------------ factory

std::unique_ptr<TRecurso> CreateResource(int typeCode) {
  switch (typeCode) {
    case rtImagen: return std::make_unique<TRecursoImagen>();
    case rtVideo: return std::make_unique<TRecursoVideo>();
    case rtTextoSonido: return std::make_unique<TRecursoTextoSonido>();
    case rtTextoLibre: return std::make_unique<TRecursoTextoLibre>();
    case rtSonido: return std::make_unique<TRecursoSonido>();
    case rtPantalla: return std::make_unique<TRecursoPantalla>();
    case rtFlash: return std::make_unique<TRecursoFlash>();
    case rtCuadroHint: return std::make_unique<TRecursoCuadroHint>();
    default: return nullptr;
  }
}

}  // namespace zodi::designer

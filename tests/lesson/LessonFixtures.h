// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lesson fixtures made with the program's own writers.
#include <memory>
#include <string>

#include "base/Bmp.h"
#include "base/Jpeg.h"
#include "base/LessonStream.h"
#include "interactivity/PointerKinds.h"
#include "interactivity/Questions.h"
#include "lesson/LessonDocument.h"

namespace zodi::test {

inline const std::string kPassword = "Prueba-de-clave-019";

inline Bitmap Pattern(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, static_cast<std::uint32_t>((x * 37) ^ (y * 91 << 8)));
  return b;
}

inline Bytes Filler(std::size_t n, std::uint8_t seed = 1) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 13);
  return b;
}

// A resource of the class that `type` names with every field set.
inline std::unique_ptr<designer::TRecurso> SampleResource(int type, std::int32_t id) {
  using namespace designer;
  std::unique_ptr<TRecurso> r = CreateResource(type);
  r->Id = id;
  r->Name = "Recurso \xF1 " + std::to_string(id);
  r->AuxInt1 = 7;
  r->AuxInt2 = -7;
  if (auto* v = dynamic_cast<TRecursoVisual*>(r.get())) {
    v->NativeWidth = 320;
    v->NativeHeight = 200;
    v->VisualAux1 = 11;
    v->VisualAux2 = 12;
    v->VisualFlag1 = 1;
    v->VisualFlag2 = 2;
  }
  if (auto* img = dynamic_cast<TRecursoImagen*>(r.get())) {
    img->FileName = "foto.jpg";
    img->Picture.LoadFromBytes(TGraphicKind::Jpeg, EncodeJpeg(Pattern(16, 8), 80));
    img->Data = img->Picture.FileImage;
  } else if (auto* video = dynamic_cast<TRecursoVideo*>(r.get())) {
    video->Data = Filler(300);
    video->MediaFlag = 1;
    video->FileName = "clip.avi";
    video->Duration = 5.0 / 86400;
  } else if (auto* sound = dynamic_cast<TRecursoSonido*>(r.get())) {
    sound->Data = Filler(1536);
    sound->MediaFlag = 3;
    sound->FileName = "voz.wav";
    sound->Duration = 2.5 / 86400;
  } else if (auto* text = dynamic_cast<TRecursoVisualTexto*>(r.get())) {
    text->BlendColor = 0x00FFEE;
    text->BlendPercent = 70;
    text->Text = "<b>Hola</b> NOMBRE_LECCION";
    text->BorderColor = 0x123456;
    text->BorderWidth = 2;
  } else if (auto* hint = dynamic_cast<TRecursoCuadroHint*>(r.get())) {
    hint->HintText = "Pista";
    hint->LineColor = 0xFF;
  } else if (auto* screen = dynamic_cast<TRecursoPantalla*>(r.get())) {
    screen->Data = Filler(64, 9);
  }
  return r;
}

// A placement of the resource `r` (or of nothing).
inline designer::TRecursoEscena& Place(designer::TEscena& scene, int type, std::int32_t id,
                                       const AnsiString& key = {}) {
  designer::TRecursoEscena& p = scene.AddPlacement();
  p.Left = 10;
  p.Top = 20;
  p.Width = 300;
  p.Height = 150;
  p.Visible = 1;
  p.AuxInt = 4;
  p.AuxFlag = 1;
  p.ResourceType = static_cast<std::uint8_t>(type);
  p.ResourceId = id;
  p.ResourceKey = key;
  return p;
}

// A lesson of `version` with two scenes, a glossary, an image list, a logo
// and one resource of every kind (ids 1 to 8, resource 1 placed twice).
inline void FillSampleLesson(designer::TLeccion& lesson, int version = designer::kLessonStreamVersion) {
  using namespace designer;
  lesson.Version = version;
  lesson.Title = "Lecci\xF3n de prueba";
  lesson.ScreenMode = 1;
  lesson.Logo = std::make_unique<TPicture>();
  lesson.Logo->LoadFromBytes(TGraphicKind::Jpeg, EncodeJpeg(Pattern(24, 12), 80));
  for (int type = 1; type <= 8; ++type) lesson.AddResource(SampleResource(type, type));
  TEscena& first = lesson.AddScene();
  first.Name = "Primera";
  first.ErrorLimit = 2;
  first.AuxValue1 = 1.25;
  first.AuxValue2 = -3.5;
  first.MessageCorner = 2;
  first.InteractivityOrder = 1;
  for (int type = 1; type <= 4; ++type) Place(first, type, type, lesson.Resources[type - 1]->Key);
  auto control = std::make_unique<TControlInteractivity>();
  control->ScreenName = "Pantalla";
  control->CorrectOption = "Archivo|Guardar";
  first.Interactivity = std::move(control);
  TEscena& second = lesson.AddScene();
  second.WaitForNext = 0;
  for (int type = 5; type <= 8; ++type) Place(second, type, type, lesson.Resources[type - 1]->Key);
  Place(second, 1, 1, lesson.Resources[0]->Key);  // shared with the first scene
  Place(second, 0, 0);                            // without resource
  auto questions = std::make_unique<TQuestionsInteractivity>();
  TInteractivityQuestion& q = questions->AddQuestion();
  q.QuestionText = "\xBF" "Cu\xE1l?";
  q.AddAnswer("1Esta");
  q.AddAnswer("0Otra");
  q.Explanation = "Porque s\xED";
  second.Interactivity = std::move(questions);
  lesson.Glossary.Add(1, "T\xE9rmino", "<i>Definici\xF3n</i>");
  lesson.Glossary.Add(2, "Otro", "Otra");
  TLessonImagesItem* image = lesson.Images.GetItem(0);
  image->Id = 7;
  image->Picture.LoadFromBytes(TGraphicKind::Bmp, EncodeBmp(Pattern(16, 16)));
}

inline Bytes LessonStreamBytes(const designer::TLeccion& lesson) {
  MemoryStream s;
  lesson.SaveToStream(s);
  return s.TakeData();
}

}  // namespace zodi::test

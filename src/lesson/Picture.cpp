#include "lesson/Picture.h"

#include "base/Bmp.h"
#include "base/Gif.h"
#include "base/Jpeg.h"
#include "base/LessonStream.h"

namespace zodi::designer {

void TPicture::Clear() {
  Kind = TGraphicKind::None;
  Image.Clear();
  FileImage.clear();
}

void TPicture::LoadFromBytes(TGraphicKind kind, Bytes bytes) {
  Clear();
  Kind = kind;
  if (kind == TGraphicKind::None || bytes.empty()) return;
  switch (kind) {
    case TGraphicKind::Bmp: Image = DecodeBmp(bytes); break;
    case TGraphicKind::Jpeg: Image = DecodeJpeg(bytes); break;
    case TGraphicKind::Gif: Image = DecodeGif(bytes); break;
    case TGraphicKind::None: break;
  }
  FileImage = std::move(bytes);
}

void TPicture::SetImage(TGraphicKind kind, Bitmap image) {
  Kind = kind;
  Image = std::move(image);
  FileImage.clear();
}

TGraphicKind TPicture::SavedKind() const {
  if (Kind == TGraphicKind::Gif && FileImage.empty() && !Image.Empty()) return TGraphicKind::Bmp;
  return Kind;
}

Bytes TPicture::SaveToBytes() const {
  if (!FileImage.empty() || Image.Empty()) return FileImage;
  if (Kind == TGraphicKind::Jpeg) return EncodeJpeg(Image, JpegQuality);
  return EncodeBmp(Image);
}

Json TPicture::ToJson() const {
  if (Empty()) return Json();
  Json j = Json::MakeObject();
  j.Set("Width", Json(Image.Width()));
  j.Set("Height", Json(Image.Height()));
  return j;
}

}  // namespace zodi::designer

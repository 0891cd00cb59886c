// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/Picture.h"

#include "base/Bmp.h"
#include "base/Errors.h"
#include "base/Gif.h"
#include "base/Jpeg.h"
#include "base/LessonStream.h"
#include "base/PictureErrors.h"

namespace zodi::designer {

namespace {

PictureFormat FormatOf(TGraphicKind kind) {
  switch (kind) {
    case TGraphicKind::Bmp: return PictureFormat::Bmp;
    case TGraphicKind::Gif: return PictureFormat::Gif;
    default: return PictureFormat::Jpeg;
  }
}

PictureSize ReadSize(TGraphicKind kind, const Bytes& bytes) {
  switch (kind) {
    case TGraphicKind::Bmp: return ReadBmpSize(bytes.data(), bytes.size());
    case TGraphicKind::Jpeg: return ReadJpegSize(bytes.data(), bytes.size());
    case TGraphicKind::Gif: return ReadGifSize(bytes.data(), bytes.size());
    case TGraphicKind::None: break;
  }
  return {};
}

Bitmap Decode(TGraphicKind kind, const Bytes& bytes) {
  switch (kind) {
    case TGraphicKind::Bmp: return DecodeBmp(bytes);
    case TGraphicKind::Jpeg: return DecodeJpeg(bytes);
    case TGraphicKind::Gif: return DecodeGif(bytes);
    case TGraphicKind::None: break;
  }
  return {};
}

[[noreturn]] void RefuseTooLarge(TGraphicKind kind, PictureSize size) {
  std::string message = PictureFailureMessage(FormatOf(kind), PictureFailure::TooLarge);
  if (!message.empty() && message.back() == '.') message.pop_back();
  throw EImageError(message + " (" + std::to_string(size.width) + " × " + std::to_string(size.height) +
                    " píxeles; como máximo se muestran " + std::to_string(kMaxPicturePixels) + ").");
}

}  // namespace

void TPicture::Clear() {
  Kind = TGraphicKind::None;
  Image.Clear();
  FileImage.clear();
  stored_ = {};
}

void TPicture::KeepStored(TGraphicKind kind, Bytes bytes) {
  Clear();
  Kind = kind;
  if (kind == TGraphicKind::None || bytes.empty()) return;
  stored_ = ReadSize(kind, bytes);
  FileImage = std::move(bytes);
}

void TPicture::LoadFromBytes(TGraphicKind kind, Bytes bytes) {
  KeepStored(kind, std::move(bytes));
  if (FileImage.empty() || stored_.Pixels() > kMaxPicturePixels) return;
  try {
    Image = Decode(kind, FileImage);
  } catch (...) {
    FileImage.clear();
    stored_ = {};
    throw;
  }
}

void TPicture::SetImage(TGraphicKind kind, Bitmap image) {
  Kind = kind;
  Image = std::move(image);
  FileImage.clear();
  stored_ = {};
}

int TPicture::Width() const { return Image.Empty() ? stored_.width : Image.Width(); }
int TPicture::Height() const { return Image.Empty() ? stored_.height : Image.Height(); }

Bitmap TPicture::Decoded() const {
  if (!Image.Empty() || FileImage.empty() || Kind == TGraphicKind::None) return Image;
  if (stored_.Pixels() > kMaxPicturePixels) RefuseTooLarge(Kind, stored_);
  return Decode(Kind, FileImage);  // the decoded size is the header's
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
  j.Set("Width", Json(Width()));
  j.Set("Height", Json(Height()));
  return j;
}

}  // namespace zodi::designer

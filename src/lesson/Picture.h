#pragma once
// A picture of the lesson document: a decoded bitmap together with the kind
// of graphic it came as (BMP, JPEG or GIF) and the file image it was decoded
// from, so that writing it again gives the same bytes.
#include "base/Bitmap.h"
#include "base/Json.h"
#include "base/MemoryStream.h"

namespace zodi::designer {

enum class TGraphicKind { None, Bmp, Jpeg, Gif };

class TPicture {
 public:
  TGraphicKind Kind = TGraphicKind::None;  // None: the picture has no graphic
  Bitmap Image;
  Bytes FileImage;  // the file the graphic was decoded from; empty when made in memory

  bool Empty() const { return Kind == TGraphicKind::None || Image.Empty(); }
  void Clear();

  // Gives the picture a new graphic of `kind` and decodes `bytes` into it.
  // No bytes give an empty graphic of that kind. Raises EImageError for bytes
  // the decoder rejects (the picture is then left empty of that kind).
  void LoadFromBytes(TGraphicKind kind, Bytes bytes);
  // A picture made in memory (no file image yet).
  void SetImage(TGraphicKind kind, Bitmap image);

  // The file image of the graphic: the one it was read from when there is
  // one, otherwise encoded now (JPEG at JpegQuality, BMP for bitmaps; a GIF
  // made in memory is written as BMP, there being no GIF encoder).
  Bytes SaveToBytes() const;
  // The kind of what SaveToBytes writes.
  TGraphicKind SavedKind() const;

  // null when empty, otherwise {"Width", "Height"}.
  Json ToJson() const;
};

}  // namespace zodi::designer

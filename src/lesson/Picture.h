// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture of the lesson document: the kind of graphic it came as (BMP,
// JPEG or GIF), the file image it was read from, so that writing it again
// gives the same bytes, and its decoded bitmap.
//
// A picture may be kept in its stored form only (KeepStored): its size is
// read from the header and the pixels are decoded when they are needed
// (Decoded), into a bitmap that the caller owns and frees, so that memory
// follows what is on screen. No picture of more than kMaxPicturePixels
// pixels is ever decoded.
#include <cstddef>

#include "base/Bitmap.h"
#include "base/Json.h"
#include "base/MemoryStream.h"

namespace zodi::designer {

enum class TGraphicKind { None, Bmp, Jpeg, Gif };

// The most pixels a lesson picture may have decoded: 16 M (4096 × 4096, 48 MB
// decoded). Lessons are shown at 800 × 600 or 1024 × 768, so a picture beyond
// it is never needed to fill the screen.
inline constexpr std::size_t kMaxPicturePixels = 16u * 1024u * 1024u;

class TPicture {
 public:
  TGraphicKind Kind = TGraphicKind::None;  // None: the picture has no graphic
  Bitmap Image;     // the decoded graphic; empty while kept in stored form
  Bytes FileImage;  // the file the graphic was read from; empty when made in memory

  bool Empty() const { return Kind == TGraphicKind::None || (Image.Empty() && FileImage.empty()); }
  void Clear();

  // Gives the picture a new graphic of `kind` and decodes `bytes` into it.
  // No bytes give an empty graphic of that kind. Raises EImageError for bytes
  // the decoder rejects (the picture is then left empty of that kind). A
  // picture of more than kMaxPicturePixels pixels is kept in stored form
  // (Image stays empty; Decoded refuses it).
  void LoadFromBytes(TGraphicKind kind, Bytes bytes);
  // Gives the picture a new graphic of `kind` kept in stored form: only the
  // header is read (EImageError when it cannot be). No bytes give an empty
  // graphic of that kind.
  void KeepStored(TGraphicKind kind, Bytes bytes);
  // A picture made in memory (no file image yet).
  void SetImage(TGraphicKind kind, Bitmap image);

  // The size of the graphic: the decoded one, or the one its header gives.
  int Width() const;
  int Height() const;
  // The decoded graphic: a copy of Image, or the stored bytes decoded now
  // (not kept). Raises EImageError for bytes the decoder rejects and, with
  // "La imagen JPEG es demasiado grande (...)." and the like, for a picture
  // of more than kMaxPicturePixels pixels. Empty for an empty picture.
  Bitmap Decoded() const;

  // The file image of the graphic: the one it was read from when there is
  // one, otherwise encoded now (JPEG at JpegQuality, BMP for bitmaps; a GIF
  // made in memory is written as BMP, there being no GIF encoder).
  Bytes SaveToBytes() const;
  // The kind of what SaveToBytes writes.
  TGraphicKind SavedKind() const;

  // null when empty, otherwise {"Width", "Height"}.
  Json ToJson() const;

 private:
  PictureSize stored_;  // the header's size of FileImage
};

}  // namespace zodi::designer

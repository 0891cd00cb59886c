// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Gif.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gif_lib.h>

#include "base/PictureErrors.h"

namespace zodi {

namespace {

struct Source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buf, int length) {
  auto* src = static_cast<Source*>(gif->UserData);
  if (length <= 0) return 0;
  const std::size_t n = std::min(static_cast<std::size_t>(length), src->size - src->pos);
  if (n) std::memcpy(buf, src->data + src->pos, n);
  src->pos += n;
  return static_cast<int>(n);
}

// A failure reported by giflib: its text goes to standard error only.
[[noreturn]] void Fail(int code) {
  const char* text = GifErrorString(code);
  ThrowPictureFailure(PictureFormat::Gif, PictureFailure::Damaged, text ? text : "");
}

[[noreturn]] void Fail(PictureFailure failure) { ThrowPictureFailure(PictureFormat::Gif, failure); }

struct Closer {
  void operator()(GifFileType* g) const {
    int err = 0;
    DGifCloseFile(g, &err);
  }
};

// An LZW stream expands at most about 1 400 times (4 096 codes, each at most
// one pixel longer than the one before); a canvas needs no pixel data at all,
// so both are bounded by the size of the file with a generous factor.
constexpr std::size_t kMaxPixelsPerByte = 2048;
constexpr std::size_t kSlackPixels = 1u << 20;

void CheckSize(std::size_t w, std::size_t h, std::size_t fileSize) {
  if (w > static_cast<std::size_t>(Bitmap::kMaxSide) || h > static_cast<std::size_t>(Bitmap::kMaxSide) ||
      w * h > Bitmap::kMaxPixels || w * h > fileSize * kMaxPixelsPerByte + kSlackPixels)
    Fail(PictureFailure::TooLarge);
}

}  // namespace

bool IsGif(const std::uint8_t* data, std::size_t size) {
  return data && size >= 6 && std::memcmp(data, "GIF", 3) == 0;
}

PictureSize ReadGifSize(const std::uint8_t* data, std::size_t size) {
  // The signature and version (6 bytes), then the screen's width and height.
  if (!IsGif(data, size) || size < 10) Fail(PictureFailure::Damaged);
  return {data[6] | (data[7] << 8), data[8] | (data[9] << 8)};
}

Bitmap DecodeGif(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> alpha;
  return DecodeGif(data, size, alpha);
}

Bitmap DecodeGif(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& alpha) {
  if (!IsGif(data, size)) Fail(PictureFailure::Damaged);
  int transparent = -1;  // from the graphic control extension before the frame
  Source src{data, size, 0};
  int err = 0;
  std::unique_ptr<GifFileType, Closer> gif(DGifOpen(&src, ReadFromMemory, &err));
  if (!gif) Fail(err);
  GifFileType* g = gif.get();

  const ColorMapObject* screenMap = g->SColorMap;
  auto colorOf = [](const ColorMapObject* map, int index, std::uint8_t* bgr) {
    if (map && index >= 0 && index < map->ColorCount) {
      const GifColorType& c = map->Colors[index];
      bgr[0] = c.Blue;
      bgr[1] = c.Green;
      bgr[2] = c.Red;
    } else {
      bgr[0] = bgr[1] = bgr[2] = 0;
    }
  };

  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(g, &type) == GIF_ERROR) Fail(g->Error);
    if (type == TERMINATE_RECORD_TYPE) Fail(PictureFailure::Empty);
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(g, &code, &ext) == GIF_ERROR) Fail(g->Error);
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) transparent = (ext[1] & 0x01) ? ext[4] : -1;
      while (ext) {
        if (DGifGetExtensionNext(g, &ext) == GIF_ERROR) Fail(g->Error);
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(g) == GIF_ERROR) Fail(g->Error);
    const GifImageDesc& d = g->Image;
    if (d.Width <= 0 || d.Height <= 0 || d.Left < 0 || d.Top < 0) Fail(PictureFailure::Damaged);
    const std::size_t fw = static_cast<std::size_t>(d.Width), fh = static_cast<std::size_t>(d.Height);
    CheckSize(fw, fh, size);
    int cw = g->SWidth, ch = g->SHeight;
    if (cw <= 0 || ch <= 0) {
      cw = d.Left + d.Width;
      ch = d.Top + d.Height;
    }
    CheckSize(static_cast<std::size_t>(cw), static_cast<std::size_t>(ch), size);
    Bitmap bmp(cw, ch);
    alpha.assign(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch), transparent >= 0 ? 0 : 255);
    std::uint8_t bg[3];
    colorOf(screenMap, g->SBackGroundColor, bg);
    for (int y = 0; y < ch; ++y) {
      std::uint8_t* row = bmp.ScanLine(y);
      for (int x = 0; x < cw; ++x) std::memcpy(row + x * 3, bg, 3);
    }
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : screenMap;
    std::vector<GifPixelType> line(fw);
    // Interlaced frames come in four passes.
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    const int passes = d.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int start = d.Interlace ? kStart[pass] : 0, step = d.Interlace ? kStep[pass] : 1;
      for (int fy = start; fy < d.Height; fy += step) {
        if (DGifGetLine(g, line.data(), d.Width) == GIF_ERROR) Fail(g->Error);
        const int y = d.Top + fy;
        if (y >= ch) continue;
        std::uint8_t* row = bmp.ScanLine(y);
        for (int fx = 0; fx < d.Width; ++fx) {
          const int x = d.Left + fx;
          if (x >= cw) break;
          const int index = line[static_cast<std::size_t>(fx)];
          colorOf(map, index, row + x * 3);
          alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(cw) + static_cast<std::size_t>(x)] =
              index == transparent ? 0 : 255;
        }
      }
    }
    return bmp;
  }
}

}  // namespace zodi

// SPDX-License-Identifier: GPL-3.0-or-later
// The picture decoders and their header readers: the first byte picks BMP,
// JPEG, GIF or a cursor file.
#include "FuzzCommon.h"
#include "base/Bmp.h"
#include "base/CursorFile.h"
#include "base/Gif.h"
#include "base/Jpeg.h"

using namespace zodi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  try {
    Bitmap b;
    switch (data[0] % 4) {
      case 0: (void)ReadBmpSize(data + 1, size - 1); b = DecodeBmp(data + 1, size - 1); break;
      case 1: (void)ReadJpegSize(data + 1, size - 1); b = DecodeJpeg(data + 1, size - 1); break;
      case 2: (void)ReadGifSize(data + 1, size - 1); b = DecodeGif(data + 1, size - 1); break;
      default:
        if (const auto cursor = ReadCursorFile(data + 1, size - 1); cursor && !cursor->Pixels.empty())
          (void)cursor->Pixel(cursor->Width - 1, cursor->Height - 1);
        break;
    }
    if (!b.Empty()) (void)b.Pixel(b.Width() - 1, b.Height() - 1);
  } catch (const Exception&) {
  }
  return 0;
}

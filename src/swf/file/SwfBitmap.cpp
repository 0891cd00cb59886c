// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/file/SwfBitmap.h"

#include <algorithm>

#include "base/Gif.h"
#include "base/Jpeg.h"
#include "swf/file/SwfBits.h"
#include "swf/file/SwfFile.h"
#include "swf/file/SwfPng.h"

namespace zodi::swf {

namespace {

// Turns the picture data of bitmap characters into 32-bit premultiplied pixels. For JPEG data,
// JoinJpeg puts the tables before the image and SpliceSegments removes the markers left between
// them; DecodeImageBytes then picks the PNG, GIF or JPEG decoder. DecodeJpegWithAlpha applies a
// separate alpha plane to that result, while DecodeLossless unpacks its pixels itself, by format.
// The functions share no state, so calls may come in any order.
bool StartsWith(const std::uint8_t* d, std::size_t n, std::uint8_t a, std::uint8_t b) {
  return n >= 2 && d[0] == a && d[1] == b;
}

// Drops every end-of-image + start-of-image pair met between the segments
// before the scan, which joins a tables stream to its image.
Bytes SpliceSegments(Bytes b) {
  std::size_t pos = StartsWith(b.data(), b.size(), 0xFF, 0xD8) ? 2 : 0;
  // Four bytes must remain, since the marker and the two bytes after it are read below.
  while (pos + 4 <= b.size() && b[pos] == 0xFF) {
    const std::uint8_t marker = b[pos + 1];
    if (marker == 0xD9 && b[pos + 2] == 0xFF && b[pos + 3] == 0xD8) {
      // pos stays where it is, so the segment that moves into the gap is looked at next.
      b.erase(b.begin() + static_cast<std::ptrdiff_t>(pos), b.begin() + static_cast<std::ptrdiff_t>(pos + 4));
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) break;  // the scan (or the end) begins
    if (marker == 0xFF) {
      // An 0xFF before a marker is only fill, so one byte is stepped over.
      ++pos;
      continue;
    }
    // The length is big-endian and counts its own two bytes but not the marker: 67 moves pos by
    // 69.
    const std::size_t len = static_cast<std::size_t>(b[pos + 2] << 8 | b[pos + 3]);
    pos += 2 + len;
  }
  return b;
}

std::uint32_t Premultiplied(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  // Adding 127 rounds to the nearest: 200 at alpha 128 gives 100. A full 255 gives exactly the
  // alpha, so no colour exceeds it.
  return (a << 24) | ((r * a + 127) / 255 << 16) | ((g * a + 127) / 255 << 8) | ((b * a + 127) / 255);
}

BitmapImage FromBitmap(const Bitmap& bmp) {
  BitmapImage img;
  if (bmp.Empty()) return img;
  img.width = bmp.Width();
  img.height = bmp.Height();
  img.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
  for (int y = 0; y < img.height; ++y) {
    const std::uint8_t* row = bmp.ScanLine(y);
    std::uint32_t* out = img.pixels.data() + static_cast<std::size_t>(y) * img.width;
    // A row holds blue, green, red for each pixel. Alpha is full, so the colours are already
    // premultiplied.
    for (int x = 0; x < img.width; ++x)
      out[x] = 0xFF000000u | (static_cast<std::uint32_t>(row[x * 3 + 2]) << 16) | (row[x * 3 + 1] << 8) | row[x * 3];
  }
  return img;
}

void CheckSize(std::size_t w, std::size_t h) {
  if (w == 0 || h == 0 || w * h > kMaxBitmapPixels) throw SwfError(kDamagedMovieMessage);
}

BitmapImage DecodeImageBytes(const Bytes& b) {
  if (IsPng(b.data(), b.size())) return DecodePng(b.data(), b.size());
  if (IsGif(b.data(), b.size())) {
    // A GIF keeps its transparent colour.
    std::vector<std::uint8_t> alpha;
    const Bitmap gif = DecodeGif(b.data(), b.size(), alpha);
    CheckSize(static_cast<std::size_t>(gif.Width()), static_cast<std::size_t>(gif.Height()));
    BitmapImage img = FromBitmap(gif);
    // A transparent pixel is cleared whole, as premultiplied colour must be 0 where alpha is 0.
    for (std::size_t i = 0; i < img.pixels.size() && i < alpha.size(); ++i)
      if (alpha[i] == 0) img.pixels[i] = 0;
    return img;
  }
  const Bitmap bmp = DecodeJpeg(b);
  CheckSize(static_cast<std::size_t>(bmp.Width()), static_cast<std::size_t>(bmp.Height()));
  return FromBitmap(bmp);
}

}  // namespace

Bytes JoinJpeg(const std::uint8_t* tables, std::size_t tablesSize, const std::uint8_t* image, std::size_t imageSize) {
  Bytes b;
  auto add = [&b](const std::uint8_t* d, std::size_t n) {
    // A stream may open with a stray end-start pair.
    if (n >= 4 && d[0] == 0xFF && d[1] == 0xD9 && d[2] == 0xFF && d[3] == 0xD8) {
      // Left in front of the image, the pair would follow the tables' own end marker, and
      // SpliceSegments would stop there.
      d += 4;
      n -= 4;
    }
    b.insert(b.end(), d, d + n);
  };
  if (tablesSize > 0) add(tables, tablesSize);
  add(image, imageSize);
  return SpliceSegments(std::move(b));
}

BitmapImage DecodeJpegCharacter(const Bytes& jpegTables, const std::uint8_t* data, std::size_t size) {
  // Tested before joining, as tables placed in front would hide the PNG signature.
  if (IsPng(data, size)) return DecodePng(data, size);
  return DecodeImageBytes(JoinJpeg(jpegTables.data(), jpegTables.size(), data, size));
}

BitmapImage DecodeJpegWithAlpha(const std::uint8_t* data, std::size_t size, const std::uint8_t* alpha,
                                std::size_t alphaSize) {
  if (IsPng(data, size)) return DecodePng(data, size);
  if (IsGif(data, size)) return DecodeImageBytes(Bytes(data, data + size));
  BitmapImage img = DecodeImageBytes(JoinJpeg(nullptr, 0, data, size));
  if (alphaSize == 0 || img.Empty()) return img;
  const std::size_t n = img.pixels.size();
  const Bytes a = Inflate(alpha, alphaSize, n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t p = img.pixels[i];
    // Pixels past the end of a short alpha plane stay opaque.
    const std::uint32_t av = i < a.size() ? a[i] : 0xFF;
    img.pixels[i] = Premultiplied(av, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  return img;
}

BitmapImage DecodeLossless(const std::uint8_t* data, std::size_t size, int version) {
  BitReader r(data, size);
  const int format = r.U8();
  const std::size_t w = r.U16();
  const std::size_t h = r.U16();
  // Checked before the pixels are allocated, so a bad header cannot ask for more than
  // kMaxBitmapPixels.
  CheckSize(w, h);
  const bool alpha = version >= 2;
  BitmapImage img;
  img.width = static_cast<int>(w);
  img.height = static_cast<int>(h);
  img.pixels.assign(w * h, 0);
  auto store = [&](std::size_t i, std::uint32_t a, std::uint32_t rr, std::uint32_t g, std::uint32_t b) {
    // Lossless2 colours are premultiplied already; keep them no brighter
    // than their alpha.
    if (alpha)
      img.pixels[i] = (a << 24) | (std::min(rr, a) << 16) | (std::min(g, a) << 8) | std::min(b, a);
    else
      img.pixels[i] = 0xFF000000u | (rr << 16) | (g << 8) | b;
  };
  if (format == 3) {
    const std::size_t colors = static_cast<std::size_t>(r.U8()) + 1;
    const std::size_t entry = alpha ? 4 : 3;
    // Rows are padded to a multiple of 4 bytes: a width of 5 takes 8.
    const std::size_t stride = (w + 3) & ~std::size_t{3};
    const Bytes z = Inflate(r.Here(), r.Remaining(), colors * entry + stride * h);
    // Counts only the colours that arrived whole. An index past them leaves its pixel at 0, which
    // is transparent.
    const std::size_t table = std::min(z.size(), colors * entry) / entry;
    for (std::size_t y = 0; y < h; ++y)
      for (std::size_t x = 0; x < w; ++x) {
        const std::size_t at = colors * entry + y * stride + x;
        // Data that ends early gives the picture so far, with the remaining pixels 0.
        if (at >= z.size()) return img;
        const std::size_t c = z[at];
        if (c >= table) continue;
        const std::uint8_t* e = z.data() + c * entry;
        store(y * w + x, alpha ? e[3] : 0xFF, e[0], e[1], e[2]);
      }
  } else if (format == 4 && !alpha) {
    // Padding applies to bytes, not pixels: a width of 3 is 6 bytes, stored as 8.
    const std::size_t stride = (w * 2 + 3) & ~std::size_t{3};
    const Bytes z = Inflate(r.Here(), r.Remaining(), stride * h);
    for (std::size_t y = 0; y < h; ++y)
      for (std::size_t x = 0; x < w; ++x) {
        const std::size_t at = y * stride + x * 2;
        if (at + 1 >= z.size()) return img;
        const std::uint32_t v = static_cast<std::uint32_t>(z[at] << 8 | z[at + 1]);
        // Repeating the top bits fills the whole range: 31 becomes 255 and 16 becomes 132, where a
        // plain shift would stop at 248.
        const auto five = [](std::uint32_t c) { return (c << 3) | (c >> 2); };
        store(y * w + x, 0xFF, five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31));
      }
  } else if (format == 5) {
    // Four bytes a pixel, alpha first, with no row padding. Version 1 ignores the first byte and
    // stays opaque.
    const Bytes z = Inflate(r.Here(), r.Remaining(), w * h * 4);
    for (std::size_t i = 0; i < w * h && i * 4 + 3 < z.size(); ++i)
      store(i, alpha ? z[i * 4] : 0xFF, z[i * 4 + 1], z[i * 4 + 2], z[i * 4 + 3]);
  } else {
    // Format 4 with version 2 also ends here, as 15-bit colour is accepted only without alpha.
    throw SwfError(kDamagedMovieMessage);
  }
  return img;
}

}  // namespace zodi::swf

// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/file/SwfPng.h"

#include <png.h>

#include <cstring>
#include <memory>
#include <vector>

#include "swf/file/SwfTypes.h"

namespace zodi::swf {

namespace {

struct Source {
  const std::uint8_t* data;
  std::size_t size, pos;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* s = static_cast<Source*>(png_get_io_ptr(png));
  if (n > s->size - s->pos) png_error(png, "short");
  std::memcpy(out, s->data + s->pos, n);
  s->pos += n;
}

void Quiet(png_structp, png_const_charp) {}

[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

}  // namespace

bool IsPng(const std::uint8_t* data, std::size_t size) { return size >= 8 && png_sig_cmp(data, 0, 8) == 0; }

BitmapImage DecodePng(const std::uint8_t* data, std::size_t size) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
  if (!png) throw SwfError(kDamagedMovieMessage);
  png_infop info = png_create_info_struct(png);
  Source src{data, size, 0};
  // What the decoding fills in lives on the heap: a jump back from libpng
  // leaves this frame's own variables as they were when it set the jump.
  struct Decoded {
    BitmapImage img;
    std::vector<png_bytep> rows;
    std::vector<std::uint8_t> rgba;
    bool ok = false;
  };
  const auto d = std::make_unique<Decoded>();
  BitmapImage& img = d->img;
  std::vector<png_bytep>& rows = d->rows;
  std::vector<std::uint8_t>& rgba = d->rgba;
  bool& ok = d->ok;
  if (info && setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &src, ReadBytes);
    png_set_user_limits(png, 16384, 16384);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (w > 0 && h > 0 && static_cast<std::size_t>(w) * h <= kMaxBitmapPixels) {
      png_set_expand(png);
      png_set_strip_16(png);
      png_set_gray_to_rgb(png);
      png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
      png_set_interlace_handling(png);
      png_read_update_info(png, info);
      if (png_get_rowbytes(png, info) == static_cast<std::size_t>(w) * 4) {
        rgba.resize(static_cast<std::size_t>(w) * h * 4);
        rows.resize(h);
        for (png_uint_32 y = 0; y < h; ++y) rows[y] = rgba.data() + static_cast<std::size_t>(y) * w * 4;
        png_read_image(png, rows.data());
        img.width = static_cast<int>(w);
        img.height = static_cast<int>(h);
        ok = true;
      }
    }
  }
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (!ok) throw SwfError(kDamagedMovieMessage);
  rows.clear();
  img.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
  for (std::size_t i = 0; i < img.pixels.size(); ++i) {
    const std::uint32_t r = rgba[i * 4], g = rgba[i * 4 + 1], b = rgba[i * 4 + 2], a = rgba[i * 4 + 3];
    img.pixels[i] = (a << 24) | ((r * a + 127) / 255 << 16) | ((g * a + 127) / 255 << 8) | ((b * a + 127) / 255);
  }
  return std::move(img);
}

}  // namespace zodi::swf

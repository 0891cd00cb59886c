// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <string>

#include <jpeglib.h>

#include "base/PictureErrors.h"

namespace zodi {

namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr, int) {}  // warnings are not shown

// libjpeg's errors through `err`: they end the guarded work, warnings are dropped.
template <class Info>
void UseErrors(Info& cinfo, ErrorManager& err) {
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  err.pub.emit_message = OnMessage;
}

// Runs `work` with libjpeg's error exit turned into a return value: false
// when libjpeg failed (its message is in err.message). The jump lands in this
// small frame, which holds nothing that the jump could leave stale.
template <class Work>
bool RunGuarded(ErrorManager& err, Work&& work) {
  if (setjmp(err.jump)) return false;
  work();
  return true;
}

}  // namespace

Bitmap DecodeJpeg(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || data == nullptr) ThrowPictureFailure(PictureFormat::Jpeg, PictureFailure::Empty);
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  UseErrors(cinfo, err);
  Bitmap bmp;
  std::vector<std::uint8_t> row;
  const bool ok = RunGuarded(err, [&] {
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    if (cinfo.image_width > static_cast<unsigned>(Bitmap::kMaxSide) ||
        cinfo.image_height > static_cast<unsigned>(Bitmap::kMaxSide) ||
        static_cast<std::size_t>(cinfo.image_width) * cinfo.image_height > Bitmap::kMaxPixels) {
      jpeg_destroy_decompress(&cinfo);
      ThrowPictureFailure(PictureFormat::Jpeg, PictureFailure::TooLarge);
    }
    jpeg_start_decompress(&cinfo);
    bmp.SetSize(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    if (cmyk) row.resize(static_cast<std::size_t>(cinfo.output_width) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
      const int y = static_cast<int>(cinfo.output_scanline);
      JSAMPROW dest = cmyk ? row.data() : bmp.ScanLine(y);
      jpeg_read_scanlines(&cinfo, &dest, 1);
      if (cmyk) {
        // Adobe writes CMYK inverted; that is what is met in practice.
        std::uint8_t* out = bmp.ScanLine(y);
        for (unsigned x = 0; x < cinfo.output_width; ++x) {
          const unsigned c = row[x * 4], m = row[x * 4 + 1], yy = row[x * 4 + 2], k = row[x * 4 + 3];
          out[x * 3 + 0] = static_cast<std::uint8_t>(yy * k / 255);
          out[x * 3 + 1] = static_cast<std::uint8_t>(m * k / 255);
          out[x * 3 + 2] = static_cast<std::uint8_t>(c * k / 255);
        }
      }
    }
    jpeg_finish_decompress(&cinfo);
  });
  if (!ok) {
    jpeg_destroy_decompress(&cinfo);
    ThrowPictureFailure(PictureFormat::Jpeg, PictureFailure::Damaged, err.message);
  }
  jpeg_destroy_decompress(&cinfo);
  return bmp;
}

PictureSize ReadJpegSize(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || data == nullptr) ThrowPictureFailure(PictureFormat::Jpeg, PictureFailure::Empty);
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  UseErrors(cinfo, err);
  PictureSize result;
  const bool ok = RunGuarded(err, [&] {
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    result.width = static_cast<int>(std::min<unsigned>(cinfo.image_width, 0x7FFFFFFF));
    result.height = static_cast<int>(std::min<unsigned>(cinfo.image_height, 0x7FFFFFFF));
  });
  jpeg_destroy_decompress(&cinfo);
  if (!ok) ThrowPictureFailure(PictureFormat::Jpeg, PictureFailure::Damaged, err.message);
  return result;
}

Bytes EncodeJpeg(const Bitmap& bitmap, int quality) {
  if (bitmap.Empty()) ThrowPictureFailure(PictureFormat::Jpeg, PictureFailure::Empty);
  if (quality < 1) quality = 1;
  if (quality > 100) quality = 100;
  jpeg_compress_struct cinfo{};
  ErrorManager err{};
  UseErrors(cinfo, err);
  unsigned char* buffer = nullptr;
  unsigned long bufferSize = 0;
  const bool ok = RunGuarded(err, [&] {
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &bufferSize);
    cinfo.image_width = static_cast<JDIMENSION>(bitmap.Width());
    cinfo.image_height = static_cast<JDIMENSION>(bitmap.Height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
      JSAMPROW row = const_cast<JSAMPROW>(bitmap.ScanLine(static_cast<int>(cinfo.next_scanline)));
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
  });
  if (!ok) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    ThrowPictureFailure(PictureFormat::Jpeg, PictureFailure::NotSaved, err.message);
  }
  Bytes out(buffer, buffer + bufferSize);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

}  // namespace zodi

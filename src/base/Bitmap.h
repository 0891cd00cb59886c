// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A 24-bit picture: rows of blue, green, red bytes, each row padded to a
// multiple of four bytes (as a Windows DIB and as QImage::Format_BGR888 want
// them). Row 0 is the top row.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zodi {

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height) { SetSize(width, height); }

  // Sizes of 0 or less give an empty bitmap. Throws EImageError for sizes
  // too large to hold.
  void SetSize(int width, int height);
  void Clear() { SetSize(0, 0); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  std::size_t Stride() const { return stride_; }

  std::uint8_t* ScanLine(int y) { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }
  const std::uint8_t* ScanLine(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * stride_;
  }
  std::uint8_t* Bits() { return pixels_.data(); }
  const std::uint8_t* Bits() const { return pixels_.data(); }

  // Colours as Windows colour values: red in the low byte.
  std::uint32_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, std::uint32_t color);
  void Fill(std::uint32_t color);

  bool operator==(const Bitmap& o) const {
    return width_ == o.width_ && height_ == o.height_ && pixels_ == o.pixels_;
  }

  // The largest side accepted from any file: a guard against size fields of
  // damaged pictures.
  static constexpr int kMaxSide = 32768;
  static constexpr std::size_t kMaxPixels = 64u * 1024u * 1024u;

 private:
  int width_ = 0;
  int height_ = 0;
  std::size_t stride_ = 0;
  std::vector<std::uint8_t> pixels_;
};

// The width and height a picture's header gives, read without decoding it.
struct PictureSize {
  int width = 0;
  int height = 0;
  std::size_t Pixels() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
};

// Bilinear resize of source into target, whose size the caller has set; 32-bit
// integer arithmetic with 15 fraction bits.
void ResampleBilinear(const Bitmap& source, Bitmap& target);

}  // namespace zodi

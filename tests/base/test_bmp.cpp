// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "base/Bmp.h"
#include "base/Errors.h"

using namespace zodi;

namespace {

// Builds BMP file images field by field.
struct BmpBuilder {
  int width = 0, height = 0, bits = 24;
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB
  std::vector<std::uint32_t> masks;    // after a 40-byte header
  Bytes pixels;
  bool core = false;

  Bytes Build() const {
    MemoryStream s;
    const std::uint32_t header = core ? 12 : 40;
    const std::uint32_t entry = core ? 3 : 4;
    const std::uint32_t off =
        14 + header + 4 * static_cast<std::uint32_t>(masks.size()) + entry * static_cast<std::uint32_t>(palette.size());
    s.WriteUInt8('B');
    s.WriteUInt8('M');
    s.WriteUInt32(off + static_cast<std::uint32_t>(pixels.size()));
    s.WriteUInt32(0);
    s.WriteUInt32(off);
    s.WriteUInt32(header);
    if (core) {
      s.WriteUInt16(static_cast<std::uint16_t>(width));
      s.WriteUInt16(static_cast<std::uint16_t>(height));
      s.WriteUInt16(1);
      s.WriteUInt16(static_cast<std::uint16_t>(bits));
    } else {
      s.WriteInt32(width);
      s.WriteInt32(height);
      s.WriteUInt16(1);
      s.WriteUInt16(static_cast<std::uint16_t>(bits));
      s.WriteUInt32(compression);
      s.WriteUInt32(static_cast<std::uint32_t>(pixels.size()));
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteUInt32(static_cast<std::uint32_t>(palette.size()));
      s.WriteUInt32(0);
    }
    for (auto m : masks) s.WriteUInt32(m);
    for (auto c : palette) {
      s.WriteUInt8(static_cast<std::uint8_t>(c));
      s.WriteUInt8(static_cast<std::uint8_t>(c >> 8));
      s.WriteUInt8(static_cast<std::uint8_t>(c >> 16));
      if (!core) s.WriteUInt8(0);
    }
    s.Write(pixels);
    return s.TakeData();
  }
};

// Windows colour (red low) of a pixel.
std::uint32_t At(const Bitmap& b, int x, int y) { return b.Pixel(x, y); }
constexpr std::uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kBlack = 0;
// Palette entries are 0x00RRGGBB.
const std::vector<std::uint32_t> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

}  // namespace

TEST(Bmp, WriterRoundTripsThroughReader) {
  Bitmap b(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) b.SetPixel(x, y, static_cast<std::uint32_t>(x * 40 + y * 7000));
  const Bytes bytes = EncodeBmp(b);
  EXPECT_EQ(bytes.size(), 54u + 16u * 3u);
  EXPECT_EQ(DecodeBmp(bytes), b);
}

TEST(Bmp, PalettedDepthsBottomUpAndTopDown) {
  // A 3x2 picture: top row red, green, blue; bottom row black, red, black.
  struct Case {
    int bits;
    Bytes bottomRow, topRow;  // each padded to 4 bytes
  } cases[] = {
      {1, {0x40, 0, 0, 0}, {0xA0, 0, 0, 0}},  // palette of 2: 0 black, 1 red
      {4, {0x01, 0x00, 0, 0}, {0x12, 0x30, 0, 0}},
      {8, {0, 1, 0, 0}, {1, 2, 3, 0}},
  };
  for (const Case& c : cases) {
    for (bool topDown : {false, true}) {
      BmpBuilder bb;
      bb.width = 3;
      bb.height = topDown ? -2 : 2;
      bb.bits = c.bits;
      bb.palette = c.bits == 1 ? std::vector<std::uint32_t>{0, 0xFF0000} : kPalette;
      const Bytes& first = topDown ? c.topRow : c.bottomRow;
      const Bytes& second = topDown ? c.bottomRow : c.topRow;
      bb.pixels = first;
      bb.pixels.insert(bb.pixels.end(), second.begin(), second.end());
      const Bitmap b = DecodeBmp(bb.Build());
      ASSERT_EQ(b.Width(), 3);
      ASSERT_EQ(b.Height(), 2);
      EXPECT_EQ(At(b, 0, 1), kBlack) << c.bits;
      EXPECT_EQ(At(b, 1, 1), kRed) << c.bits;
      EXPECT_EQ(At(b, 0, 0), kRed) << c.bits << topDown;
      if (c.bits > 1) {
        EXPECT_EQ(At(b, 1, 0), kGreen) << c.bits;
        EXPECT_EQ(At(b, 2, 0), kBlue) << c.bits;
      }
    }
  }
}

TEST(Bmp, CoreHeaderWithThreeByteEntries) {
  BmpBuilder bb;
  bb.core = true;
  bb.width = 2;
  bb.height = 1;
  bb.bits = 8;
  bb.palette = kPalette;
  bb.pixels = {3, 2, 0, 0};
  const Bitmap b = DecodeBmp(bb.Build());
  EXPECT_EQ(At(b, 0, 0), kBlue);
  EXPECT_EQ(At(b, 1, 0), kGreen);
}

TEST(Bmp, SixteenAndThirtyTwoBits) {
  {
    BmpBuilder bb;  // 5-5-5 by default
    bb.width = 2;
    bb.height = 1;
    bb.bits = 16;
    bb.pixels = {0x00, 0x7C, 0x1F, 0x00};
    const Bitmap b = DecodeBmp(bb.Build());
    EXPECT_EQ(At(b, 0, 0), kRed);
    EXPECT_EQ(At(b, 1, 0), kBlue);
  }
  {
    BmpBuilder bb;  // 5-6-5 bit fields
    bb.width = 1;
    bb.height = 1;
    bb.bits = 16;
    bb.compression = 3;
    bb.masks = {0xF800, 0x07E0, 0x001F};
    bb.pixels = {0xE0, 0x07, 0, 0};
    EXPECT_EQ(At(DecodeBmp(bb.Build()), 0, 0), kGreen);
  }
  {
    BmpBuilder bb;  // blue, green, red, unused
    bb.width = 2;
    bb.height = 1;
    bb.bits = 32;
    bb.pixels = {0, 0, 0xFF, 0x80, 0xFF, 0xFF, 0xFF, 0};
    const Bitmap b = DecodeBmp(bb.Build());
    EXPECT_EQ(At(b, 0, 0), kRed);
    EXPECT_EQ(At(b, 1, 0), kWhite);
  }
}

TEST(Bmp, RunLengthEncoded) {
  {
    BmpBuilder bb;  // RLE8, 4x2: bottom row run of 4 red; top row absolute 1,2,3 then run of 1 black
    bb.width = 4;
    bb.height = 2;
    bb.bits = 8;
    bb.compression = 1;
    bb.palette = kPalette;
    bb.pixels = {4, 1, 0, 0, 0, 3, 1, 2, 3, 0, 1, 0, 0, 1};
    const Bitmap b = DecodeBmp(bb.Build());
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(b, x, 1), kRed);
    EXPECT_EQ(At(b, 0, 0), kRed);
    EXPECT_EQ(At(b, 1, 0), kGreen);
    EXPECT_EQ(At(b, 2, 0), kBlue);
    EXPECT_EQ(At(b, 3, 0), kBlack);
  }
  {
    BmpBuilder bb;  // RLE4, 4x1: run of 3 alternating 1/2, then delta right by nothing, end
    bb.width = 4;
    bb.height = 1;
    bb.bits = 4;
    bb.compression = 2;
    bb.palette = kPalette;
    bb.pixels = {3, 0x12, 1, 0x30, 0, 1};
    const Bitmap b = DecodeBmp(bb.Build());
    EXPECT_EQ(At(b, 0, 0), kRed);
    EXPECT_EQ(At(b, 1, 0), kGreen);
    EXPECT_EQ(At(b, 2, 0), kRed);
    EXPECT_EQ(At(b, 3, 0), kBlue);
  }
}

TEST(Bmp, DamagedFilesRaise) {
  BmpBuilder good;
  good.width = 2;
  good.height = 2;
  good.pixels = Bytes(16, 0);
  ASSERT_NO_THROW(DecodeBmp(good.Build()));

  std::vector<std::pair<const char*, Bytes>> cases;
  auto variant = [&](const char* what, auto change) {
    BmpBuilder b = good;
    change(b);
    cases.emplace_back(what, b.Build());
  };
  variant("huge width", [](BmpBuilder& b) { b.width = 1 << 30; });
  variant("height beyond data", [](BmpBuilder& b) { b.height = 100000; });
  variant("zero width", [](BmpBuilder& b) { b.width = 0; });
  variant("bad depth", [](BmpBuilder& b) { b.bits = 7; });
  variant("rle8 on 24 bits", [](BmpBuilder& b) { b.compression = 1; });
  variant("unknown compression", [](BmpBuilder& b) { b.compression = 4; });
  variant("rows cut", [](BmpBuilder& b) { b.pixels.resize(10); });
  variant("top-down rle", [](BmpBuilder& b) {
    b.bits = 8;
    b.compression = 1;
    b.height = -2;
    b.palette = kPalette;
  });
  variant("rle far larger than its data", [](BmpBuilder& b) {
    b.bits = 8;
    b.compression = 1;
    b.width = 30000;
    b.height = 2000;
    b.palette = kPalette;
    b.pixels = {0, 1};
  });
  Bytes cut = good.Build();
  cut.resize(20);
  cases.emplace_back("header cut", cut);
  Bytes badOffset = good.Build();
  badOffset[10] = 0xFF;
  badOffset[11] = 0xFF;
  cases.emplace_back("offset beyond data", badOffset);
  Bytes badHeader = good.Build();
  badHeader[14] = 0xF0;
  badHeader[15] = 0xFF;
  cases.emplace_back("header size beyond data", badHeader);
  cases.emplace_back("no signature", Bytes(60, 0));
  for (auto& [what, bytes] : cases) EXPECT_THROW(DecodeBmp(bytes), EImageError) << what;
}

TEST(Bmp, RunsThatLeaveThePictureStayInside) {
  BmpBuilder bb;  // runs longer than the row, deltas past the end, an absolute run cut short
  bb.width = 2;
  bb.height = 2;
  bb.bits = 8;
  bb.compression = 1;
  bb.palette = kPalette;
  bb.pixels = {255, 1, 0, 2, 200, 200, 0, 0, 10, 2, 0, 5, 1};
  const Bitmap b = DecodeBmp(bb.Build());
  EXPECT_EQ(At(b, 0, 1), kRed);
  EXPECT_EQ(At(b, 1, 1), kRed);
}

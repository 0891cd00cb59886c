// SPDX-License-Identifier: GPL-3.0-or-later
// Cursor files read from memory: the image, its mask and hot spot, and the
// damaged files that are refused.
#include <gtest/gtest.h>

#include "base/CursorFile.h"
#include "support/CursorFiles.h"

namespace zodi {
namespace {

TEST(CursorFile, ReadsTheImageAndItsHotSpotAndRefusesDamagedFiles) {
  const Bytes good = test::CurFile(31, 0);
  const std::optional<CursorFileImage> image = ReadCursorFile(good);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->HotSpotX, 31);
  EXPECT_EQ(image->HotSpotY, 0);
  EXPECT_EQ(image->Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(image->Pixel(5, 5), 0xFF000000u);

  auto patched = [&](std::size_t at, std::uint8_t v) {
    Bytes b = good;
    b[at] = v;
    return b;
  };
  const Bytes damaged[] = {
      Bytes(good.begin(), good.begin() + 30),  // header cut
      Bytes(good.begin(), good.end() - 200),   // pixels cut
      patched(2, 3),                           // neither icon nor cursor
      patched(17, 0x7F),                       // image offset beyond the file
      patched(26, 0x7F),                       // a huge width
      patched(36, 5),                          // 5 bits per pixel
      Bytes{},
  };
  for (const Bytes& b : damaged) EXPECT_FALSE(ReadCursorFile(b)) << b.size();
}

}  // namespace
}  // namespace zodi

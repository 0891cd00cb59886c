// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged pictures fail with a Spanish sentence naming the format; the
// codec's own text goes to standard error only.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/Bmp.h"
#include "base/Errors.h"
#include "base/Gif.h"
#include "base/Jpeg.h"

using namespace zodi;

namespace {

Bytes Cut(const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)); }

Bitmap Sample() {
  Bitmap b(16, 8);
  b.Fill(0x00336699);
  return b;
}

}  // namespace

TEST(PictureErrors, DamagedPicturesGiveSpanishTextsWithoutTheCodecsDetail) {
  const Bytes jpeg = EncodeJpeg(Sample(), 90);
  const Bytes bmp = EncodeBmp(Sample());
  Bytes badBmp = bmp;
  badBmp[14] = 7;  // an info header size that no BMP has
  const std::string jpegDamaged = "La imagen JPEG est\xC3\xA1 da\xC3\xB1" "ada o no es v\xC3\xA1lida.";
  const std::string gifDamaged = "La imagen GIF est\xC3\xA1 da\xC3\xB1" "ada o no es v\xC3\xA1lida.";
  const std::string bmpDamaged = "La imagen BMP est\xC3\xA1 da\xC3\xB1" "ada o no es v\xC3\xA1lida.";
  const struct {
    const char* what;
    std::function<void()> decode;
    std::string message;
    const char* detail;  // a piece of the codec's text on standard error, or empty
  } cases[] = {
      {"JPEG with a foreign start", [] { DecodeJpeg(Bytes{0xDF, 0xCF, 0x00, 0x10, 0x20, 0x30}); }, jpegDamaged,
       "Not a JPEG file"},
      {"JPEG cut short", [&] { DecodeJpeg(Cut(jpeg, 40)); }, jpegDamaged, ""},
      {"empty JPEG", [] { DecodeJpeg(Bytes{}); }, "La imagen JPEG est\xC3\xA1 vac\xC3\xAD" "a.", ""},
      {"GIF cut in its screen", [] { DecodeGif(Bytes{'G', 'I', 'F', '8', '9', 'a', 0x10}); }, gifDamaged, ""},
      {"GIF without signature", [] { DecodeGif(Bytes{'G', 'I', 'X', '8', '9', 'a'}); }, gifDamaged, ""},
      {"BMP with a foreign header", [&] { DecodeBmp(badBmp); }, bmpDamaged, ""},
      {"BMP cut short", [&] { DecodeBmp(Cut(bmp, 30)); }, bmpDamaged, ""},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    std::string message;
    try {
      c.decode();
    } catch (const EImageError& e) {
      message = e.what();
    }
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(message, c.message) << c.what;
    if (*c.detail) {
      EXPECT_NE(stderrText.find(c.detail), std::string::npos) << c.what << ": " << stderrText;
    }
  }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>

#include "LessonFixtures.h"
#include "base/FormatFloat.h"
#include "support/ClaimedJpeg.h"
#include "support/TempDir.h"

using namespace zodi;
using namespace zodi::designer;

namespace {
Bytes Payload(const TRecurso& r) {
  MemoryStream s;
  r.SaveToStream(s);
  return s.TakeData();
}
}  // namespace

TEST(Resources, EveryClassReadsWhatItWritesAndWritesWhatItRead) {
  const char* names[] = {"", "TRecursoImagen", "TRecursoVideo", "TRecursoTextoSonido", "TRecursoTextoLibre",
                         "TRecursoSonido", "TRecursoPantalla", "TRecursoFlash", "TRecursoCuadroHint"};
  LessonVersionScope scope(27);
  for (int type = 1; type <= 8; ++type) {
    auto written = test::SampleResource(type, type);
    const Bytes bytes = Payload(*written);
    auto read = CreateResource(type);
    MemoryStream s(bytes);
    read->LoadFromStream(s);
    EXPECT_EQ(s.Remaining(), 0u) << type;
    EXPECT_STREQ(read->ClassName(), names[type]);
    EXPECT_EQ(read->TypeCode(), type);
    EXPECT_EQ(read->Key, written->Key);
    EXPECT_EQ(read->Name, written->Name);
    EXPECT_EQ(read->Data, written->Data) << type;
    read->Id = written->Id;
    EXPECT_EQ(read->ToJson().Dump(), written->ToJson().Dump()) << type;
    EXPECT_EQ(Payload(*read), bytes) << type;
    // Every stream that ends early raises instead of reading past its end.
    for (std::size_t n = 0; n < bytes.size(); n += 1 + n / 16) {
      auto partial = CreateResource(type);
      MemoryStream cut(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
      EXPECT_THROW(partial->LoadFromStream(cut), Exception) << type << " cut at " << n;
    }
  }
  EXPECT_EQ(CreateResource(0), nullptr);
  EXPECT_EQ(CreateResource(9), nullptr);
}

TEST(Resources, AssignCopiesDeeply) {
  for (int type = 1; type <= 8; ++type) {
    auto source = test::SampleResource(type, type);
    const std::string json = source->ToJson().Dump();
    auto copy = source->Clone();
    EXPECT_EQ(copy->ToJson().Dump(), json) << type;
    if (!source->Data.empty()) {
      EXPECT_NE(copy->Data.data(), source->Data.data());
    }
    source.reset();
    EXPECT_EQ(copy->ToJson().Dump(), json) << type;
  }
}

TEST(Resources, ImageFieldsComeBeforeTheCommonPart) {
  auto image = test::SampleResource(rtImagen, 1);
  const Bytes bytes = Payload(*image);
  EXPECT_EQ(bytes[0], 1);  // JPEG
  MemoryStream s(bytes);
  s.Seek(1);
  EXPECT_EQ(ReadString(s), "foto.jpg");
  EXPECT_EQ(ReadString(s), image->Key);
  // Read with the common part first, the same bytes are garbage.
  TRecursoVideo wrong;
  MemoryStream again(bytes);
  EXPECT_THROW(wrong.LoadFromStream(again), Exception);
}

TEST(Resources, ImageKinds) {
  struct Case {
    std::uint8_t kind;
    Bytes data;
    int width;  // 0: no graphic
  } cases[] = {
      {1, EncodeJpeg(test::Pattern(5, 4), 90), 5},
      {2, EncodeBmp(test::Pattern(6, 3)), 6},
      {9, EncodeBmp(test::Pattern(6, 3)), 0},  // unknown kind: not decoded
      {2, {}, 0},
  };
  for (const Case& c : cases) {
    TRecursoImagen image;
    image.StoredKind = c.kind;
    image.Data = c.data;
    const Bytes bytes = Payload(image);
    TRecursoImagen read;
    MemoryStream s(bytes);
    read.LoadFromStream(s);
    EXPECT_EQ(read.Picture.Decoded().Width(), c.width) << int(c.kind);
    EXPECT_EQ(read.Data, c.data);
    EXPECT_EQ(Payload(read), bytes);
  }
  TRecursoImagen damaged;
  damaged.StoredKind = 1;
  damaged.Data = test::Filler(100);
  MemoryStream s(Payload(damaged));
  TRecursoImagen read;
  EXPECT_THROW(read.LoadFromStream(s), EImageError);
}

// Pictures stay in their stored form when the lesson loads: the header gives
// the size, the pixels are decoded on demand, and never for a picture beyond
// the cap. The stored bytes are written back unchanged.
TEST(Resources, ImagesAreDecodedOnDemandAndOnlyWithinTheCap) {
  struct Case {
    Bytes data;
    int width, height;
    bool decodes;
  } cases[] = {
      {EncodeJpeg(test::Pattern(30, 20), 90), 30, 20, true},
      {test::JpegClaimingSize(4096, 4096), 4096, 4096, true},  // exactly the cap
      {test::JpegClaimingSize(8192, 8192), 8192, 8192, false},
      {test::JpegClaimingSize(4097, 4096), 4097, 4096, false},
  };
  for (const Case& c : cases) {
    TRecursoImagen image;
    image.StoredKind = 1;
    image.Data = c.data;
    const Bytes bytes = Payload(image);
    TRecursoImagen read;
    MemoryStream s(bytes);
    read.LoadFromStream(s);
    EXPECT_TRUE(read.Picture.Image.Empty()) << "nothing decoded at load";
    EXPECT_EQ(read.Picture.Width(), c.width);
    EXPECT_EQ(read.Picture.Height(), c.height);
    EXPECT_EQ(Payload(read), bytes);
    if (c.decodes) {
      EXPECT_EQ(read.Picture.Decoded().Width(), c.width);
      EXPECT_TRUE(read.Picture.Image.Empty()) << "the decoded pixels belong to the caller";
    } else {
      try {
        (void)read.Picture.Decoded();
        ADD_FAILURE() << c.width << " x " << c.height << " decoded";
      } catch (const EImageError& e) {
        EXPECT_EQ(std::string(e.what()), "La imagen JPEG es demasiado grande (" + std::to_string(c.width) + " × " +
                                             std::to_string(c.height) +
                                             " píxeles; como máximo se muestran 16777216).");
      }
    }
    // A copy (the player's scene) carries the stored form as well.
    TRecursoImagen copy;
    copy.Assign(read);
    EXPECT_EQ(Payload(copy), bytes);
  }
}

TEST(Resources, CompressedImageWritesABitmapAsJpeg) {
  TRecursoImagen image;
  image.Picture.LoadFromBytes(TGraphicKind::Bmp, EncodeBmp(test::Pattern(40, 30)));
  image.Data = image.Picture.FileImage;
  const Bytes before = image.Data;
  MemoryStream s;
  image.SaveToStreamCompressed(s);
  EXPECT_EQ(image.Data, before);
  s.Seek(0);
  TRecursoImagen read;
  read.LoadFromStream(s);
  EXPECT_EQ(read.Picture.Kind, TGraphicKind::Jpeg);
  EXPECT_EQ(read.Picture.Decoded().Width(), 40);
  EXPECT_EQ(read.Data[0], 0xFF);  // a JPEG file image
}

TEST(Resources, SoundHasNoVisualPart) {
  auto sound = test::SampleResource(rtSonido, 5);
  MemoryStream s(Payload(*sound));
  ReadString(s);
  ReadString(s);
  ReadInteger(s);
  ReadInteger(s);
  s.Skip(static_cast<std::size_t>(ReadInteger(s)));
  EXPECT_EQ(ReadByte(s), 3);  // MediaFlag directly after the data
  EXPECT_EQ(ReadString(s), "voz.wav");
}

TEST(Resources, TextBorderFromVersion26) {
  auto text = test::SampleResource(rtTextoLibre, 4);
  for (int version : {25, 26}) {
    LessonVersionScope scope(version);
    const Bytes bytes = Payload(*text);
    TRecursoTextoLibre read;
    MemoryStream s(bytes);
    read.LoadFromStream(s);
    EXPECT_EQ(s.Remaining(), 0u);
    EXPECT_EQ(read.Text, "<b>Hola</b> NOMBRE_LECCION");
    EXPECT_EQ(read.BorderColor, version >= 26 ? 0x123456 : 255);
    EXPECT_EQ(read.BorderWidth, version >= 26 ? 2 : 0);
  }
}

TEST(Resources, ScreenWithoutDataHasNoBackground) {
  LessonVersionScope scope(27);
  TRecursoPantalla screen;
  MemoryStream s(Payload(screen));
  TRecursoPantalla read;
  read.LoadFromStream(s);
  EXPECT_TRUE(read.Data.empty());
  EXPECT_TRUE(read.Background.Empty());
}

TEST(Resources, Descriptions) {
  DefaultFormatSettings() = {'.', ','};
  auto sound = test::SampleResource(rtSonido, 5);
  EXPECT_EQ(sound->GetDescription(), "Tama\xF1o: 1.50kb");
  auto video = test::SampleResource(rtVideo, 2);
  video->Data = test::Filler(2 * 1024 * 1024);
  EXPECT_EQ(video->GetDescription(), "Tama\xF1o: 2,048.00kb - Medidas originales: 320 x 200");
  TRecursoTextoSonido text;
  text.Text = std::string(1016, 'a');
  EXPECT_EQ(text.GetDescription(), "Tama\xF1o: 1.00kb");
  DefaultFormatSettings() = {',', '.'};
  EXPECT_EQ(sound->GetDescription(), "Tama\xF1o: 1,50kb");
  DefaultFormatSettings() = {'.', ','};
  EXPECT_EQ(TRecurso().GetDescription(), "");
}

TEST(Resources, SaveToFileAndWait) {
  test::TempDir dir;
  auto video = test::SampleResource(rtVideo, 2);
  int calls = 0;
  video->SaveToFileAndWait(dir.File("clip.avi"), [&] { ++calls; });
  std::ifstream in(dir.File("clip.avi"), std::ios::binary);
  const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, video->Data);
  EXPECT_THROW(video->SaveToFileAndWait(dir.File("no/such/folder/x.avi")), Exception);
}

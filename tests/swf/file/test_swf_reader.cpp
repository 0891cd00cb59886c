// SPDX-License-Identifier: GPL-3.0-or-later
// The movie reader: header fields in the three packings, the root's tags and
// labels as the inspection lists them, characters, and damaged movies.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"
#include "swf/file/SwfListing.h"

using namespace zodi;
using namespace zodi::swftest;

namespace {

// Three frames: a label on frame 0, nothing new on frame 1, a label and one stop action on frame
// 2. The header and inspection tests count these tags, so a change here must be carried into their
// expected numbers.
Bytes LabelledMovie(swf::Compression c, int version = 10) {
  SwfWriter w(320, 240, 24.5, version);
  w.SetBackground({0x12, 0x34, 0x56, 255});
  const auto id = SolidRect(w, 0, 0, 10, 10, {1, 2, 3, 255});
  w.Root().Place(1, {id, Translate(5, 5)});
  // A label or action belongs to the frame that the next ShowFrame closes: this label lands on
  // frame 0, while "fin", written after two ShowFrames, lands on frame 2 together with the stop.
  w.Root().Label("inicio");
  w.Root().ShowFrame();
  w.Root().ShowFrame();
  w.Root().Label("fin");
  w.Root().Stop();
  w.Root().ShowFrame();
  return w.Finish(c);
}

}  // namespace

TEST(SwfReader, HeaderIsReadInEveryPacking) {
  const struct {
    swf::Compression c;
    const char* name;
  } cases[] = {{swf::Compression::None, "none"}, {swf::Compression::Zlib, "zlib"}, {swf::Compression::Lzma, "lzma"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = Read(LabelledMovie(c.c));
    EXPECT_EQ(m->header.compression, c.c);
    EXPECT_EQ(m->header.version, 10);
    EXPECT_EQ(m->WidthPixels(), 320);
    EXPECT_EQ(m->HeightPixels(), 240);
    // The header stores the rate in 256ths; 24.5 is 6272/256, so it comes back exactly.
    EXPECT_DOUBLE_EQ(m->header.frameRate, 24.5);
    // FrameCount() is what the header announces and showFrames is how many ShowFrame tags were
    // met; they agree here because nothing was cut off.
    EXPECT_EQ(m->FrameCount(), 3);
    EXPECT_EQ(m->showFrames, 3);
    EXPECT_TRUE(m->error.empty()) << m->error;
    ASSERT_EQ(m->root.labels.size(), 2u);
    EXPECT_EQ(m->root.FindLabel("fin"), 2);
    // Labels are found whatever their case; an absent name gives -1, since 0 is a real frame.
    EXPECT_EQ(m->root.FindLabel("INICIO"), 0);
    EXPECT_EQ(m->root.FindLabel("otro"), -1);
    ASSERT_EQ(m->root.frames.size(), 3u);
    EXPECT_EQ(m->root.frames[2].actions.size(), 1u);
  }
}

TEST(SwfReader, InspectionListsHeaderTagsAndLabels) {
  Json out;
  const Bytes b = LabelledMovie(swf::Compression::Zlib, 6);
  ASSERT_EQ(swf::InspectSwf(b.data(), b.size(), out), 0);
  const std::string text = out.Dump();
  for (const char* expected :
       {"\"Version\":6", "\"Compression\":\"zlib\"", "\"Width\":320", "\"Height\":240", "\"FrameRate\":24.5",
        "\"FrameCount\":3", "\"Frames\":3", "\"Background\":\"#123456\"", "\"ShowFrame\":3", "\"PlaceObject2\":1",
        "\"DefineShape3\":1", "\"FrameLabel\":2", "\"DoAction\":1", "\"End\":1",
        "\"Labels\":[{\"Frame\":0,\"Name\":\"inicio\"},{\"Frame\":2,\"Name\":\"fin\"}]"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in " << text;
  // A failed reading leaves an Error entry in the listing, as NoMovieIsRefused checks, so none may
  // appear here.
  EXPECT_EQ(text.find("Error"), std::string::npos);
}

TEST(SwfReader, UnknownTagsAreCountedByNumber) {
  SwfWriter w(10, 10, 12);
  // A tag the listing has no name for, with a three-byte body: it is counted under its number and
  // does not make the inspection fail.
  w.Root().Tag(200, {1, 2, 3});
  w.Root().ShowFrame();
  Json out;
  const Bytes b = w.Finish();
  ASSERT_EQ(swf::InspectSwf(b.data(), b.size(), out), 0);
  EXPECT_NE(out.Dump().find("\"Tag200\":1"), std::string::npos) << out.Dump();
}

TEST(SwfReader, CharactersOfEveryKindAreDefined) {
  SwfWriter w(40, 40, 12);
  ShapeBuilder glyph;
  glyph.Rectangle(0, -800, 500, 800, 1);
  const auto font = w.DefineFont({glyph});
  const auto text = w.DefineText(font, 20, {0, 0, 0, 255}, 2, 30, {{0, 600}});
  const auto bitmap = w.DefineBitmap(2, 2, {0xFFFF0000u, 0xFF00FF00u, 0x800000FFu, 0x00000000u});
  ShapeBuilder a, b;
  a.Rectangle(0, 0, 10, 10, a.AddFill(Fill::Solid({255, 0, 0, 255})));
  b.Rectangle(10, 10, 20, 20, b.AddFill(Fill::Solid({0, 0, 255, 255})));
  const auto morph = w.DefineMorphShape(a, b);
  w.Root().ShowFrame();
  const auto m = Read(w.Finish());
  EXPECT_EQ(m->characters.at(font), swf::CharacterKind::Font);
  EXPECT_EQ(m->characters.at(text), swf::CharacterKind::Text);
  EXPECT_EQ(m->characters.at(bitmap), swf::CharacterKind::Bitmap);
  EXPECT_EQ(m->characters.at(morph), swf::CharacterKind::Morph);
  ASSERT_EQ(m->fonts.at(font).glyphs.size(), 1u);
  ASSERT_EQ(m->texts.at(text).glyphs.size(), 1u);
  // The 20-pixel size is kept in twips, 20 to the pixel: 400.
  EXPECT_DOUBLE_EQ(m->texts.at(text).glyphs[0].height, 400);
  const auto& bmp = m->bitmaps.at(bitmap);
  ASSERT_EQ(bmp.width, 2);
  EXPECT_EQ(bmp.pixels[0], 0xFFFF0000u);
  EXPECT_EQ(bmp.pixels[2], 0x80000080u);  // half-transparent blue, premultiplied
  EXPECT_EQ(bmp.pixels[3], 0u);
  EXPECT_EQ(m->morphs.at(morph).startRecords.size(), m->morphs.at(morph).endRecords.size());
}

TEST(SwfReader, NoMovieIsRefused) {
  const Bytes junk = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
  EXPECT_THROW(Read(junk), swf::SwfError);
  EXPECT_THROW(Read(Bytes{}), swf::SwfError);
  Json out;
  // The bytes that make Read throw give a return code here, with the reason left in the output.
  EXPECT_EQ(swf::InspectSwf(junk.data(), junk.size(), out), 1);
  EXPECT_NE(out.Find("Error"), nullptr);
}

// Cut at every length and with bytes overwritten, a movie reads what it can
// and paints without failing.
TEST(SwfReader, DamagedMoviesKeepWhatWasRead) {
  for (auto c : {swf::Compression::None, swf::Compression::Zlib, swf::Compression::Lzma}) {
    const Bytes packed = c == swf::Compression::None ? MovingSquareMovie(6) : LabelledMovie(c);
    // The first cut leaves no bytes at all; steps of three keep the number of renderings down.
    for (std::size_t cut = 0; cut < packed.size(); cut += 3) {
      const Bytes part(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(cut));
      try {
        const auto m = Read(part);
        // Losing no more than a packing's trailer still gives every frame.
        if (m->error.empty()) {
          EXPECT_EQ(m->showFrames, Read(packed)->showFrames) << cut;
        }
        swf::MoviePlayer player(m);
        // The header's frame count outlives a cut, so this seek can ask for a frame whose tags
        // were lost.
        player.Seek(m->FrameCount() - 1);
        SwfRenderer(m).Render(player.State(), QSize(20, 20), true);
      } catch (const swf::SwfError&) {
        EXPECT_LT(cut, 48u);  // only a cut into the header refuses the file
      }
    }
  }
  const Bytes whole = MovingSquareMovie(6);
  // Bytes 0 to 7 hold the signature, version and file length. They stay intact, so Read is
  // expected to succeed and has no try block around it.
  for (std::size_t at = 8; at < whole.size(); ++at) {
    Bytes bad = whole;
    // XOR with a non-zero value changes the byte whatever it held; the fresh copy keeps the damage
    // to one byte at a time.
    bad[at] ^= 0xA5;
    const auto m = Read(bad);
    swf::MoviePlayer player(m);
    // Eight ticks are more than the six frames, so playing also passes the end before the seek.
    for (int i = 0; i < 8; ++i) player.Tick();
    player.Seek(3);
    SwfRenderer(m).Render(player.State(), QSize(20, 20), true);
  }
}

TEST(SwfReader, TruncatedMovieShowsEarlierFrames) {
  const Bytes whole = MovingSquareMovie(10);
  // Three quarters of the bytes: enough for at least one whole frame, too few for all ten.
  const Bytes half(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 3 / 4));
  const auto m = Read(half);
  EXPECT_FALSE(m->error.empty());
  EXPECT_EQ(m->FrameCount(), 10);  // as the header says
  EXPECT_GT(m->showFrames, 0);
  EXPECT_LT(m->showFrames, 10);
  const QImage img = RenderFrame(half, 0);
  EXPECT_EQ(At(img, 5, 25), qRgb(255, 0, 0));
}

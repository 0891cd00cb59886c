// SPDX-License-Identifier: GPL-3.0-or-later
#include "SwfWriter.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Jpeg.h"

namespace zodi::swfwriter {

namespace {

enum Tag : int {
  kShowFrame = 1, kDefineShape = 2, kPlaceObject = 4, kDefineBits = 6, kJpegTables = 8, kSetBackgroundColor = 9,
  kDefineFont = 10, kDoAction = 12, kDefineSound = 14, kStartSound = 15, kDefineBitsLossless = 20,
  kDefineBitsJpeg2 = 21, kDefineShape2 = 22, kPlaceObject2 = 26, kRemoveObject2 = 28, kDefineShape3 = 32,
  kDefineText2 = 33, kDefineBitsJpeg3 = 35, kDefineBitsLossless2 = 36, kDefineSprite = 39, kFrameLabel = 43,
  kSoundStreamHead2 = 45, kSoundStreamBlock = 19, kDefineMorphShape = 46, kFileAttributes = 69,
  kPlaceObject3 = 70, kDefineShape4 = 83, kDefineBitsJpeg4 = 90, kDefineText = 11, kDefineFontInfo = 13,
  kDefineEditText = 37, kDefineFont2 = 48, kDefineFontAlignZones = 73, kDefineFont3 = 75,
  kDefineVideoStream = 60, kVideoFrame = 61, kDoInitAction = 59, kExportAssets = 56, kDefineButton = 7,
  kDefineButton2 = 34,
};

Bytes Deflate(const Bytes& in) {
  uLongf size = compressBound(static_cast<uLong>(in.size()));
  Bytes out(size);
  compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), 9);
  out.resize(size);
  return out;
}

// LZMA in the "alone" form: 5 property bytes, 8 size bytes, data.
Bytes LzmaAlone(const Bytes& in) {
  lzma_options_lzma opt;
  lzma_lzma_preset(&opt, 6);
  lzma_stream s = LZMA_STREAM_INIT;
  Bytes out(in.size() + in.size() / 2 + 1024);
  if (lzma_alone_encoder(&s, &opt) != LZMA_OK) return {};
  s.next_in = in.data();
  s.avail_in = in.size();
  s.next_out = out.data();
  s.avail_out = out.size();
  while (lzma_code(&s, LZMA_FINISH) == LZMA_OK) {
  }
  out.resize(out.size() - s.avail_out);
  lzma_end(&s);
  return out;
}

void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

// Splits an encoded JPEG into its tables (quantisation and Huffman) and the
// rest, both as complete streams.
void SplitJpeg(const Bytes& jpeg, Bytes& tables, Bytes& image) {
  tables = {0xFF, 0xD8};
  image = {0xFF, 0xD8};
  std::size_t pos = 2;
  while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF && jpeg[pos + 1] != 0xDA) {
    const std::size_t len = static_cast<std::size_t>(jpeg[pos + 2] << 8 | jpeg[pos + 3]);
    const bool table = jpeg[pos + 1] == 0xDB || jpeg[pos + 1] == 0xC4;
    Bytes& to = table ? tables : image;
    to.insert(to.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(pos),
              jpeg.begin() + static_cast<std::ptrdiff_t>(std::min(jpeg.size(), pos + 2 + len)));
    pos += 2 + len;
  }
  image.insert(image.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(std::min(pos, jpeg.size())), jpeg.end());
  tables.push_back(0xFF);
  tables.push_back(0xD9);
}

Bytes ActionBytes(const std::vector<swf::FrameAction>& actions) {
  BitWriter w;
  for (const auto& a : actions) {
    switch (a.kind) {
      case swf::FrameAction::Kind::Stop: w.U8(0x07); break;
      case swf::FrameAction::Kind::Play: w.U8(0x06); break;
      case swf::FrameAction::Kind::NextFrame: w.U8(0x04); break;
      case swf::FrameAction::Kind::PreviousFrame: w.U8(0x05); break;
      case swf::FrameAction::Kind::GotoFrame:
        w.U8(0x81);
        w.U16(2);
        w.U16(static_cast<std::uint16_t>(a.frame));
        break;
      case swf::FrameAction::Kind::GotoLabel:
        w.U8(0x8C);
        w.U16(static_cast<std::uint16_t>(a.label.size() + 1));
        w.String(a.label);
        break;
    }
  }
  w.U8(0);
  return w.Data();
}

}  // namespace

void AppendTag(Bytes& out, int code, const Bytes& data) {
  // Bitmaps always take the long header, as players expect.
  const bool longForm = data.size() >= 63 || code == kDefineBitsLossless || code == kDefineBitsLossless2 ||
                        code == kDefineBitsJpeg2 || code == kDefineBitsJpeg3 || code == kDefineBitsJpeg4 || code == kDefineBits;
  const auto head = static_cast<std::uint16_t>(code << 6 | (longForm ? 63 : static_cast<int>(data.size())));
  out.push_back(static_cast<std::uint8_t>(head & 0xFF));
  out.push_back(static_cast<std::uint8_t>(head >> 8));
  if (longForm) Put32(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

std::uint8_t SoundShapeBits(const swf::SoundShape& s) {
  const int rate = s.rate <= 5512 ? 0 : s.rate <= 11025 ? 1 : s.rate <= 22050 ? 2 : 3;
  return static_cast<std::uint8_t>((s.format << 4) | (rate << 2) | (s.sixteenBit ? 2 : 0) | (s.stereo ? 1 : 0));
}

swf::Matrix Translate(double x, double y, double sx, double sy) {
  swf::Matrix m;
  m.a = sx;
  m.d = sy;
  m.tx = Twips(x);
  m.ty = Twips(y);
  return m;
}

// --- timelines ------------------------------------------------------------------

void TimelineWriter::Tag(int code, const Bytes& data) { AppendTag(current_, code, data); }

void WriteFilterList(BitWriter& w, const std::vector<swf::Filter>& filters) {
  auto fixed = [&w](double v) { w.U32(static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 65536)))); };
  auto fixed8 = [&w](double v) { w.U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 256)))); };
  auto real = [&w](float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    w.U32(bits);
  };
  auto modes = [&w](const swf::Filter& f, bool withOnTop) {
    w.UB(f.inner, 1);
    w.UB(f.knockout, 1);
    w.UB(!f.hideObject, 1);
    if (withOnTop) w.UB(f.onTop, 1);
    w.UB(static_cast<std::uint32_t>(f.passes), withOnTop ? 4 : 5);
    w.Align();
  };
  w.U8(static_cast<std::uint8_t>(filters.size()));
  for (const auto& f : filters) {
    w.U8(static_cast<std::uint8_t>(f.kind));
    switch (f.kind) {
      case swf::FilterKind::DropShadow:
        w.Rgba(f.color);
        fixed(f.blurX), fixed(f.blurY), fixed(f.angle), fixed(f.distance), fixed8(f.strength);
        modes(f, false);
        break;
      case swf::FilterKind::Blur:
        fixed(f.blurX), fixed(f.blurY);
        w.UB(static_cast<std::uint32_t>(f.passes), 5);
        w.UB(0, 3);
        break;
      case swf::FilterKind::Glow:
        w.Rgba(f.color);
        fixed(f.blurX), fixed(f.blurY), fixed8(f.strength);
        modes(f, false);
        break;
      case swf::FilterKind::Bevel:
      case swf::FilterKind::GradientGlow:
      case swf::FilterKind::GradientBevel:
        if (f.kind == swf::FilterKind::Bevel) {
          w.Rgba(f.highlight);
          w.Rgba(f.color);
        } else {
          w.U8(static_cast<std::uint8_t>(f.gradient.size()));
          for (const auto& g : f.gradient) w.Rgba(g.second);
          for (const auto& g : f.gradient) w.U8(g.first);
        }
        fixed(f.blurX), fixed(f.blurY), fixed(f.angle), fixed(f.distance), fixed8(f.strength);
        modes(f, true);
        break;
      case swf::FilterKind::Convolution:
        w.U8(static_cast<std::uint8_t>(f.matrixX));
        w.U8(static_cast<std::uint8_t>(f.matrixY));
        real(f.divisor), real(f.bias);
        for (float k : f.matrix) real(k);
        w.Rgba(f.color);
        w.UB(0, 6);
        w.UB(f.clamp, 1);
        w.UB(f.preserveAlpha, 1);
        break;
      case swf::FilterKind::ColorMatrix:
        for (float k : f.matrix) real(k);
        break;
    }
  }
}

void TimelineWriter::VideoFrame(std::uint16_t stream, std::uint16_t number, const Bytes& packet) {
  BitWriter w;
  w.U16(stream);
  w.U16(number);
  w.Append(packet);
  Tag(kVideoFrame, w.Data());
}

void TimelineWriter::Place(std::uint16_t depth, const Placement& p) {
  BitWriter w;
  const int flags = (p.character ? 0x02 : 0x01) | 0x04 | (p.color ? 0x08 : 0) | (p.ratio ? 0x10 : 0) |
                    (p.name.empty() ? 0 : 0x20) | (p.clipDepth ? 0x40 : 0) | (p.clipActions.empty() ? 0 : 0x80);
  const int flags2 = (p.filters.empty() ? 0 : 0x01) | (p.blend ? 0x02 : 0) | (p.cacheAsBitmap ? 0x04 : 0) |
                     (p.visible ? 0x20 : 0) | (p.opaqueBackground ? 0x40 : 0);
  const bool three = p.placeObject3 || flags2 != 0;
  w.U8(static_cast<std::uint8_t>(flags));
  if (three) w.U8(static_cast<std::uint8_t>(flags2));
  w.U16(depth);
  if (p.character) w.U16(p.character);
  w.Matrix(p.matrix);
  if (p.color) w.ColorTransform(*p.color, true);
  if (p.ratio) w.U16(*p.ratio);
  if (!p.name.empty()) w.String(p.name);
  if (p.clipDepth) w.U16(p.clipDepth);
  if (!p.filters.empty()) WriteFilterList(w, p.filters);
  if (p.blend) w.U8(static_cast<std::uint8_t>(*p.blend));
  if (p.cacheAsBitmap) w.U8(*p.cacheAsBitmap ? 1 : 0);
  if (p.visible) w.U8(*p.visible ? 1 : 0);
  if (p.opaqueBackground) w.Rgba(*p.opaqueBackground);
  if (!p.clipActions.empty()) {
    std::uint32_t all = 0;
    for (const auto& a : p.clipActions) all |= a.events;
    if (p.heardEvents) all = *p.heardEvents;
    // Event bits first byte first (key-up is the first byte's top bit).
    auto events = [&w](std::uint32_t e) {
      for (int shift = 24; shift >= 0; shift -= 8) w.U8(static_cast<std::uint8_t>(e >> shift));
    };
    w.U16(0);
    events(all);
    for (const auto& a : p.clipActions) {
      events(a.events);
      const bool key = a.events & 0x200;
      w.U32(static_cast<std::uint32_t>(a.code.size() + (key ? 1 : 0)));
      if (key) w.U8(a.key);
      w.Append(a.code);
    }
    w.U32(0);
  }
  Tag(three ? kPlaceObject3 : kPlaceObject2, w.Data());
}

void TimelineWriter::PlaceObject1(std::uint16_t depth, std::uint16_t character, const swf::Matrix& m,
                                  const std::optional<swf::ColorTransform>& color) {
  BitWriter w;
  w.U16(character);
  w.U16(depth);
  w.Matrix(m);
  if (color) w.ColorTransform(*color, false);
  Tag(kPlaceObject, w.Data());
}

void TimelineWriter::Move(std::uint16_t depth, const swf::Matrix& m, std::optional<std::uint16_t> ratio) {
  Placement p;
  p.matrix = m;
  p.ratio = ratio;
  Place(depth, p);
}

void TimelineWriter::Remove(std::uint16_t depth) {
  BitWriter w;
  w.U16(depth);
  Tag(kRemoveObject2, w.Data());
}

void TimelineWriter::Label(const std::string& name) {
  BitWriter w;
  w.String(name);
  Tag(kFrameLabel, w.Data());
}

void TimelineWriter::Actions(const std::vector<swf::FrameAction>& actions) { Tag(kDoAction, ActionBytes(actions)); }

void TimelineWriter::RawActions(const Bytes& code) { Tag(kDoAction, code); }

void TimelineWriter::DoInitAction(std::uint16_t sprite, const ActionAssembler& code) {
  BitWriter w;
  w.U16(sprite);
  w.Append(code.Finish());
  Tag(kDoInitAction, w.Data());
}

void TimelineWriter::StartSound(std::uint16_t sound, int loops, bool stop) {
  BitWriter w;
  w.U16(sound);
  w.U8(static_cast<std::uint8_t>((stop ? 0x20 : 0) | (loops > 1 ? 0x04 : 0)));
  if (loops > 1) w.U16(static_cast<std::uint16_t>(loops));
  Tag(kStartSound, w.Data());
}

void TimelineWriter::ShowFrame() {
  frames_.push_back(std::move(current_));
  current_.clear();
}

// --- the movie ------------------------------------------------------------------

SwfWriter::SwfWriter(int widthPx, int heightPx, double frameRate, int version)
    : width_(widthPx), height_(heightPx), version_(version), rate_(frameRate) {}

void SwfWriter::Export(std::uint16_t character, const std::string& name) {
  BitWriter w;
  w.U16(1);
  w.U16(character);
  w.String(name);
  Define(kExportAssets, w.Data());
}

namespace {

void ButtonRecords(BitWriter& w, const std::vector<SwfWriter::ButtonRecord>& records, bool withColor) {
  for (const auto& r : records) {
    w.U8(r.states & 0x0F);
    w.U16(r.character);
    w.U16(r.depth);
    w.Matrix(r.matrix);
    if (withColor) w.ColorTransform(r.color.value_or(swf::ColorTransform{}), true);
  }
  w.U8(0);
}

}  // namespace

std::uint16_t SwfWriter::DefineButton2(const std::vector<ButtonRecord>& records,
                                       const std::vector<ButtonCondition>& actions, bool trackAsMenu) {
  const std::uint16_t id = NextId();
  BitWriter recs;
  ButtonRecords(recs, records, true);
  BitWriter w;
  w.U16(id);
  w.U8(trackAsMenu ? 1 : 0);
  const Bytes& r = recs.Data();
  w.U16(actions.empty() ? 0 : static_cast<std::uint16_t>(r.size() + 2));
  w.Append(r);
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const bool last = i + 1 == actions.size();
    w.U16(last ? 0 : static_cast<std::uint16_t>(actions[i].code.size() + 4));
    w.U16(actions[i].conditions);
    w.Append(actions[i].code);
  }
  Define(kDefineButton2, w.Data());
  return id;
}

std::uint16_t SwfWriter::DefineButton(const std::vector<ButtonRecord>& records, const Bytes& releaseCode) {
  const std::uint16_t id = NextId();
  BitWriter w;
  w.U16(id);
  ButtonRecords(w, records, false);
  w.Append(releaseCode);
  Define(kDefineButton, w.Data());
  return id;
}

void SwfWriter::Define(int code, const Bytes& data) { AppendTag(defs_, code, data); }
void SwfWriter::Definition(int code, const Bytes& data) { Define(code, data); }

std::uint16_t SwfWriter::DefineShape(const ShapeBuilder& s, int version) {
  const std::uint16_t id = NextId();
  BitWriter w;
  w.U16(id);
  w.Rect(s.Bounds());
  if (version >= 4) {
    w.Rect(s.Bounds());
    w.U8(s.NonZero() ? 0x04 : 0);
  }
  s.WriteWithStyles(w, version);
  const int code = version == 1 ? kDefineShape : version == 2 ? kDefineShape2 : version == 3 ? kDefineShape3 : kDefineShape4;
  Define(code, w.Data());
  return id;
}

std::uint16_t SwfWriter::DefineMorphShape(const ShapeBuilder& start, const ShapeBuilder& end) {
  const std::uint16_t id = NextId();
  BitWriter styles;
  start.WriteMorphStyles(styles, end);
  BitWriter startEdges;
  start.WriteRecords(startEdges, 3, true);
  BitWriter endEdges;
  end.WriteRecords(endEdges, 3, true);
  BitWriter w;
  w.U16(id);
  w.Rect(start.Bounds());
  w.Rect(end.Bounds());
  const Bytes& st = styles.Data();
  const Bytes& se = startEdges.Data();
  w.U32(static_cast<std::uint32_t>(st.size() + se.size()));
  w.Append(st);
  w.Append(se);
  w.Append(endEdges.Data());
  Define(kDefineMorphShape, w.Data());
  return id;
}

std::uint16_t SwfWriter::DefineBitmap(int width, int height, const std::vector<std::uint32_t>& argb) {
  const std::uint16_t id = NextId();
  const bool opaque = std::all_of(argb.begin(), argb.end(), [](std::uint32_t p) { return (p >> 24) == 0xFF; });
  Bytes pixels;
  pixels.reserve(argb.size() * 4);
  for (std::uint32_t p : argb) {
    const std::uint32_t a = p >> 24;
    auto ch = [&](int shift) {
      const std::uint32_t v = (p >> shift) & 0xFF;
      return static_cast<std::uint8_t>(opaque ? v : (v * a + 127) / 255);
    };
    pixels.push_back(opaque ? 0xFF : static_cast<std::uint8_t>(a));
    pixels.push_back(ch(16));
    pixels.push_back(ch(8));
    pixels.push_back(ch(0));
  }
  BitWriter w;
  w.U16(id);
  w.U8(5);
  w.U16(static_cast<std::uint16_t>(width));
  w.U16(static_cast<std::uint16_t>(height));
  w.Append(Deflate(pixels));
  Define(opaque ? kDefineBitsLossless : kDefineBitsLossless2, w.Data());
  return id;
}

std::uint16_t SwfWriter::DefineBitmapIndexed(int width, int height, const std::vector<swf::Rgba>& colors,
                                             const std::vector<std::uint8_t>& indexes) {
  const std::uint16_t id = NextId();
  Bytes data;
  for (const auto& c : colors) data.insert(data.end(), {c.r, c.g, c.b});
  const int stride = (width + 3) & ~3;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) data.push_back(indexes[static_cast<std::size_t>(y * width + x)]);
    for (int x = width; x < stride; ++x) data.push_back(0);
  }
  BitWriter w;
  w.U16(id);
  w.U8(3);
  w.U16(static_cast<std::uint16_t>(width));
  w.U16(static_cast<std::uint16_t>(height));
  w.U8(static_cast<std::uint8_t>(colors.size() - 1));
  w.Append(Deflate(data));
  Define(kDefineBitsLossless, w.Data());
  return id;
}

std::uint16_t SwfWriter::DefineJpeg(const Bitmap& picture, int quality, const std::vector<std::uint8_t>* alpha) {
  const std::uint16_t id = NextId();
  const Bytes jpeg = EncodeJpeg(picture, quality);
  BitWriter w;
  w.U16(id);
  if (alpha) {
    w.U32(static_cast<std::uint32_t>(jpeg.size()));
    w.Append(jpeg);
    w.Append(Deflate(Bytes(alpha->begin(), alpha->end())));
    Define(kDefineBitsJpeg3, w.Data());
  } else {
    w.Append(jpeg);
    Define(kDefineBitsJpeg2, w.Data());
  }
  return id;
}

std::uint16_t SwfWriter::DefinePictureFile(const Bytes& file, const std::vector<std::uint8_t>* alpha) {
  const std::uint16_t id = NextId();
  BitWriter w;
  w.U16(id);
  if (alpha) w.U32(static_cast<std::uint32_t>(file.size()));
  w.Append(file);
  if (alpha) w.Append(Deflate(Bytes(alpha->begin(), alpha->end())));
  Define(alpha ? kDefineBitsJpeg3 : kDefineBitsJpeg2, w.Data());
  return id;
}

std::uint16_t SwfWriter::DefineJpeg4(const Bitmap& picture, int quality, const std::vector<std::uint8_t>& alpha,
                                     double deblocking) {
  const std::uint16_t id = NextId();
  const Bytes jpeg = EncodeJpeg(picture, quality);
  BitWriter w;
  w.U16(id);
  w.U32(static_cast<std::uint32_t>(jpeg.size()));
  w.U16(static_cast<std::uint16_t>(std::lround(deblocking * 256)));
  w.Append(jpeg);
  w.Append(Deflate(Bytes(alpha.begin(), alpha.end())));
  Define(kDefineBitsJpeg4, w.Data());
  return id;
}

std::uint16_t SwfWriter::DefineJpegWithTables(const Bitmap& picture, int quality) {
  const std::uint16_t id = NextId();
  Bytes tables, image;
  SplitJpeg(EncodeJpeg(picture, quality), tables, image);
  if (jpegTables_.empty()) {
    jpegTables_ = tables;
    Define(kJpegTables, tables);
  }
  BitWriter w;
  w.U16(id);
  w.Append(image);
  Define(kDefineBits, w.Data());
  return id;
}

std::uint16_t SwfWriter::DefineFont(const std::vector<ShapeBuilder>& glyphs) {
  const std::uint16_t id = NextId();
  std::vector<Bytes> shapes;
  for (const auto& g : glyphs) {
    BitWriter s;
    g.WriteRecords(s, 1, false);
    shapes.push_back(s.Data());
  }
  BitWriter w;
  w.U16(id);
  std::size_t offset = glyphs.size() * 2;
  for (const auto& s : shapes) {
    w.U16(static_cast<std::uint16_t>(offset));
    offset += s.size();
  }
  for (const auto& s : shapes) w.Append(s);
  Define(kDefineFont, w.Data());
  return id;
}

std::uint16_t SwfWriter::DefineText(std::uint16_t font, double heightPx, swf::Rgba color, double xPx, double yPx,
                                    const std::vector<std::pair<std::uint32_t, double>>& glyphs, int version) {
  const std::uint16_t id = NextId();
  BitWriter w;
  w.U16(id);
  double width = 0;
  for (const auto& g : glyphs) width += g.second;
  w.Rect({Twips(xPx), Twips(xPx) + static_cast<std::int32_t>(width), Twips(yPx - heightPx), Twips(yPx)});
  w.Matrix({});
  int glyphBits = 1, advanceBits = 1;
  for (const auto& g : glyphs) {
    glyphBits = std::max(glyphBits, BitWriter::UnsignedBits(g.first));
    advanceBits = std::max(advanceBits, BitWriter::SignedBits(std::lround(g.second)));
  }
  w.U8(static_cast<std::uint8_t>(glyphBits));
  w.U8(static_cast<std::uint8_t>(advanceBits));
  w.U8(0x80 | 0x08 | 0x04 | 0x02 | 0x01);  // font, colour, x and y
  w.U16(font);
  if (version >= 2)
    w.Rgba(color);
  else
    w.Rgb(color);
  w.U16(static_cast<std::uint16_t>(Twips(xPx)));
  w.U16(static_cast<std::uint16_t>(Twips(yPx)));
  w.U16(static_cast<std::uint16_t>(Twips(heightPx)));
  w.U8(static_cast<std::uint8_t>(glyphs.size()));
  for (const auto& g : glyphs) {
    w.UB(g.first, glyphBits);
    w.SB(static_cast<std::int32_t>(std::lround(g.second)), advanceBits);
  }
  w.U8(0);
  Define(version >= 2 ? kDefineText2 : kDefineText, w.Data());
  return id;
}

std::uint16_t SwfWriter::DefineFont2(const FontOutlines& font) {
  const std::uint16_t id = NextId();
  std::vector<Bytes> shapes;
  for (const auto& g : font.glyphs) {
    BitWriter s;
    g.shape.WriteRecords(s, 1, false);
    shapes.push_back(g.damaged.empty() ? s.Data() : g.damaged);
  }
  std::size_t total = 0;
  for (const auto& s : shapes) total += s.size();
  const bool wideOffsets = (font.glyphs.size() + 1) * 2 + total > 0xFFFF;
  const std::size_t offsetSize = wideOffsets ? 4 : 2;
  BitWriter w;
  w.U16(id);
  w.U8(static_cast<std::uint8_t>((font.layout ? 0x80 : 0) | (wideOffsets ? 0x08 : 0) | 0x04 | (font.italic ? 0x02 : 0) |
                                 (font.bold ? 0x01 : 0)));
  w.U8(0);  // language
  w.U8(static_cast<std::uint8_t>(font.name.size()));
  for (char c : font.name) w.U8(static_cast<std::uint8_t>(c));
  w.U16(static_cast<std::uint16_t>(font.glyphs.size()));
  std::size_t offset = (font.glyphs.size() + 1) * offsetSize;
  auto put = [&](std::size_t v) {
    if (wideOffsets)
      w.U32(static_cast<std::uint32_t>(v));
    else
      w.U16(static_cast<std::uint16_t>(v));
  };
  for (const auto& s : shapes) {
    put(offset);
    offset += s.size();
  }
  put(offset);  // the code table
  for (const auto& s : shapes) w.Append(s);
  for (const auto& g : font.glyphs) w.U16(g.code);
  if (font.layout) {
    auto s16 = [&](double v) { w.U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v)))); };
    w.U16(static_cast<std::uint16_t>(std::lround(font.ascent)));
    w.U16(static_cast<std::uint16_t>(std::lround(font.descent)));
    s16(font.leading);
    for (const auto& g : font.glyphs) s16(g.advance);
    for (const auto& g : font.glyphs) w.Rect(g.shape.Bounds());
    w.U16(static_cast<std::uint16_t>(font.kerning.size()));
    for (const auto& k : font.kerning) {
      w.U16(k.left);
      w.U16(k.right);
      s16(k.adjustment);
    }
  }
  Define(font.version == 3 ? kDefineFont3 : kDefineFont2, w.Data());
  return id;
}

void SwfWriter::DefineFontInfo(std::uint16_t font, const std::string& name, const std::vector<std::uint16_t>& codes) {
  BitWriter w;
  w.U16(font);
  w.U8(static_cast<std::uint8_t>(name.size()));
  for (char c : name) w.U8(static_cast<std::uint8_t>(c));
  w.U8(0x01);  // wide codes
  for (auto c : codes) w.U16(c);
  Define(kDefineFontInfo, w.Data());
}

void SwfWriter::DefineFontAlignZones(std::uint16_t font, int glyphs) {
  BitWriter w;
  w.U16(font);
  w.U8(0x40);  // thickness hint: medium
  for (int i = 0; i < glyphs; ++i) {
    w.U8(2);
    for (int k = 0; k < 4; ++k) w.U16(0x3C00);  // half-precision 1.0
    w.U8(0x03);                                 // both axes
  }
  Define(kDefineFontAlignZones, w.Data());
}

std::uint16_t SwfWriter::DefineEditText(const swf::EditTextDef& d) {
  const std::uint16_t id = NextId();
  const bool hasLayout = !(d.layout == swf::ParagraphFormat{});
  BitWriter w;
  w.U16(id);
  w.Rect(d.bounds);
  w.U8(static_cast<std::uint8_t>((d.text.empty() ? 0 : 0x80) | (d.wordWrap ? 0x40 : 0) | (d.multiline ? 0x20 : 0) |
                                 (d.password ? 0x10 : 0) | (d.readOnly ? 0x08 : 0) | (d.color ? 0x04 : 0) |
                                 (d.maxLength ? 0x02 : 0) | (d.font ? 0x01 : 0)));
  w.U8(static_cast<std::uint8_t>((d.fontClass.empty() ? 0 : 0x80) | (d.autoSize ? 0x40 : 0) | (hasLayout ? 0x20 : 0) |
                                 (d.noSelect ? 0x10 : 0) | (d.border ? 0x08 : 0) | (d.wasStatic ? 0x04 : 0) |
                                 (d.html ? 0x02 : 0) | (d.useOutlines ? 0x01 : 0)));
  if (d.font) w.U16(*d.font);
  if (!d.fontClass.empty()) w.String(d.fontClass);
  if (d.font || !d.fontClass.empty()) w.U16(static_cast<std::uint16_t>(std::lround(d.height)));
  if (d.color) w.Rgba(*d.color);
  if (d.maxLength) w.U16(static_cast<std::uint16_t>(d.maxLength));
  if (hasLayout) {
    w.U8(static_cast<std::uint8_t>(d.layout.align));
    w.U16(static_cast<std::uint16_t>(std::lround(d.layout.leftMargin)));
    w.U16(static_cast<std::uint16_t>(std::lround(d.layout.rightMargin)));
    w.U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(d.layout.indent))));
    w.U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(d.layout.leading))));
  }
  w.String(d.variableName);
  if (!d.text.empty()) w.String(d.text);
  Define(kDefineEditText, w.Data());
  return id;
}

std::uint16_t SwfWriter::DefineVideoStream(int frames, int width, int height, int codec, int deblocking,
                                          bool smoothing) {
  const std::uint16_t id = NextId();
  BitWriter w;
  w.U16(id);
  w.U16(static_cast<std::uint16_t>(frames));
  w.U16(static_cast<std::uint16_t>(width));
  w.U16(static_cast<std::uint16_t>(height));
  w.U8(static_cast<std::uint8_t>((deblocking & 0x07) << 1 | (smoothing ? 1 : 0)));
  w.U8(static_cast<std::uint8_t>(codec));
  Define(kDefineVideoStream, w.Data());
  return id;
}

std::uint16_t SwfWriter::DefineSprite(const TimelineWriter& sprite) {
  const std::uint16_t id = NextId();
  BitWriter w;
  w.U16(id);
  w.U16(static_cast<std::uint16_t>(sprite.Frames()));
  Bytes tags;
  for (const auto& f : sprite.FrameTags()) {
    tags.insert(tags.end(), f.begin(), f.end());
    AppendTag(tags, kShowFrame, {});
  }
  AppendTag(tags, 0, {});
  w.Append(tags);
  Define(kDefineSprite, w.Data());
  return id;
}

std::uint16_t SwfWriter::DefineSound(const swf::SoundShape& shape, std::uint32_t sampleFrames, const Bytes& data) {
  const std::uint16_t id = NextId();
  BitWriter w;
  w.U16(id);
  w.U8(SoundShapeBits(shape));
  w.U32(sampleFrames);
  w.Append(data);
  Define(kDefineSound, w.Data());
  return id;
}

void SwfWriter::SetStreamSound(const swf::SoundShape& shape, int samplesPerFrame, std::vector<Bytes> blocks) {
  streamShape_ = shape;
  streamSamples_ = samplesPerFrame;
  streamBlocks_ = std::move(blocks);
}

Bytes SwfWriter::Finish(swf::Compression compression) const {
  BitWriter head;
  head.Rect({originX_ * swf::kTwipsPerPixel, (originX_ + width_) * swf::kTwipsPerPixel, originY_ * swf::kTwipsPerPixel,
             (originY_ + height_) * swf::kTwipsPerPixel});
  head.U16(static_cast<std::uint16_t>(std::lround(rate_ * 256)));
  head.U16(static_cast<std::uint16_t>(declaredFrames_ >= 0 ? declaredFrames_ : root_.Frames()));
  Bytes body = head.Data();
  if (version_ >= 8) AppendTag(body, kFileAttributes, {0, 0, 0, 0});
  AppendTag(body, kSetBackgroundColor, {background_.r, background_.g, background_.b});
  body.insert(body.end(), defs_.begin(), defs_.end());
  if (streamShape_) {
    const std::uint8_t bits = SoundShapeBits(*streamShape_);
    AppendTag(body, kSoundStreamHead2,
              {static_cast<std::uint8_t>(bits & 0x0F), bits, static_cast<std::uint8_t>(streamSamples_ & 0xFF),
               static_cast<std::uint8_t>(streamSamples_ >> 8)});
  }
  const auto& frames = root_.FrameTags();
  for (std::size_t f = 0; f < frames.size(); ++f) {
    body.insert(body.end(), frames[f].begin(), frames[f].end());
    if (streamShape_ && f < streamBlocks_.size() && !streamBlocks_[f].empty())
      AppendTag(body, kSoundStreamBlock, streamBlocks_[f]);
    AppendTag(body, kShowFrame, {});
  }
  body.insert(body.end(), root_.PendingTags().begin(), root_.PendingTags().end());
  AppendTag(body, 0, {});

  const auto length = static_cast<std::uint32_t>(body.size() + 8);
  Bytes out;
  switch (compression) {
    case swf::Compression::None:
      out = {'F', 'W', 'S', static_cast<std::uint8_t>(version_)};
      Put32(out, length);
      out.insert(out.end(), body.begin(), body.end());
      break;
    case swf::Compression::Zlib: {
      out = {'C', 'W', 'S', static_cast<std::uint8_t>(version_)};
      Put32(out, length);
      const Bytes z = Deflate(body);
      out.insert(out.end(), z.begin(), z.end());
      break;
    }
    case swf::Compression::Lzma: {
      const Bytes alone = LzmaAlone(body);
      out = {'Z', 'W', 'S', static_cast<std::uint8_t>(version_)};
      Put32(out, length);
      Put32(out, static_cast<std::uint32_t>(alone.size() >= 13 ? alone.size() - 13 : 0));
      if (alone.size() >= 13) {
        out.insert(out.end(), alone.begin(), alone.begin() + 5);
        out.insert(out.end(), alone.begin() + 13, alone.end());
      }
      break;
    }
  }
  return out;
}

}  // namespace zodi::swfwriter

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Our own SWF writer: a movie's header and background, shapes, morph
// shapes, bitmaps (lossless, JPEG with or without alpha, JPEG with shared
// tables), glyph fonts and static texts, sprites, and timelines of
// placements (with PlaceObject3 filters, blend modes and bitmap caching),
// removals, labels, frame actions, event sounds, a stream sound and video
// streams with their frames, written plain, zlib- or LZMA-packed.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ActionAssembler.h"
#include "BitWriter.h"
#include "ShapeBuilder.h"
#include "base/Bitmap.h"
#include "swf/file/SwfActions.h"
#include "swf/file/SwfBlend.h"
#include "swf/file/SwfEditText.h"
#include "swf/file/SwfFile.h"
#include "swf/file/SwfFilters.h"
#include "swf/file/SwfSound.h"

namespace zodi::swfwriter {

// A clip action of PlaceObject2/3: the events (avm1::ClipEvent bits) it
// runs on, the key of a key-press event, its code.
struct ClipAction {
  std::uint32_t events = 0;
  std::uint8_t key = 0;
  Bytes code;  // an action block with its End action (ActionAssembler::Finish)
};

struct Placement {
  Placement(std::uint16_t character = 0, const swf::Matrix& matrix = {}) : character(character), matrix(matrix) {}
  std::uint16_t character;  // 0: changes the object already at the depth
  swf::Matrix matrix;
  std::optional<swf::ColorTransform> color;
  std::optional<std::uint16_t> ratio;
  std::string name;
  std::uint16_t clipDepth = 0;
  bool placeObject3 = false;  // also whenever one of the five below is given
  std::vector<swf::Filter> filters;
  std::optional<swf::BlendMode> blend;
  std::optional<bool> cacheAsBitmap;
  std::optional<swf::Rgba> opaqueBackground;
  std::optional<bool> visible;
  std::vector<ClipAction> clipActions;  // written in the 32-bit event form (version 6 and later)
  // The events the clip hears, written before the records; their union when unset.
  std::optional<std::uint32_t> heardEvents;
};

// A FILTERLIST: count and records.
void WriteFilterList(BitWriter& w, const std::vector<swf::Filter>& filters);

// A matrix moving by (x, y) pixels, then scaled about the origin.
swf::Matrix Translate(double x, double y, double sx = 1, double sy = 1);

class TimelineWriter {
 public:
  void Place(std::uint16_t depth, const Placement& p);
  // PlaceObject (version 1): a new object with a matrix and colour transform.
  void PlaceObject1(std::uint16_t depth, std::uint16_t character, const swf::Matrix& m,
                    const std::optional<swf::ColorTransform>& color = std::nullopt);
  void Move(std::uint16_t depth, const swf::Matrix& m, std::optional<std::uint16_t> ratio = std::nullopt);
  void Remove(std::uint16_t depth);
  void Label(const std::string& name);
  void Actions(const std::vector<swf::FrameAction>& actions);
  void Stop() { Actions({{swf::FrameAction::Kind::Stop, 0, {}}}); }
  // Raw action bytes, for actions the engine passes over.
  void RawActions(const Bytes& code);
  // A DoAction tag of assembled actions.
  void DoAction(const ActionAssembler& code) { RawActions(code.Finish()); }
  // A DoInitAction tag: code run once, before the sprite's first instance.
  void DoInitAction(std::uint16_t sprite, const ActionAssembler& code);
  void StartSound(std::uint16_t sound, int loops = 1, bool stop = false);
  void ShowFrame();
  // VideoFrame: packet `number` of video stream `stream`.
  void VideoFrame(std::uint16_t stream, std::uint16_t number, const Bytes& packet);
  // A tag of any kind in the current frame.
  void Tag(int code, const Bytes& data);

  int Frames() const { return static_cast<int>(frames_.size()); }
  const std::vector<Bytes>& FrameTags() const { return frames_; }
  const Bytes& PendingTags() const { return current_; }

 private:
  std::vector<Bytes> frames_;
  Bytes current_;
};

// A font for DefineFont2 / DefineFont3. Outlines are ShapeBuilder paths
// (20 glyph units to one of its pixels); ascent, descent, leading,
// advances and kerning are glyph units (the em square is 1024 units,
// 20480 in DefineFont3).
struct FontOutlines {
  struct Glyph {
    ShapeBuilder shape;
    std::uint16_t code = 0;
    double advance = 0;
    Bytes damaged;  // when set, these bytes instead of the outline
  };
  std::string name;
  bool bold = false, italic = false;
  int version = 2;
  std::vector<Glyph> glyphs;
  bool layout = true;
  double ascent = 0, descent = 0, leading = 0;
  struct Kerning {
    std::uint16_t left, right;
    double adjustment;
  };
  std::vector<Kerning> kerning;
};

class SwfWriter {
 public:
  SwfWriter(int widthPx, int heightPx, double frameRate, int version = 10);

  void SetBackground(swf::Rgba c) { background_ = c; }
  // Where the frame's top left corner is, in pixels (default 0, 0).
  void SetFrameOrigin(int xPx, int yPx) { originX_ = xPx, originY_ = yPx; }
  // The frame count the header declares (default: the root's frames).
  void SetDeclaredFrameCount(int n) { declaredFrames_ = n; }

  std::uint16_t DefineShape(const ShapeBuilder& s, int version = 3);
  std::uint16_t DefineMorphShape(const ShapeBuilder& start, const ShapeBuilder& end);
  // 32-bit ARGB pixels (not premultiplied), rows top to bottom:
  // DefineBitsLossless (opaque) or DefineBitsLossless2.
  std::uint16_t DefineBitmap(int width, int height, const std::vector<std::uint32_t>& argb);
  // DefineBitsLossless with a colour table (format 3).
  std::uint16_t DefineBitmapIndexed(int width, int height, const std::vector<swf::Rgba>& colors,
                                    const std::vector<std::uint8_t>& indexes);
  // DefineBitsJPEG2, or DefineBitsJPEG3 when `alpha` (one byte a pixel) is given.
  std::uint16_t DefineJpeg(const Bitmap& picture, int quality, const std::vector<std::uint8_t>* alpha = nullptr);
  // DefineBitsJPEG2 (or, with `alpha`, DefineBitsJPEG3) holding a PNG or GIF
  // file instead of a JPEG stream.
  std::uint16_t DefinePictureFile(const Bytes& file, const std::vector<std::uint8_t>* alpha = nullptr);
  // DefineBitsJPEG4: a JPEG with an alpha plane and a deblocking strength.
  std::uint16_t DefineJpeg4(const Bitmap& picture, int quality, const std::vector<std::uint8_t>& alpha,
                            double deblocking);
  // DefineBits with the tables in the movie's JPEGTables tag.
  std::uint16_t DefineJpegWithTables(const Bitmap& picture, int quality);
  // DefineFont (glyph outlines on the 1024-unit em square, fill 1) and
  // DefineText2 with one record: glyph indexes and advances in twips.
  std::uint16_t DefineFont(const std::vector<ShapeBuilder>& glyphs);
  // `version` 1 writes DefineText (colours without alpha).
  std::uint16_t DefineText(std::uint16_t font, double heightPx, swf::Rgba color, double xPx, double yPx,
                           const std::vector<std::pair<std::uint32_t, double>>& glyphs, int version = 2);
  // DefineFont2 or DefineFont3 (font.version), with wide codes.
  std::uint16_t DefineFont2(const FontOutlines& font);
  // DefineFontInfo for a DefineFont: its name and the codes of its glyphs.
  void DefineFontInfo(std::uint16_t font, const std::string& name, const std::vector<std::uint16_t>& codes);
  // DefineFontAlignZones for a font of `glyphs` glyphs (one zone pair each).
  void DefineFontAlignZones(std::uint16_t font, int glyphs);
  // DefineEditText from the field's definition (bounds in twips, strings
  // UTF-8, `layout` written when any of its values is set).
  std::uint16_t DefineEditText(const swf::EditTextDef& def);
  std::uint16_t DefineSprite(const TimelineWriter& sprite);
  // DefineSound of raw data in the given shape (format, rate, size, type).
  std::uint16_t DefineSound(const swf::SoundShape& shape, std::uint32_t sampleFrames, const Bytes& data);
  // A stream sound: SoundStreamHead2 and block `i` in root frame `i`.
  void SetStreamSound(const swf::SoundShape& shape, int samplesPerFrame, std::vector<Bytes> blocks);

  // DefineVideoStream (codec numbers as swf::VideoCodec).
  std::uint16_t DefineVideoStream(int frames, int width, int height, int codec, int deblocking = 0,
                                  bool smoothing = false);

  TimelineWriter& Root() { return root_; }
  // ExportAssets: the linkage name of a character (attachMovie uses it).
  void Export(std::uint16_t character, const std::string& name);
  // DefineButton2: records of (states bits: up 1, over 2, down 4, hit 8;
  // character; depth; matrix) and conditions (bits as the format packs
  // them, key code in bits 9-15) with their code.
  struct ButtonRecord {
    std::uint8_t states = 0;
    std::uint16_t character = 0;
    std::uint16_t depth = 1;
    swf::Matrix matrix;
    std::optional<swf::ColorTransform> color;
  };
  struct ButtonCondition {
    std::uint16_t conditions = 0;
    Bytes code;  // with its End action
  };
  std::uint16_t DefineButton2(const std::vector<ButtonRecord>& records, const std::vector<ButtonCondition>& actions,
                              bool trackAsMenu = false);
  // DefineButton (version 1): records and one block of actions run on release.
  std::uint16_t DefineButton(const std::vector<ButtonRecord>& records, const Bytes& releaseCode);
  // A definition tag of any kind.
  void Definition(int code, const Bytes& data);

  Bytes Finish(swf::Compression compression = swf::Compression::None) const;

 private:
  std::uint16_t NextId() { return nextId_++; }
  void Define(int code, const Bytes& data);

  int width_, height_, version_;
  int originX_ = 0, originY_ = 0;
  double rate_;
  swf::Rgba background_{255, 255, 255, 255};
  int declaredFrames_ = -1;
  Bytes defs_;
  Bytes jpegTables_;
  std::optional<swf::SoundShape> streamShape_;
  int streamSamples_ = 0;
  std::vector<Bytes> streamBlocks_;
  TimelineWriter root_;
  std::uint16_t nextId_ = 1;
};

// Bits of a SoundShape as the sound tags pack them.
std::uint8_t SoundShapeBits(const swf::SoundShape& s);
// Appends a tag (short or long header) to `out`.
void AppendTag(Bytes& out, int code, const Bytes& data);

}  // namespace zodi::swfwriter

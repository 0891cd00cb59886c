// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/file/SwfMovie.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "swf/file/ActionCodes.h"
#include "swf/file/SwfBits.h"

namespace zodi::swf {

namespace {

// Parses an SWF file into a Movie. ReadMovie opens the container, then MovieReader walks the tags:
// ReadTimeline cuts the data into tag bodies, and ReadTag either adds to the frame being built,
// which a ShowFrame tag closes, or stores a definition under its id. Sprites go back through
// ReadTimeline with a timeline of their own, while the error message, the characters and the
// decoding budgets are shared by the whole movie. A tag that cannot be read leaves its message in
// the movie and reading goes on with the next one. The sound stream is decoded last, in Finish,
// once its blocks are collected.
enum Tag : int {
  kEnd = 0, kShowFrame = 1, kDefineShape = 2, kPlaceObject = 4, kRemoveObject = 5, kDefineBits = 6,
  kJpegTables = 8, kSetBackgroundColor = 9, kDefineFont = 10, kDefineText = 11, kDoAction = 12,
  kDefineSound = 14, kStartSound = 15, kSoundStreamHead = 18, kSoundStreamBlock = 19,
  kDefineBitsLossless = 20, kDefineBitsJpeg2 = 21, kDefineShape2 = 22, kPlaceObject2 = 26,
  kRemoveObject2 = 28, kDefineShape3 = 32, kDefineText2 = 33, kDefineBitsJpeg3 = 35,
  kDefineBitsLossless2 = 36, kDefineSprite = 39, kFrameLabel = 43, kSoundStreamHead2 = 45,
  kDefineMorphShape = 46, kDefineFont2 = 48, kPlaceObject3 = 70, kDefineFont3 = 75, kDefineShape4 = 83,
  kDefineFontInfo = 13, kDefineEditText = 37, kDefineFontInfo2 = 62, kDefineFontAlignZones = 73,
  kDefineMorphShape2 = 84, kDefineBitsJpeg4 = 90, kDefineVideoStream = 60, kVideoFrame = 61,
  kDoInitAction = 59, kExportAssets = 56, kDefineButton = 7, kDefineButton2 = 34, kDefineButtonCxform = 23,
  kDefineButtonSound = 17, kScriptLimits = 65,
};

// A SOUNDINFO record after its sound's id (StartSound, DefineButtonSound);
// in and out points and the envelope are read past.
SoundStart ReadSoundInfo(BitReader& r, std::uint16_t id) {
  SoundStart s;
  s.sound = id;
  const int flags = r.U8();
  s.stop = flags & 0x20;
  s.noMultiple = flags & 0x10;
  if (flags & 0x01) r.U32();  // in point
  if (flags & 0x02) r.U32();  // out point
  // A stored count of 0 becomes 1, so a sound with this field plays at least once.
  if (flags & 0x04) s.loops = std::max<int>(1, r.U16());
  if (flags & 0x08) {
    const int points = r.U8();
    // An envelope point takes 8 bytes; a list cut short ends the loop instead of reading past the
    // data.
    for (int i = 0; i < points && r.Remaining() >= 8; ++i) r.Skip(8);
  }
  return s;
}

// A copy of an action block: scripts keep the bytes as long as they need them.
avm1::Code CodeOf(const std::uint8_t* data, std::size_t size) {
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(data, data + size);
  avm1::Code c;
  // The size has to be taken before the move below, which leaves `bytes` null.
  c.end = static_cast<std::uint32_t>(bytes->size());
  c.bytes = std::move(bytes);
  return c;
}

struct TagNameEntry {
  int code;
  const char* name;
};

// Wider than the Tag enum: it also names tags the reader skips, so that they are counted under a
// readable name.
constexpr TagNameEntry kTagNames[] = {
    {0, "End"}, {1, "ShowFrame"}, {2, "DefineShape"}, {3, "FreeCharacter"}, {4, "PlaceObject"},
    {5, "RemoveObject"}, {6, "DefineBits"}, {7, "DefineButton"}, {8, "JPEGTables"},
    {9, "SetBackgroundColor"}, {10, "DefineFont"}, {11, "DefineText"}, {12, "DoAction"},
    {13, "DefineFontInfo"}, {14, "DefineSound"}, {15, "StartSound"}, {17, "DefineButtonSound"},
    {18, "SoundStreamHead"}, {19, "SoundStreamBlock"}, {20, "DefineBitsLossless"},
    {21, "DefineBitsJPEG2"}, {22, "DefineShape2"}, {23, "DefineButtonCxform"}, {24, "Protect"},
    {26, "PlaceObject2"}, {28, "RemoveObject2"}, {32, "DefineShape3"}, {33, "DefineText2"},
    {34, "DefineButton2"}, {35, "DefineBitsJPEG3"}, {36, "DefineBitsLossless2"}, {37, "DefineEditText"},
    {39, "DefineSprite"}, {41, "ProductInfo"}, {43, "FrameLabel"}, {45, "SoundStreamHead2"},
    {46, "DefineMorphShape"}, {48, "DefineFont2"}, {56, "ExportAssets"}, {57, "ImportAssets"},
    {58, "EnableDebugger"}, {59, "DoInitAction"}, {60, "DefineVideoStream"}, {61, "VideoFrame"},
    {62, "DefineFontInfo2"}, {63, "DebugID"}, {64, "EnableDebugger2"}, {65, "ScriptLimits"},
    {66, "SetTabIndex"}, {69, "FileAttributes"}, {70, "PlaceObject3"}, {71, "ImportAssets2"},
    {72, "DoABCDefine"}, {73, "DefineFontAlignZones"}, {74, "CSMTextSettings"}, {75, "DefineFont3"},
    {76, "SymbolClass"}, {77, "Metadata"}, {78, "DefineScalingGrid"}, {82, "DoABC"}, {83, "DefineShape4"},
    {84, "DefineMorphShape2"}, {86, "DefineSceneAndFrameLabelData"}, {87, "DefineBinaryData"},
    {88, "DefineFontName"}, {89, "StartSound2"}, {90, "DefineBitsJPEG4"}, {91, "DefineFont4"},
    {93, "EnableTelemetry"},
};

// Fills the Movie it is given, which must outlive it. ReadTimeline has to run on the root timeline
// before Finish. Between tags the object keeps what later tags depend on: the JPEG tables, the
// shape and blocks of the sound stream, and the running totals of decoded pixels and sound frames.
class MovieReader {
 public:
  explicit MovieReader(Movie& m) : m_(m) {}

  // Reads the tags of one timeline until End or the end of the data.
  void ReadTimeline(BitReader& r, Timeline& t, int nesting) {
    const bool root = nesting == 0;
    Frame pending;
    while (r.Remaining() > 0) {
      int code = 0;
      std::size_t length = 0;
      try {
        const std::uint16_t head = r.U16();
        // The upper 10 bits are the tag code and the lower 6 the length; 0x3F there means that a
        // 32-bit length follows. For example 0x0243 is code 9 with 3 bytes.
        code = head >> 6;
        length = head & 0x3F;
        if (length == 0x3F) length = r.U32();
        if (length > r.Remaining()) throw SwfError(kDamagedMovieMessage);
      } catch (const SwfError& e) {
        // Without a usable header the start of the next tag is unknown, so this timeline ends
        // here. In a sprite only the sprite ends: the root goes on after the sprite's own tag.
        Fail(e.what());
        return;
      }
      // The body gets a reader limited to its own length, so a tag that reads too little or fails
      // halfway does not shift where the next header is read.
      BitReader body = r.Sub(length);
      if (root) Count(code);
      if (code == kEnd) {
        // A sprite's tags after its last ShowFrame make one more frame.
        if (!root && (!pending.ops.empty() || !pending.actions.empty())) t.frames.push_back(std::move(pending));
        else t.complete = true;
        return;
      }
      try {
        ReadTag(code, body, t, pending, nesting);
      } catch (const Exception& e) {
        // The length of this tag was sound, so the loop can go on with the next one; whatever the
        // tag had stored before it failed stays.
        Fail(e.what());
      }
    }
    // A timeline without its End tag: the data stopped early (a sprite
    // keeps the frame it was in).
    if (root) Fail(kDamagedMovieMessage);
    else if (!pending.ops.empty() || !pending.actions.empty()) t.frames.push_back(std::move(pending));
  }

 private:
  void Fail(const std::string& message) {
    // Keeps the first message only; later failures are often the result of the first.
    if (m_.error.empty()) m_.error = message;
  }

  void Count(int code) {
    const std::string name = TagName(code);
    // A linear search keeps the names in the order in which they first appear in the file.
    for (auto& [n, c] : m_.tagCounts)
      if (n == name) {
        ++c;
        return;
      }
    m_.tagCounts.emplace_back(name, 1);
  }

  bool Define(std::uint16_t id, CharacterKind kind) {
    // The first definition of an id wins.
    return m_.characters.emplace(id, kind).second;
  }

  // Works in two stages. The first switch takes the tags that are handled without regard to the
  // root check below it, in sprites as well; the second takes definitions and movie-wide settings.
  // `pending` gathers the operations of the frame in progress, and `t.frames.size()` is therefore
  // that frame's index, counted from 0.
  void ReadTag(int code, BitReader& r, Timeline& t, Frame& pending, int nesting) {
    const bool root = nesting == 0;
    switch (code) {
      case kShowFrame:
        t.frames.push_back(std::move(pending));
        // The moved-from frame has no defined content, so it is replaced before the next tags add
        // to it.
        pending = Frame{};
        if (root) ++m_.showFrames;
        return;
      case kPlaceObject: {
        PlaceOp op;
        op.character = r.U16();
        op.depth = r.U16();
        op.matrix = r.ReadMatrix();
        // The colour transform is optional and has no flag; bytes left over after the matrix are
        // what shows it is there.
        if (r.Remaining() > 0) op.color = r.ReadColorTransform(false);
        pending.ops.push_back(std::move(op));
        return;
      }
      case kPlaceObject2:
      case kPlaceObject3:
        pending.ops.push_back(ReadPlace(r, code == kPlaceObject3));
        return;
      case kRemoveObject:
      case kRemoveObject2: {
        PlaceOp op;
        op.remove = true;
        // The older tag also carries the character's id, which is read past: the depth alone says
        // what to remove.
        if (code == kRemoveObject) r.U16();
        op.depth = r.U16();
        pending.ops.push_back(std::move(op));
        return;
      }
      case kDoAction:
        // Runs parallel to `actions`: the entry at the same index tells how many operations of
        // this frame come before the script. With two placements, a script and a third placement,
        // it is 2. Both lists must grow together.
        pending.opsBefore.push_back(pending.ops.size());
        pending.actions.push_back(CodeOf(r.Here(), r.Remaining()));
        return;
      case kDoInitAction: {
        const std::uint16_t sprite = r.U16();
        pending.initActions.emplace_back(sprite, CodeOf(r.Here(), r.Remaining()));
        return;
      }
      case kExportAssets: {
        const int count = r.U16();
        for (int i = 0; i < count; ++i) {
          // The id comes first in the file, so it is read on its own line; C++ does not fix the
          // order in which the arguments of one call are evaluated.
          const std::uint16_t id = r.U16();
          m_.exports.emplace(r.String(), id);
        }
        return;
      }
      case kFrameLabel:
        // The number of finished frames is the index of the current one: a label before the first
        // ShowFrame gets 0.
        t.labels.emplace_back(r.String(), static_cast<int>(t.frames.size()));
        return;
      case kStartSound: {
        const std::uint16_t id = r.U16();
        pending.sounds.push_back(ReadSoundInfo(r, id));
        return;
      }
      case kSoundStreamHead:
      case kSoundStreamHead2:
        if (root) {
          r.U8();
          // The first byte is read past and the stream's shape comes from the second. Sprites'
          // stream heads are ignored, as are their blocks.
          streamShape_ = SoundShapeFromBits(r.U8());
          hasStream_ = true;
        }
        return;
      case kVideoFrame: {
        // Packets belong to their stream whichever timeline carries them.
        const std::uint16_t id = r.U16();
        const std::uint16_t number = r.U16();
        const auto v = m_.videos.find(id);
        // A packet counts only when its stream has already been defined.
        if (v == m_.videos.end()) return;
        auto& frames = v->second.frames;
        // Packets are stored by their number, so gaps stay as empty packets: number 5 in an empty
        // stream makes six entries.
        if (frames.size() <= number) frames.resize(static_cast<std::size_t>(number) + 1);
        frames[number].assign(r.Here(), r.Here() + r.Remaining());
        return;
      }
      case kSoundStreamBlock:
        if (root && hasStream_) {
          // Blocks are kept by root frame, and a frame without one keeps an empty entry, so that
          // sound and frames stay aligned.
          const std::size_t frame = t.frames.size();
          if (streamBlocks_.size() <= frame) streamBlocks_.resize(frame + 1);
          streamBlocks_[frame].assign(r.Here(), r.Here() + r.Remaining());
        }
        return;
      default:
        break;
    }
    // Definitions belong to the root timeline only.
    if (!root) return;
    switch (code) {
      case kSetBackgroundColor: m_.background = r.Rgb(); return;
      case kScriptLimits:
        // Braced initialisers are evaluated from left to right, so the two words are taken in file
        // order; keep the braces.
        m_.limits = ScriptLimits{r.U16(), r.U16()};
        return;
      // Used by the DefineBits tags that follow, so the tables must come before the pictures that
      // need them.
      case kJpegTables: jpegTables_.assign(r.Here(), r.Here() + r.Remaining()); return;
      case kDefineShape:
      case kDefineShape2:
      case kDefineShape3:
      case kDefineShape4: {
        const std::uint16_t id = r.U16();
        const int version = code == kDefineShape ? 1 : code == kDefineShape2 ? 2 : code == kDefineShape3 ? 3 : 4;
        // The id is claimed before the body is read. If ReadShape throws, the id stays in
        // `characters` with no entry in `shapes`, since the right side is evaluated before the map
        // entry is made. The same goes for morphs, fonts, texts and edit texts, so look them up
        // with that in mind.
        if (Define(id, CharacterKind::Shape)) m_.shapes[id] = ReadShape(r, version);
        return;
      }
      case kDefineMorphShape:
      case kDefineMorphShape2: {
        const std::uint16_t id = r.U16();
        if (Define(id, CharacterKind::Morph)) m_.morphs[id] = ReadMorphShape(r, code == kDefineMorphShape ? 1 : 2);
        return;
      }
      case kDefineBits:
      case kDefineBitsJpeg2:
      case kDefineBitsJpeg3:
      case kDefineBitsJpeg4:
      case kDefineBitsLossless:
      case kDefineBitsLossless2:
        ReadBitmap(code, r);
        return;
      case kDefineFont:
      case kDefineFont2:
      case kDefineFont3: {
        const std::uint16_t id = r.U16();
        const int version = code == kDefineFont ? 1 : code == kDefineFont2 ? 2 : 3;
        if (Define(id, CharacterKind::Font)) m_.fonts[id] = ReadFont(r, version);
        return;
      }
      case kDefineFontInfo:
      case kDefineFontInfo2: {
        const auto font = m_.fonts.find(r.U16());
        // Adds to a font already read; information for an unknown font is dropped.
        if (font != m_.fonts.end()) ReadFontInfo(r, code == kDefineFontInfo ? 1 : 2, m_.header.version, font->second);
        return;
      }
      case kDefineFontAlignZones:
        return;  // hints for small sizes: drawing does without them
      case kDefineEditText: {
        const std::uint16_t id = r.U16();
        if (Define(id, CharacterKind::EditText)) m_.editTexts[id] = ReadEditText(r, m_.header.version);
        return;
      }
      case kDefineText:
      case kDefineText2: {
        const std::uint16_t id = r.U16();
        if (Define(id, CharacterKind::Text)) m_.texts[id] = ReadText(r, code == kDefineText ? 1 : 2);
        return;
      }
      case kDefineButton:
      case kDefineButton2: {
        const std::uint16_t id = r.U16();
        if (!Define(id, CharacterKind::Button)) return;
        // The entry is made before the records are read, so a button cut short keeps the records
        // read up to that point.
        ButtonDef& b = m_.buttons[id];
        const bool two = code == kDefineButton2;
        std::size_t actionOffset = 0;
        if (two) {
          b.trackAsMenu = r.U8() & 1;
          actionOffset = r.U16();
        }
        // Bytes left at the start of the records, from which the distance to the actions is worked
        // out further down.
        const std::size_t recordsStart = r.Remaining();
        while (r.Remaining() > 0) {
          const int flags = r.U8();
          // A zero flags byte ends the list of records.
          if (flags == 0) break;
          ButtonRecord rec;
          rec.states = static_cast<std::uint8_t>(flags & 0x0F);
          rec.character = r.U16();
          rec.depth = r.U16();
          rec.matrix = r.ReadMatrix();
          if (two) rec.color = r.ReadColorTransform(true);
          if (two && (flags & 0x10)) ReadFilterList(r);  // filters of a button state are not drawn
          if (two && (flags & 0x20)) r.U8();  // blend mode
          b.records.push_back(rec);
        }
        // Orders the records from the lowest depth to the highest; a stable sort leaves records of
        // equal depth in file order.
        std::stable_sort(b.records.begin(), b.records.end(),
                         [](const ButtonRecord& x, const ButtonRecord& y) { return x.depth < y.depth; });
        if (!two) {
          // The older tag has no conditions: all bytes after the records are one script, run on
          // release.
          b.actions.push_back({kButtonRelease, CodeOf(r.Here(), r.Remaining())});
          return;
        }
        if (actionOffset == 0) return;
        // The offset counts from the offset field (2 bytes before the records).
        const std::size_t used = recordsStart - r.Remaining();
        // An offset that points back into the records just read gives no actions; the test also
        // keeps the unsigned subtraction below from wrapping. With 15 bytes of records, end byte
        // included, an offset of 17 skips nothing and one of 20 skips 3 bytes.
        if (actionOffset < 2 + used) return;
        r.Skip(actionOffset - 2 - used);
        while (r.Remaining() >= 4) {
          const std::size_t size = r.U16();
          const std::uint16_t conditions = r.U16();
          // The size counts its own 4 bytes of header: 10 means 6 bytes of code. A size of 0 marks
          // the last block, which takes all that is left; 1 to 3 give an empty script; a size too
          // large is cut to the data.
          const std::size_t length = size == 0 ? r.Remaining() : size < 4 ? 0 : std::min(size - 4, r.Remaining());
          b.actions.push_back({conditions, CodeOf(r.Here(), length)});
          r.Skip(length);
          if (size == 0) break;
        }
        return;
      }
      case kDefineButtonSound: {
        const auto it = m_.buttons.find(r.U16());
        if (it == m_.buttons.end()) return;
        for (auto& sound : it->second.sounds) {
          if (r.Remaining() < 2) break;
          const std::uint16_t id = r.U16();
          // An id of 0 has no SOUNDINFO after it, so reading one would swallow the next entry.
          if (id) sound = ReadSoundInfo(r, id);
        }
        return;
      }
      case kDefineButtonCxform: {
        const std::uint16_t id = r.U16();
        const auto it = m_.buttons.find(id);
        if (it == m_.buttons.end()) return;
        const ColorTransform c = r.ReadColorTransform(false);
        // One transform serves every record of the button, so the button must have been defined
        // before this tag.
        for (auto& rec : it->second.records) rec.color = c;
        return;
      }
      case kDefineSprite: {
        const std::uint16_t id = r.U16();
        Timeline sprite;
        sprite.frameCount = r.U16();
        sprite.bytes = r.Remaining();
        // The nesting test stands first so that a refused sprite does not claim its id.
        if (nesting + 1 >= kMaxDefinitionNesting || !Define(id, CharacterKind::Sprite)) return;
        // Errors inside the sprite are caught there and noted in the movie, so the sprite is
        // stored below with the frames it has. Definitions within it are ignored, but its exports
        // and video packets go into the movie.
        ReadTimeline(r, sprite, nesting + 1);
        m_.sprites[id] = std::move(sprite);
        return;
      }
      case kDefineSound: {
        const std::uint16_t id = r.U16();
        EventSound s;
        s.shape = SoundShapeFromBits(r.U8());
        const std::uint32_t frames = r.U32();
        if (s.shape.format == kSoundMp3 && r.Remaining() >= 2) r.U16();  // seek samples
        // The total is tested before decoding: the sound that crosses the limit is still kept, and
        // those after it are left out.
        if (soundFrames_ >= kMaxSoundFrames) return;
        DecodeSound(s.shape, r.Here(), r.Remaining(), s.pcm);
        LimitFrames(s.pcm, frames);
        soundFrames_ += s.pcm.Frames();
        m_.sounds[id] = std::move(s);
        return;
      }
      case kDefineVideoStream: {
        const std::uint16_t id = r.U16();
        VideoStream v;
        v.frameCount = r.U16();
        v.width = r.U16();
        v.height = r.U16();
        const int flags = r.U8();
        // Bits 1 to 3 are the deblocking value and bit 0 is smoothing: 0x05 gives 2 and true.
        v.deblocking = (flags >> 1) & 0x07;
        v.smoothing = flags & 0x01;
        v.codec = r.U8();
        if (Define(id, CharacterKind::Video)) m_.videos[id] = std::move(v);
        return;
      }
      default:
        return;  // buttons, scripts...: not shown
    }
  }

  // Reads the fields in the order the format fixes, each present only if its flag is set; do not
  // reorder the lines. For PlaceObject2 the second flags byte counts as 0, which switches off all
  // that only PlaceObject3 has.
  PlaceOp ReadPlace(BitReader& r, bool three) {
    PlaceOp op;
    const int flags = r.U8();
    const int flags2 = three ? r.U8() : 0;
    op.depth = r.U16();
    op.move = flags & 0x01;
    if (three && ((flags2 & 0x08) || ((flags2 & 0x10) && (flags & 0x02)))) r.String();  // class name
    if (flags & 0x02) op.character = r.U16();
    if (flags & 0x04) op.matrix = r.ReadMatrix();
    if (flags & 0x08) op.color = r.ReadColorTransform(true);
    if (flags & 0x10) op.ratio = r.U16();
    if (flags & 0x20) op.name = r.String();
    if (flags & 0x40) op.clipDepth = r.U16();
    if (flags2 & 0x01) op.filters = std::make_shared<const std::vector<Filter>>(ReadFilterList(r));
    if (flags2 & 0x02) op.blend = BlendModeFromByte(r.U8());
    if (flags2 & 0x04) op.cacheAsBitmap = r.U8() != 0;
    if (flags2 & 0x20) op.visible = r.U8() != 0;
    if (flags2 & 0x40) op.opaqueBackground = r.Rgba32();
    if (flags & 0x80) ReadClipActions(r, op);
    return op;
  }

  void ReadClipActions(BitReader& r, PlaceOp& op) {
    // Event bits come first byte first: the first byte's top bit is key-up.
    const bool wide = m_.header.version >= 6;
    // Movies before version 6 store two bytes of events, later ones four. The two bytes go into
    // the upper half, so an event has the same bit in either case: a first byte of 0x80 sets
    // 0x80000000 in both.
    auto readEvents = [&]() {
      std::uint32_t v = static_cast<std::uint32_t>(r.U8()) << 24;
      v |= static_cast<std::uint32_t>(r.U8()) << 16;
      if (wide) {
        v |= static_cast<std::uint32_t>(r.U8()) << 8;
        v |= r.U8();
      }
      return v;
    };
    // A list cut short keeps the records read whole before the cut.
    const std::size_t width = wide ? 4 : 2;
    if (r.Remaining() < 2 + width) return;
    r.U16();
    // A clip hears only the events of this union, whatever its records say.
    const std::uint32_t heard = readEvents();
    while (r.Remaining() >= width) {
      const std::uint32_t events = readEvents();
      // An empty set of events marks the end of the list.
      if (events == 0 || r.Remaining() < 4) break;
      const std::uint32_t size = r.U32();
      if (size > r.Remaining()) break;
      ClipActionRecord rec;
      rec.events = events & heard;
      std::size_t skip = 0;
      // Tests the record's own events, not the masked ones: whether a key byte is in the file
      // depends on what the record says. The byte counts toward `size`, so a size of 10 leaves 9
      // bytes of code.
      if ((events & avm1::kEventKeyPress) && size > 0) {
        rec.key = r.U8();
        skip = 1;
      }
      rec.code = CodeOf(r.Here(), size - skip);
      r.Skip(size - skip);
      op.clipActions.push_back(std::move(rec));
    }
  }

  void ReadBitmap(int code, BitReader& r) {
    const std::uint16_t id = r.U16();
    if (!Define(id, CharacterKind::Bitmap)) return;
    BitmapImage& img = m_.bitmaps[id];  // stays empty when it cannot be decoded
    // Tested before decoding, so the picture that crosses the limit is still decoded and later
    // ones stay empty.
    if (pixels_ >= kMaxMoviePixels) return;
    switch (code) {
      case kDefineBits: img = DecodeJpegCharacter(jpegTables_, r.Here(), r.Remaining()); break;
      case kDefineBitsJpeg2: img = DecodeJpegCharacter({}, r.Here(), r.Remaining()); break;
      case kDefineBitsJpeg3:
      case kDefineBitsJpeg4: {
        const std::size_t size = r.U32();
        // An 8.8 fixed-point number: 0x0180 is 1.5.
        const double deblocking = code == kDefineBitsJpeg4 ? r.U16() / 256.0 : 0;
        // Must come before the next line, which takes the alpha data to be whatever follows `size`
        // bytes; a larger size would make the subtraction wrap.
        r.Require(size);
        img = DecodeJpegWithAlpha(r.Here(), size, r.Here() + size, r.Remaining() - size);
        // Set after the decoded picture is assigned, since that assignment replaces the whole
        // image.
        img.deblocking = deblocking;
        break;
      }
      default:
        img = DecodeLossless(r.Here(), r.Remaining(), code == kDefineBitsLossless ? 1 : 2);
        break;
    }
    pixels_ += img.pixels.size();
  }

 public:
  void Finish() {
    if (hasStream_) {
      // Gives every frame of the movie an entry, also those after the last block, and keeps a
      // block that came after the last ShowFrame.
      streamBlocks_.resize(std::max<std::size_t>(streamBlocks_.size(), m_.root.frames.size()));
      m_.stream = DecodeStream(streamShape_, streamBlocks_);
    }
  }

 private:
  Movie& m_;
  Bytes jpegTables_;
  bool hasStream_ = false;
  SoundShape streamShape_;
  std::vector<Bytes> streamBlocks_;
  std::size_t pixels_ = 0;
  std::size_t soundFrames_ = 0;
};

// Rounds to the nearest pixel, halves away from zero: at 20 twips a pixel, 11000 twips are 550 and
// 30 are 2. The clamp keeps the result within int.
int ToPixels(std::int64_t twips) {
  return static_cast<int>(std::clamp<std::int64_t>(std::llround(twips / static_cast<double>(kTwipsPerPixel)), INT32_MIN, INT32_MAX));
}

}  // namespace

// An exact match anywhere in the list comes before one that differs in case. With "Start" at 0 and
// "start" at 4, asking for "start" gives 4 and "START" gives 0. The result is a frame index from
// 0, or -1 for no match.
int Timeline::FindLabel(const std::string& name) const {
  for (const auto& [label, frame] : labels)
    if (label == name) return frame;
  auto lower = [](std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 can be.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string wanted = lower(name);
  for (const auto& [label, frame] : labels)
    if (lower(label) == wanted) return frame;
  return -1;
}

// Looks for the exact name first, then without regard to case. Of several names that differ only
// in case, the smallest in string order is taken, so the answer does not depend on the order of
// the map. 0 means that nothing was found.
std::uint16_t Movie::Exported(const std::string& linkage) const {
  if (const auto it = exports.find(linkage); it != exports.end()) return it->second;
  auto lower = [](std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string wanted = lower(linkage);
  std::uint16_t found = 0;
  std::string first;
  for (const auto& [name, id] : exports)
    if (lower(name) == wanted && (!found || name < first)) found = id, first = name;  // the same one every time
  return found;
}

int Movie::WidthPixels() const { return ToPixels(header.frame.Width()); }
int Movie::HeightPixels() const { return ToPixels(header.frame.Height()); }

std::string TagName(int code) {
  for (const auto& e : kTagNames)
    if (e.code == code) return e.name;
  // A code outside the table still gets a name of its own, such as "Tag25".
  return "Tag" + std::to_string(code);
}

std::shared_ptr<const Movie> ReadMovie(const std::uint8_t* data, std::size_t size) {
  SwfBody body = OpenSwf(data, size);
  auto m = std::make_shared<Movie>();
  m->header = body.header;
  // Set before the tags are read: Fail leaves an existing message alone, so an error from opening
  // the file stays the one reported.
  m->error = body.error;
  m->root.frameCount = body.header.frameCount;
  // The reader works on the bytes in `body`, which must live until Finish is done; scripts,
  // packets and sound blocks are copied out, so the movie does not point into them.
  BitReader r(body.data.data() + body.tagsAt, body.data.size() - body.tagsAt);
  MovieReader reader(*m);
  reader.ReadTimeline(r, m->root, 0);
  reader.Finish();
  // More frames than the header declares: the movie plays all it has.
  if (m->root.frames.size() > static_cast<std::size_t>(std::max(m->root.frameCount, 0)))
    m->root.frameCount = static_cast<int>(m->root.frames.size());
  return m;
}

}  // namespace zodi::swf

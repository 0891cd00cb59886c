// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A movie read whole: header, background, the dictionary of characters and
// the root timeline (the control tags of each frame), with sprites holding
// timelines of their own. A damaged movie keeps everything read before the
// damage and says what went wrong in `error`.
#include <cstddef>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "swf/file/SwfActions.h"
#include "swf/file/SwfBitmap.h"
#include "swf/file/SwfBlend.h"
#include "swf/file/SwfEditText.h"
#include "swf/file/SwfFile.h"
#include "swf/file/SwfFilters.h"
#include "swf/file/SwfShape.h"
#include "swf/file/SwfSound.h"
#include "swf/file/SwfText.h"
#include "swf/file/SwfVideo.h"

namespace zodi::swf {

// A clip action of PlaceObject2/3: the events it runs on (avm1::ClipEvent
// bits), the key of a key-press event, its code.
struct ClipActionRecord {
  std::uint32_t events = 0;
  std::uint8_t key = 0;
  avm1::Code code;
};

// PlaceObject 1 to 3 and RemoveObject 1 and 2.
struct PlaceOp {
  std::uint16_t depth = 0;
  bool remove = false;
  bool move = false;  // changes the object already at the depth
  std::optional<std::uint16_t> character;
  std::optional<Matrix> matrix;
  std::optional<ColorTransform> color;
  std::optional<std::uint16_t> ratio;
  std::optional<std::string> name;
  std::optional<std::uint16_t> clipDepth;
  // PlaceObject3: filters (shared, they are kept by every state that shows
  // them), blend mode and bitmap caching.
  std::optional<std::shared_ptr<const std::vector<Filter>>> filters;
  std::optional<BlendMode> blend;
  std::optional<bool> cacheAsBitmap;
  std::optional<Rgba> opaqueBackground;  // a colour filling the object's bounds beneath it
  std::optional<bool> visible;           // placed shown or hidden (_visible)
  std::vector<ClipActionRecord> clipActions;
};

struct Frame {
  std::vector<PlaceOp> ops;
  std::vector<avm1::Code> actions;                             // DoAction blocks in file order
  std::vector<std::size_t> opsBefore;                          // of each DoAction: the ops before it
  std::vector<std::pair<std::uint16_t, avm1::Code>> initActions;  // DoInitAction: sprite, code
  std::vector<SoundStart> sounds;
};

struct Timeline {
  int frameCount = 0;          // as declared; frames past `frames` change nothing
  std::vector<Frame> frames;   // the frames the tags gave
  std::size_t bytes = 0;       // a sprite's tags in the file (its getBytesTotal)
  // A sprite plays the frames it has, whatever it declares, and starts
  // again only when its tags end whole (a ShowFrame, then End); otherwise
  // it waits on its last frame for the rest, which never comes.
  bool complete = false;
  // Frames the timeline runs through: the declared count, or the frames
  // given when none is declared.
  int Length() const { return frameCount > 0 ? frameCount : static_cast<int>(frames.size()); }
  std::vector<std::pair<std::string, int>> labels;  // in file order
  // The frame of a label (exact spelling first, then ignoring case), -1.
  int FindLabel(const std::string& name) const;
  const Frame* At(int frame) const {
    return frame >= 0 && static_cast<std::size_t>(frame) < frames.size() ? &frames[frame] : nullptr;
  }
};

enum class CharacterKind : std::uint8_t { Shape, Morph, Bitmap, Font, Text, Sprite, EditText, Video, Button };

// DefineButton and DefineButton2: the characters of each state (bits: up 1,
// over 2, down 4, hit 8) and the actions of each condition (the format's
// 16-bit field: idle to over 0x01, over to idle 0x02, press 0x04, release
// 0x08, drag out 0x10, drag over 0x20, release outside 0x40, a press
// carried onto a menu button 0x80, key in bits 9 to 15).
struct ButtonRecord {
  std::uint8_t states = 0;
  std::uint16_t character = 0;
  std::uint16_t depth = 0;
  Matrix matrix;
  ColorTransform color;
};
struct ButtonCondition {
  std::uint16_t conditions = 0;
  avm1::Code code;
};
struct ButtonDef {
  std::vector<ButtonRecord> records;  // by depth
  std::vector<ButtonCondition> actions;
  bool trackAsMenu = false;
  // DefineButtonSound: the sounds of roll out, roll over, press and
  // release (sound 0: none).
  std::array<SoundStart, 4> sounds{};
};
inline constexpr std::uint16_t kButtonRollOver = 0x01, kButtonRollOut = 0x02, kButtonPress = 0x04,
                               kButtonRelease = 0x08, kButtonDragOut = 0x10, kButtonDragOver = 0x20,
                               kButtonReleaseOutside = 0x40, kButtonIdleToOverDown = 0x80;

// What a ScriptLimits tag allows the movie's scripts: how deep calls may
// nest and how many seconds one script may run.
struct ScriptLimits {
  int maxRecursionDepth = 256;
  int timeoutSeconds = 15;
};

struct Movie {
  SwfHeader header;
  ScriptLimits limits;  // the player's defaults without the tag
  std::optional<Rgba> background;
  std::unordered_map<std::uint16_t, CharacterKind> characters;
  std::unordered_map<std::uint16_t, ShapeDef> shapes;
  std::unordered_map<std::uint16_t, MorphShapeDef> morphs;
  std::unordered_map<std::uint16_t, BitmapImage> bitmaps;
  std::unordered_map<std::uint16_t, FontDef> fonts;
  std::unordered_map<std::uint16_t, TextDef> texts;
  std::unordered_map<std::uint16_t, EditTextDef> editTexts;
  std::unordered_map<std::uint16_t, Timeline> sprites;
  std::unordered_map<std::uint16_t, ButtonDef> buttons;
  std::unordered_map<std::uint16_t, EventSound> sounds;
  std::unordered_map<std::uint16_t, VideoStream> videos;
  std::unordered_map<std::string, std::uint16_t> exports;  // ExportAssets: linkage name -> character
  Timeline root;
  StreamSound stream;
  std::vector<std::pair<std::string, int>> tagCounts;  // root tags by name, first seen first
  int showFrames = 0;                                  // ShowFrame tags of the root
  std::string error;                                   // empty when read whole

  int FrameCount() const { return root.Length(); }
  // The character exported under a linkage name: exact spelling first,
  // then ignoring case (0: none).
  std::uint16_t Exported(const std::string& linkage) const;
  int WidthPixels() const;
  int HeightPixels() const;
};

// The limits a movie is read and played within: sprites shown inside
// sprites at most this deep (deeper ones are shown empty; a sprite that
// holds itself stops there), and sprite definitions inside definitions.
inline constexpr int kMaxSpriteNesting = 32;
inline constexpr int kMaxDefinitionNesting = 4;
inline constexpr std::size_t kMaxMoviePixels = 48u * 1024u * 1024u;

// Throws SwfError only when the bytes are no movie at all.
std::shared_ptr<const Movie> ReadMovie(const std::uint8_t* data, std::size_t size);
inline std::shared_ptr<const Movie> ReadMovie(const Bytes& b) { return ReadMovie(b.data(), b.size()); }

// The name the format gives a tag code ("Tag123" for unknown codes).
std::string TagName(int code);

}  // namespace zodi::swf

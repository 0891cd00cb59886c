// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The display list of a timeline as it stands at one frame: the placed
// objects by depth, each with its matrix, colour transform, morph ratio
// (for videos the frame shown), clip depth, name, filters, blend mode and
// bitmap caching, and for sprites the state of their own timeline.
//
// Depths: objects placed by the timeline keep the file's depth (1 to
// 16383); objects made by script sit at kScriptDepthBase + their script
// depth, so a script's depth d is the stored depth − kScriptDepthBase.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "swf/file/SwfMovie.h"
#include "swf/stage/BitmapPixels.h"
#include "swf/stage/Drawing.h"
#include "swf/stage/FieldText.h"

namespace zodi::swf {

struct TimelineState;

// A clip's script object as the display list links to it: the state it
// shows while it is on stage, none once it has left.
class ClipLink {
 public:
  TimelineState* State() const { return state_; }
  // Its state has gone: the object stays, off the stage.
  void Detach() { state_ = nullptr; }

 protected:
  explicit ClipLink(TimelineState* state) : state_(state) {}
  ~ClipLink() = default;
  TimelineState* state_;
};

inline constexpr std::int32_t kScriptDepthBase = 16384;
// Script depths run from -16384 to 2130690044; scripts remove only the
// clips from 0 to 2130690031 (not the timeline's, nor the top few).
inline constexpr std::int32_t kMinScriptDepth = -16384, kMaxScriptDepth = 2130690044, kMaxRemovableDepth = 2130690031;
inline bool ScriptRemovable(std::int32_t depth) {
  return depth >= kScriptDepthBase && depth - kScriptDepthBase <= kMaxRemovableDepth;
}

struct DisplayObject {
  std::int32_t depth = 0;
  std::uint16_t character = 0;
  CharacterKind kind = CharacterKind::Shape;
  Matrix matrix;
  ColorTransform color;
  std::uint16_t ratio = 0;
  std::uint16_t clipDepth = 0;  // 0: draws; otherwise masks the depths up to it
  std::string name;
  std::shared_ptr<const std::vector<Filter>> filters;  // none when null
  BlendMode blend = BlendMode::Normal;
  bool cacheAsBitmap = false;
  bool visible = true;          // _visible
  bool scripted = false;        // its transform was set by script: the timeline no longer moves it
  std::uint8_t buttonState = 1;  // buttons: the state shown (up 1, over 2, down 4)
  int placedAt = -1;  // the timeline frame whose placement made it (-1: made by script)
  // _xscale, _yscale (percent) and _rotation (degrees) as a script last
  // set them, which the matrix cannot tell (a negative scale, an angle
  // past 180); they hold while the matrix is still `scaledMatrix`.
  struct ScaleAndRotation {
    double xscale = 100, yscale = 100, rotation = 0;
  };
  std::optional<ScaleAndRotation> scaled;
  Matrix scaledMatrix;
  // Set by script: a colour filling the object's bounds beneath it
  // (opaqueBackground), and the window of its own coordinates it shows, at
  // its origin (scrollRect, pixels).
  std::optional<Rgba> opaqueBackground;
  struct Window {
    double x = 0, y = 0, width = 0, height = 0;
  };
  std::optional<Window> scrollRect;
  std::unique_ptr<TimelineState> sprite;  // sprite instances (and clips made by script)
  std::optional<std::string> text;        // an edit text's text once a script sets it (UTF-8)
  // A text field a script owns (made by createTextField, or changed by a
  // script): drawn from this instead of its character.
  std::shared_ptr<const FieldView> field;
  // Which text field script object is this one's (0: none yet); copies
  // get none, since a copy is a picture and not the field.
  std::uint64_t serial = 0;
  // A BitmapData a script attached (kind Bitmap, character 0): its pixels
  // as they are when drawn, none once the picture is disposed.
  std::weak_ptr<const BitmapPixels> bitmap;
  bool smoothing = false;

  DisplayObject() = default;
  DisplayObject(const DisplayObject& o);
  DisplayObject& operator=(const DisplayObject& o);
  DisplayObject(DisplayObject&&) noexcept = default;
  DisplayObject& operator=(DisplayObject&&) noexcept = default;
  ~DisplayObject();
};

struct TimelineState {
  int frame = -1;  // -1 before the first frame is shown
  bool playing = true;
  std::vector<DisplayObject> objects;  // ordered by depth
  std::size_t total = 0;               // objects here and in nested sprites

  // The script side of a clip on stage (none in copies: a copied state is
  // a picture of the display list, not a clip).
  ClipLink* script = nullptr;
  TimelineState* parent = nullptr;
  std::int32_t depth = 0;                     // its depth in the parent
  std::uint64_t born = 0;                     // when it was made: later clips run first
  std::vector<ClipActionRecord> clipActions;  // onClipEvent handlers of its placement
  bool loaded = false;                        // its load event has run
  std::unique_ptr<Drawing> drawing;           // what scripts drew, beneath the children (none until they draw)
  // setMask: the clip that masks this one, and the clip this one masks
  // (a mask is not drawn). Script links: copies have none.
  ClipLink* mask = nullptr;
  ClipLink* maskOf = nullptr;
  // The root's own placement: its transform, colour and visibility as
  // scripts set them (_root._x, _alpha...). Clips have theirs in their
  // parent's list; copies have none.
  std::unique_ptr<DisplayObject> self;

  TimelineState() = default;
  TimelineState(const TimelineState& o);
  TimelineState& operator=(const TimelineState& o);
  ~TimelineState();

  DisplayObject* Find(std::int32_t depth);
  const DisplayObject* Find(std::int32_t depth) const;
};

// The state of the clip a script set as this clip's mask, when that link
// still holds both ways (nullptr otherwise).
const TimelineState* ScriptMaskOf(const TimelineState& s);
// Whether a script made this clip another clip's mask (then it is not drawn).
bool IsScriptMask(const TimelineState& s);

}  // namespace zodi::swf

#pragma once
// The display list of a timeline as it stands at one frame: the placed
// objects by depth, each with its matrix, colour transform, morph ratio
// (for videos the frame shown), clip depth, name, filters, blend mode and
// bitmap caching, and for sprites the state of their own timeline.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "swf/SwfMovie.h"

namespace zodi::swf {

struct TimelineState;

struct DisplayObject {
  std::uint16_t depth = 0;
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
  std::unique_ptr<TimelineState> sprite;  // sprite instances only
  std::optional<std::string> text;        // an edit text's text once a script sets it (UTF-8)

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

  DisplayObject* Find(std::uint16_t depth);
  const DisplayObject* Find(std::uint16_t depth) const;
};

}  // namespace zodi::swf

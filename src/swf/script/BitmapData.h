// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// flash.display.BitmapData for scripts: a picture of premultiplied pixels
// (swf/stage/BitmapPixels) that scripts make, read, fill, copy and compare.
// Any object can become one (a subclass's constructor runs on a plain
// object): it keeps a BitmapDataCell, out of scripts' reach, whose pixels go
// when it is disposed. Sizes are capped as Flash Player capped them.
#include <cstdint>
#include <memory>
#include <vector>

#include "swf/avm1/Vm.h"
#include "swf/stage/BitmapPixels.h"
#include "swf/stage/DisplayList.h"

namespace zodi::swf {

class BitmapDataCell final : public avm1::Object {
 public:
  BitmapDataCell() : Object(nullptr, avm1::ObjectKind::Other) {}
  std::shared_ptr<BitmapPixels> pixels;  // none once disposed
};

// Draws clips into pixels for BitmapData.draw. Scripts have no renderer:
// the host's renderer gives one, once, before movies play.
class ClipDrawer {
 public:
  virtual ~ClipDrawer() = default;
  // What `clip` shows, through `m` (the clip's twips to the picture's
  // pixels) and `c`, as a transparent picture of width×height
  // premultiplied pixels (`picture` is given cleared to that size).
  virtual void Draw(const Movie& movie, const TimelineState& clip, const Matrix& m, const ColorTransform& c,
                    int width, int height, std::vector<std::uint32_t>& picture) = 0;
};
void SetClipDrawer(std::shared_ptr<ClipDrawer> drawer);

// The cell of a BitmapData, nullptr for anything else.
BitmapDataCell* BitmapDataOf(const avm1::Value& v);

// flash.display.BitmapData.
void InstallBitmapData(avm1::Vm& vm, avm1::Object* clipProto);

}  // namespace zodi::swf

#pragma once
// flash.display.BitmapData for scripts: a picture of premultiplied pixels
// (swf/stage/BitmapPixels) that scripts make, read, fill, copy and compare.
// Any object can become one (a subclass's constructor runs on a plain
// object): it keeps a BitmapDataCell, out of scripts' reach, whose pixels go
// when it is disposed. Sizes are capped as Flash Player capped them.
#include <memory>

#include "swf/avm1/Vm.h"
#include "swf/stage/BitmapPixels.h"

namespace zodi::swf {

class BitmapDataCell final : public avm1::Object {
 public:
  BitmapDataCell() : Object(nullptr, avm1::ObjectKind::Other) {}
  std::shared_ptr<BitmapPixels> pixels;  // none once disposed
};

// The cell of a BitmapData, nullptr for anything else.
BitmapDataCell* BitmapDataOf(const avm1::Value& v);

// flash.display.BitmapData.
void InstallBitmapData(avm1::Vm& vm, avm1::Object* clipProto);

}  // namespace zodi::swf

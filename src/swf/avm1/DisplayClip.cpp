// SPDX-License-Identifier: GPL-3.0-or-later
// The numbered clip properties by name and index.
#include "swf/avm1/DisplayClip.h"

#include "swf/avm1/VmInternal.h"

namespace zodi::swf::avm1 {

namespace {

const char* const kPropertyNames[kPropCount] = {
    "_x",     "_y",      "_xscale",  "_yscale", "_currentframe", "_totalframes", "_alpha", "_visible",
    "_width", "_height", "_rotation", "_target", "_framesloaded", "_name",        "_droptarget", "_url",
    "_highquality", "_focusrect", "_soundbuftime", "_quality", "_xmouse", "_ymouse"};

}  // namespace

using detail::Lower;

const char* ClipPropertyName(int index) {
  return index >= 0 && index < kPropCount ? kPropertyNames[index] : "";
}

int ClipPropertyIndex(const std::string& name) {
  if (name.size() < 2 || name[0] != '_') return -1;
  const std::string l = Lower(name);
  for (int i = 0; i < kPropCount; ++i)
    if (l == kPropertyNames[i]) return i;
  return -1;
}

}  // namespace zodi::swf::avm1

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The video packets of an FLV file (as the `ffmpeg` program writes them), to
// put into VideoFrame tags: each packet without its FLV byte of frame type
// and codec, and VP6 packets without their size adjustment byte.
#include <vector>

#include "base/MemoryStream.h"

namespace zodi::swfwriter {

struct FlvVideoPacket {
  bool key = false;
  int codec = 0;  // the FLV codec number, as in DefineVideoStream
  Bytes data;
};

// Empty when the bytes are no FLV file; stops at the first damaged tag.
std::vector<FlvVideoPacket> FlvVideoPackets(const Bytes& flv);

}  // namespace zodi::swfwriter

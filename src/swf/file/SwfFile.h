// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The outer form of a movie file: the signature ("FWS" plain, "CWS" zlib,
// "ZWS" LZMA), the version byte, the declared length, and the header that
// opens the (inflated) body: frame size, frame rate, frame count.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/MemoryStream.h"
#include "swf/file/SwfTypes.h"

namespace zodi::swf {

enum class Compression { None, Zlib, Lzma };

struct SwfHeader {
  Compression compression = Compression::None;
  int version = 0;
  std::uint32_t fileLength = 0;  // as declared, header included
  Rect frame;                    // twips
  double frameRate = 0;          // frames per second (8.8 fixed point)
  std::uint16_t frameCount = 0;
};

// The largest body a movie may inflate to; a longer one is cut there.
inline constexpr std::size_t kMaxMovieBytes = 64u * 1024u * 1024u;

struct SwfBody {
  SwfHeader header;
  Bytes data;                // the body after the first 8 bytes, inflated
  std::size_t tagsAt = 0;    // where the first tag starts in data
  std::string error;         // set when inflating stopped early (what came out is kept)
};

// Throws SwfError when the bytes are no movie at all (no signature, or the
// header itself cannot be read).
SwfBody OpenSwf(const std::uint8_t* data, std::size_t size);
inline SwfBody OpenSwf(const Bytes& b) { return OpenSwf(b.data(), b.size()); }

const char* CompressionName(Compression c);

// zlib data inflated to at most `limit` bytes; `complete` tells whether the
// stream ended properly. Used for the body and for lossless bitmaps.
Bytes Inflate(const std::uint8_t* data, std::size_t size, std::size_t limit, bool* complete = nullptr);

}  // namespace zodi::swf

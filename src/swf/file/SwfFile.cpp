// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/file/SwfFile.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <climits>

#include "swf/file/SwfBits.h"

namespace zodi::swf {

namespace {

constexpr const char* kNotAMovie = "El archivo no es una película Flash.";
constexpr const char* kInflateError = "La película Flash comprimida está dañada; se muestra lo que se pudo leer.";
constexpr std::size_t kChunk = 64 * 1024;

// Puts a header together in front of a copy of the packed data, then decodes in chunks. Whatever
// was decoded before an error or the limit is returned; `complete` turns true only when the
// decoder reports the stream's end.
Bytes InflateLzma(const std::uint8_t* props, const std::uint8_t* data, std::size_t size, std::uint64_t expected,
                  std::size_t limit, bool& complete) {
  // The "alone" form of LZMA: five property bytes, the unpacked size, data.
  Bytes in(props, props + 5);
  // The size goes in low byte first: 0x0102 becomes 02 01 and six zeros.
  for (int i = 0; i < 8; ++i) in.push_back(static_cast<std::uint8_t>((expected >> (8 * i)) & 0xFF));
  in.insert(in.end(), data, data + size);
  lzma_stream s = LZMA_STREAM_INIT;
  Bytes out;
  complete = false;
  // The decoder may use at most 256 MiB of memory; a failure to set it up returns empty output.
  if (lzma_alone_decoder(&s, 256u * 1024u * 1024u) != LZMA_OK) return out;
  s.next_in = in.data();
  s.avail_in = in.size();
  for (;;) {
    const std::size_t before = out.size();
    const std::size_t room = std::min(kChunk, limit - before);
    if (room == 0) break;
    out.resize(before + room);
    s.next_out = out.data() + before;
    s.avail_out = room;
    const lzma_ret r = lzma_code(&s, LZMA_FINISH);
    // Drops the part of the chunk that was not written: with 65536 bytes before, room for 65536
    // and 60000 unused, 71072 remain.
    out.resize(before + room - s.avail_out);
    if (r == LZMA_STREAM_END) {
      complete = true;
      break;
    }
    // Input used up with output room to spare means nothing more can come, so a cut-off stream
    // ends here instead of looping.
    if (r != LZMA_OK || (s.avail_in == 0 && s.avail_out != 0)) break;
  }
  lzma_end(&s);
  return out;
}

}  // namespace

// Unpacks a zlib stream up to `limit` bytes and keeps what came out before any error. `complete`
// may be null; it is set to true only at the stream's own end.
Bytes Inflate(const std::uint8_t* data, std::size_t size, std::size_t limit, bool* complete) {
  Bytes out;
  if (complete) *complete = false;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return out;
  z.next_in = const_cast<Bytef*>(data);
  std::size_t fed = 0;
  for (;;) {
    if (z.avail_in == 0 && fed < size) {
      // avail_in is a uInt, narrower than size_t on 64-bit systems, so larger input is fed in
      // slices.
      const std::size_t n = std::min<std::size_t>(size - fed, UINT_MAX);
      z.next_in = const_cast<Bytef*>(data + fed);
      z.avail_in = static_cast<uInt>(n);
      fed += n;
    }
    const std::size_t before = out.size();
    const std::size_t room = std::min(kChunk, limit - before);
    if (room == 0) break;
    out.resize(before + room);
    z.next_out = out.data() + before;
    z.avail_out = static_cast<uInt>(room);
    const int r = inflate(&z, Z_NO_FLUSH);
    out.resize(before + room - z.avail_out);
    if (r == Z_STREAM_END) {
      if (complete) *complete = true;
      break;
    }
    if (r != Z_OK) break;
    // A full output chunk does not stop the loop even when all input is fed, because zlib may
    // still hold output for the next round.
    if (z.avail_in == 0 && fed >= size && z.avail_out != 0) break;
  }
  inflateEnd(&z);
  return out;
}

const char* CompressionName(Compression c) {
  switch (c) {
    case Compression::Zlib: return "zlib";
    case Compression::Lzma: return "lzma";
    case Compression::None: break;
  }
  return "none";
}

SwfBody OpenSwf(const std::uint8_t* data, std::size_t size) {
  // Eight bytes hold the signature, the version and the length, all read below without further
  // checks.
  if (size < 8 || data[1] != 'W' || data[2] != 'S' || (data[0] != 'F' && data[0] != 'C' && data[0] != 'Z'))
    throw SwfError(kNotAMovie);
  SwfBody body;
  SwfHeader& h = body.header;
  h.compression = data[0] == 'F' ? Compression::None : data[0] == 'C' ? Compression::Zlib : Compression::Lzma;
  h.version = data[3];
  h.fileLength = data[4] | (data[5] << 8) | (data[6] << 16) | (static_cast<std::uint32_t>(data[7]) << 24);
  // The stated length includes these 8 bytes: 108 means a body of 100. A length below 8 gives 0
  // instead of wrapping.
  const std::uint64_t expected = h.fileLength >= 8 ? h.fileLength - 8u : 0u;
  bool complete = true;
  switch (h.compression) {
    case Compression::None:
      body.data.assign(data + 8, data + std::min(size, 8 + kMaxMovieBytes));
      break;
    case Compression::Zlib:
      body.data = Inflate(data + 8, size - 8, kMaxMovieBytes, &complete);
      break;
    case Compression::Lzma:
      // After the length: the packed length (4 bytes) and 5 property bytes.
      if (size < 17) throw SwfError(kNotAMovie);
      // The decoder is told a size no larger than the cap. If the stated length is larger, the
      // body comes out shorter than `expected` and is reported below.
      body.data = InflateLzma(data + 12, data + 17, size - 17, std::min<std::uint64_t>(expected, kMaxMovieBytes),
                              kMaxMovieBytes, complete);
      break;
  }
  // Cut short, or stopped at the cap while the packed body went on.
  const bool capped = h.compression == Compression::Zlib && !complete && body.data.size() >= kMaxMovieBytes;
  // Damage here only sets the message; the bytes that were recovered are still parsed.
  if (body.data.size() < expected || capped)
    body.error = h.compression == Compression::None ? kDamagedMovieMessage : kInflateError;
  // The frame fields lie inside the unpacked body. If even these cannot be read there is nothing
  // to show, so the error becomes kNotAMovie.
  BitReader r(body.data.data(), body.data.size());
  try {
    h.frame = r.ReadRect();
    // 8.8 fixed point: 0x0C80 is 3200, which gives 12.5 frames per second.
    h.frameRate = r.U16() / 256.0;
    h.frameCount = r.U16();
  } catch (const SwfError&) {
    throw SwfError(kNotAMovie);
  }
  // An offset into body.data, not into the file.
  body.tagsAt = r.Position();
  return body;
}

}  // namespace zodi::swf

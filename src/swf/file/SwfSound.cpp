#include "swf/file/SwfSound.h"

#include <mpg123.h>

#include <algorithm>
#include <mutex>

#include "swf/file/Adpcm.h"
#include "swf/file/SwfBits.h"

namespace zodi::swf {

namespace {

void DecodeAdpcm(const SoundShape& shape, const std::uint8_t* data, std::size_t size, Pcm& out) {
  BitReader r(data, size);
  const int channels = shape.Channels();
  try {
    const int bits = static_cast<int>(r.UB(2)) + 2;
    while (r.BitsLeft() >= static_cast<std::uint64_t>(22 * channels)) {
      AdpcmChannel ch[2];
      for (int c = 0; c < channels; ++c) {
        ch[c].sample = r.SB(16);
        ch[c].index = std::min(static_cast<int>(r.UB(6)), 88);
        out.samples.push_back(static_cast<std::int16_t>(ch[c].sample));
      }
      for (int i = 1; i < 4096 && r.BitsLeft() >= static_cast<std::uint64_t>(bits * channels); ++i) {
        if (out.Frames() >= kMaxSoundFrames) return;
        for (int c = 0; c < channels; ++c)
          out.samples.push_back(static_cast<std::int16_t>(AdpcmDecode(ch[c], r.UB(bits), bits)));
      }
    }
  } catch (const SwfError&) {
  }
}

void DecodePcm(const SoundShape& shape, const std::uint8_t* data, std::size_t size, Pcm& out) {
  const std::size_t width = shape.sixteenBit ? 2 : 1;
  const std::size_t room = kMaxSoundFrames * static_cast<std::size_t>(shape.Channels());
  for (std::size_t i = 0; i + width <= size && out.samples.size() < room; i += width) {
    if (shape.sixteenBit)
      out.samples.push_back(static_cast<std::int16_t>(data[i] | (data[i + 1] << 8)));
    else
      out.samples.push_back(static_cast<std::int16_t>((data[i] - 128) << 8));
  }
}

void DecodeMp3(const std::uint8_t* data, std::size_t size, Pcm& out) {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
  int err = 0;
  mpg123_handle* h = mpg123_new(nullptr, &err);
  if (!h) return;
  mpg123_param(h, MPG123_FLAGS, MPG123_QUIET, 0.0);
  mpg123_format_none(h);
  for (long rate : {5512L, 11025L, 22050L, 44100L, 8000L, 16000L, 24000L, 32000L, 48000L, 12000L})
    mpg123_format(h, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open_feed(h) == MPG123_OK && mpg123_feed(h, data, size) == MPG123_OK) {
    std::vector<unsigned char> buf(16384);
    int channels = 0;
    for (;;) {
      std::size_t done = 0;
      const int r = mpg123_read(h, buf.data(), buf.size(), &done);
      if (r == MPG123_NEW_FORMAT) {
        long rate = 0;
        int enc = 0;
        mpg123_getformat(h, &rate, &channels, &enc);
        if (out.samples.empty()) {
          out.rate = static_cast<int>(rate);
          out.channels = channels;
        }
      }
      if (channels == out.channels) {
        const auto* s = reinterpret_cast<const std::int16_t*>(buf.data());
        out.samples.insert(out.samples.end(), s, s + done / 2);
      }
      if (out.Frames() >= kMaxSoundFrames) break;
      if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;
    }
  }
  mpg123_delete(h);
}

}  // namespace

SoundShape SoundShapeFromBits(int bits) {
  static constexpr int kRates[] = {5512, 11025, 22050, 44100};
  SoundShape s;
  s.format = (bits >> 4) & 0x0F;
  s.rate = kRates[(bits >> 2) & 3];
  s.sixteenBit = bits & 2;
  s.stereo = bits & 1;
  return s;
}

void DecodeSound(const SoundShape& shape, const std::uint8_t* data, std::size_t size, Pcm& out) {
  if (shape.format != kSoundMp3) {
    out.rate = shape.rate;
    out.channels = shape.Channels();
  }
  switch (shape.format) {
    case kSoundPcmNative:
    case kSoundPcmLittle: DecodePcm(shape, data, size, out); break;
    case kSoundAdpcm: DecodeAdpcm(shape, data, size, out); break;
    case kSoundMp3: {
      Pcm part;
      DecodeMp3(data, size, part);
      if (out.samples.empty()) {
        out.rate = part.rate;
        out.channels = part.channels;
      }
      if (part.channels == out.channels) out.samples.insert(out.samples.end(), part.samples.begin(), part.samples.end());
      break;
    }
    default: break;  // Nellymoser, Speex: not played
  }
  if (out.channels < 1) out.channels = 1;
  out.samples.resize(out.samples.size() - out.samples.size() % static_cast<std::size_t>(out.channels));
}

void LimitFrames(Pcm& pcm, std::size_t frames) {
  const std::size_t n = frames * static_cast<std::size_t>(std::max(pcm.channels, 1));
  if (pcm.samples.size() > n) pcm.samples.resize(n);
}

StreamSound DecodeStream(const SoundShape& shape, const std::vector<Bytes>& blocks) {
  StreamSound s;
  s.shape = shape;
  s.frameStart.assign(blocks.size(), -1);
  s.pcm.rate = shape.rate;
  s.pcm.channels = shape.Channels();
  if (shape.format == kSoundMp3) {
    // Each block: sample count, seek samples, then MP3 frames that run on
    // from the block before; decoded as one.
    Bytes all;
    std::int64_t at = 0;
    for (std::size_t f = 0; f < blocks.size(); ++f) {
      if (blocks[f].size() < 4) continue;
      s.frameStart[f] = at;
      at += blocks[f][0] | (blocks[f][1] << 8);
      all.insert(all.end(), blocks[f].begin() + 4, blocks[f].end());
    }
    s.pcm.samples.clear();
    DecodeSound(shape, all.data(), all.size(), s.pcm);
  } else {
    for (std::size_t f = 0; f < blocks.size(); ++f) {
      if (blocks[f].empty()) continue;
      s.frameStart[f] = static_cast<std::int64_t>(s.pcm.Frames());
      DecodeSound(shape, blocks[f].data(), blocks[f].size(), s.pcm);
    }
  }
  const auto frames = static_cast<std::int64_t>(s.pcm.Frames());
  for (auto& start : s.frameStart)
    if (start >= frames) start = -1;
  return s;
}

}  // namespace zodi::swf

// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/file/SwfSound.h"

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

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

// One decoded frame's samples appended as interleaved 16-bit, whatever
// sample format the decoder gives.
void AppendFrame(const AVFrame* f, int channels, Pcm& out) {
  const auto fmt = static_cast<AVSampleFormat>(f->format);
  const bool planar = av_sample_fmt_is_planar(fmt) != 0;
  const AVSampleFormat packed = av_get_packed_sample_fmt(fmt);
  auto sample = [&](int i, int c) -> std::int16_t {
    const int plane = planar ? c : 0;
    const int index = planar ? i : i * channels + c;
    const std::uint8_t* p = f->extended_data[plane];
    switch (packed) {
      case AV_SAMPLE_FMT_S16: return reinterpret_cast<const std::int16_t*>(p)[index];
      case AV_SAMPLE_FMT_S32: return static_cast<std::int16_t>(reinterpret_cast<const std::int32_t*>(p)[index] >> 16);
      case AV_SAMPLE_FMT_FLT: {
        const float v = std::clamp(reinterpret_cast<const float*>(p)[index], -1.0f, 1.0f);
        return static_cast<std::int16_t>(std::lrint(v * 32767.0f));
      }
      case AV_SAMPLE_FMT_DBL: {
        const double v = std::clamp(reinterpret_cast<const double*>(p)[index], -1.0, 1.0);
        return static_cast<std::int16_t>(std::lrint(v * 32767.0));
      }
      default: return 0;
    }
  };
  for (int i = 0; i < f->nb_samples && out.Frames() < kMaxSoundFrames; ++i)
    for (int c = 0; c < channels; ++c) out.samples.push_back(sample(i, c));
}

// MP3 frames through libavcodec: the parser finds the frames (skipping tags
// and junk between them), the decoder turns each into samples. The first
// frame's rate and channels are the sound's; frames of other channel counts
// are left out.
void DecodeMp3(const std::uint8_t* data, std::size_t size, Pcm& out) {
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MP3);
  if (!codec) return;
  AVCodecParserContext* parser = av_parser_init(AV_CODEC_ID_MP3);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  if (parser && ctx && packet && frame && avcodec_open2(ctx, codec, nullptr) == 0) {
    // The parser reads up to AV_INPUT_BUFFER_PADDING_SIZE bytes past what it is given.
    std::vector<std::uint8_t> padded(data, data + size);
    padded.resize(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    bool first = true;
    auto drain = [&] {
      while (avcodec_receive_frame(ctx, frame) == 0) {
        const int channels = frame->ch_layout.nb_channels;
        if (first && channels > 0) {
          out.rate = frame->sample_rate;
          out.channels = channels;
          first = false;
        }
        if (channels == out.channels && channels > 0) AppendFrame(frame, channels, out);
        av_frame_unref(frame);
      }
    };
    const std::uint8_t* p = padded.data();
    std::size_t left = size;
    bool flushed = false;
    while (!flushed && out.Frames() < kMaxSoundFrames) {
      flushed = left == 0;  // a last call with no input hands out the parser's last frame
      std::uint8_t* frameData = nullptr;
      int frameSize = 0;
      const int used = av_parser_parse2(parser, ctx, &frameData, &frameSize, p, static_cast<int>(left),
                                        AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
      if (used < 0) break;
      p += used;
      left -= static_cast<std::size_t>(used);
      if (frameSize > 0) {
        packet->data = frameData;
        packet->size = frameSize;
        if (avcodec_send_packet(ctx, packet) == 0) drain();
      } else if (used == 0 && !flushed) {
        left = 0;  // nothing more the parser will take
      }
    }
    if (avcodec_send_packet(ctx, nullptr) == 0) drain();
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
  if (parser) av_parser_close(parser);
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/file/SwfVideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zodi::swf {

namespace {

// Big-endian bit fields of the video packets.
class PacketBits {
 public:
  PacketBits(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Has(std::size_t bits) const { return pos_ + bits <= size_ * 8; }
  std::uint32_t Read(int bits) {
    std::uint32_t v = 0;
    for (int i = 0; i < bits; ++i, ++pos_) {
      if (pos_ >= size_ * 8) return v << (bits - i);
      v = v << 1 | ((data_[pos_ / 8] >> (7 - pos_ % 8)) & 1);
    }
    return v;
  }
  void SkipBytes(std::size_t n) { pos_ = (pos_ + 7) / 8 * 8 + n * 8; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Screen video: every block carries data in a key frame; version 2 blocks
// also say whether they are differences to the frame before.
bool IsKeyScreenFrame(const std::uint8_t* data, std::size_t size, bool version2) {
  PacketBits b(data, size);
  if (!b.Has(32)) return false;
  const std::uint32_t bw = (b.Read(4) + 1) * 16, w = b.Read(12);
  const std::uint32_t bh = (b.Read(4) + 1) * 16, h = b.Read(12);
  if (version2) {
    b.Read(6);
    b.Read(1);  // an image of the key frame
    if (b.Read(1)) return false;  // palette information: not read here, decoded from the start
  }
  const std::size_t blocks = static_cast<std::size_t>((w + bw - 1) / bw) * ((h + bh - 1) / bh);
  for (std::size_t i = 0; i < blocks; ++i) {
    if (!b.Has(16)) return false;
    const std::uint32_t n = b.Read(16);
    if (n == 0) return false;
    if (version2) {
      const std::uint32_t flags = b.Read(8);
      if (flags & 0x06) return false;  // differences or a prediction from the frame before
      b.SkipBytes(n - 1);
    } else {
      b.SkipBytes(n);
    }
  }
  return true;
}

inline std::uint8_t Clamp8(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// Rows of a decoded frame to premultiplied 32-bit pixels; false for a pixel
// format we do not convert.
bool ToPixels(const AVFrame& f, BitmapImage& out) {
  out.width = f.width;
  out.height = f.height;
  out.pixels.assign(static_cast<std::size_t>(f.width) * f.height, 0);
  const auto format = static_cast<AVPixelFormat>(f.format);
  switch (format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVA420P: {
      const bool full = format == AV_PIX_FMT_YUVJ420P;
      const bool alpha = format == AV_PIX_FMT_YUVA420P;
      for (int y = 0; y < f.height; ++y) {
        const std::uint8_t* py = f.data[0] + static_cast<std::ptrdiff_t>(y) * f.linesize[0];
        const std::uint8_t* pu = f.data[1] + static_cast<std::ptrdiff_t>(y / 2) * f.linesize[1];
        const std::uint8_t* pv = f.data[2] + static_cast<std::ptrdiff_t>(y / 2) * f.linesize[2];
        const std::uint8_t* pa = alpha ? f.data[3] + static_cast<std::ptrdiff_t>(y) * f.linesize[3] : nullptr;
        std::uint32_t* row = &out.pixels[static_cast<std::size_t>(y) * f.width];
        for (int x = 0; x < f.width; ++x) row[x] = VideoPixel(py[x], pu[x / 2], pv[x / 2], pa ? pa[x] : 255, full);
      }
      return true;
    }
    case AV_PIX_FMT_BGR24:
    case AV_PIX_FMT_RGB24: {
      const bool bgr = format == AV_PIX_FMT_BGR24;
      for (int y = 0; y < f.height; ++y) {
        const std::uint8_t* p = f.data[0] + static_cast<std::ptrdiff_t>(y) * f.linesize[0];
        std::uint32_t* row = &out.pixels[static_cast<std::size_t>(y) * f.width];
        for (int x = 0; x < f.width; ++x, p += 3) {
          const std::uint32_t r = bgr ? p[2] : p[0], g = p[1], b = bgr ? p[0] : p[2];
          row[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
      }
      return true;
    }
    default:
      return false;
  }
}

AVCodecID CodecId(int codec) {
  switch (codec) {
    case kVideoH263: return AV_CODEC_ID_FLV1;
    case kVideoScreen: return AV_CODEC_ID_FLASHSV;
    case kVideoVp6: return AV_CODEC_ID_VP6F;
    case kVideoVp6Alpha: return AV_CODEC_ID_VP6A;
    case kVideoScreen2: return AV_CODEC_ID_FLASHSV2;
    default: return AV_CODEC_ID_NONE;
  }
}

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

std::uint32_t VideoPixel(int y, int u, int v, int a, bool fullRange) {
  // BT.601 in 16-bit fixed point, each channel rounded to the nearest:
  // video range stretches luma by 255/219 and chroma by 255/224.
  const int c = fullRange ? y * 65536 : (y - 16) * 76309, d = u - 128, e = v - 128;
  const int kr = fullRange ? 91881 : 104597, kg1 = fullRange ? 22554 : 25675, kg2 = fullRange ? 46802 : 53279,
            kb = fullRange ? 116130 : 132201;
  int r = Clamp8((c + kr * e + 32768) >> 16), g = Clamp8((c - kg1 * d - kg2 * e + 32768) >> 16),
      b = Clamp8((c + kb * d + 32768) >> 16);
  // The colour of a video with alpha is premultiplied already: a channel is
  // at most the pixel's alpha.
  a = Clamp8(a);
  r = std::min(r, a), g = std::min(g, a), b = std::min(b, a);
  return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
         static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

bool IsKeyVideoFrame(int codec, const std::uint8_t* data, std::size_t size) {
  if (size == 0) return false;
  switch (codec) {
    case kVideoH263: {
      PacketBits b(data, size);
      if (!b.Has(33) || b.Read(17) != 1) return false;
      b.Read(5);
      b.Read(8);
      const std::uint32_t sizeCode = b.Read(3);
      if (sizeCode == 0) b.Read(16);
      if (sizeCode == 1) b.Read(32);
      return b.Has(2) && b.Read(2) == 0;
    }
    case kVideoScreen: return IsKeyScreenFrame(data, size, false);
    case kVideoScreen2: return IsKeyScreenFrame(data, size, true);
    case kVideoVp6: return (data[0] & 0x80) == 0;
    case kVideoVp6Alpha: return size > 3 && (data[3] & 0x80) == 0;
    default: return false;
  }
}

struct VideoDecoder::Codec {
  AVCodecContext* context = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  ~Codec() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
  }
};

VideoDecoder::VideoDecoder(const VideoStream& stream) : stream_(stream) { Restart(); }

VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Ready() const { return codec_ && codec_->context; }

void VideoDecoder::Restart() {
  codec_ = std::make_unique<Codec>();
  const AVCodec* decoder = avcodec_find_decoder(CodecId(stream_.codec));
  if (!decoder) {
    Fail(-1, "códec " + std::to_string(stream_.codec));
    return;
  }
  AVCodecContext* c = avcodec_alloc_context3(decoder);
  if (!c) return;
  c->thread_count = 1;
  // The size comes from the packets: the declared one is only the size drawn.
  if (stream_.deblocking == 1) c->skip_loop_filter = AVDISCARD_ALL;
  if (stream_.codec == kVideoVp6 || stream_.codec == kVideoVp6Alpha) {
    // The size adjustment byte the decoder expects before each packet.
    c->extradata = static_cast<std::uint8_t*>(av_mallocz(1 + AV_INPUT_BUFFER_PADDING_SIZE));
    c->extradata_size = 1;
  }
  const int err = avcodec_open2(c, decoder, nullptr);
  if (err < 0) {
    avcodec_free_context(&c);
    Fail(-1, AvError(err));
    return;
  }
  codec_->context = c;
  codec_->frame = av_frame_alloc();
  codec_->packet = av_packet_alloc();
}

void VideoDecoder::Fail(int frame, const std::string& detail) {
  if (!failed_) {
    if (frame >= 0)
      std::fprintf(stderr, "No se puede descodificar el fotograma %d del vídeo de la película (%s).\n", frame,
                   detail.c_str());
    else
      std::fprintf(stderr, "No se puede descodificar el vídeo de la película (%s).\n", detail.c_str());
  }
  failed_ = true;
}

void VideoDecoder::Decode(int frame) {
  const Bytes& data = stream_.frames[static_cast<std::size_t>(frame)];
  if (data.empty() || !Ready()) return;
  ++decoded_;
  const std::size_t size = data.size();
  AVPacket* pkt = codec_->packet;
  av_packet_unref(pkt);
  if (size > static_cast<std::size_t>(INT32_MAX / 2) || av_new_packet(pkt, static_cast<int>(size)) < 0) {
    Fail(frame, "sin memoria");
    return;
  }
  // A VP6 packet of a movie starts with the frame itself: the size
  // adjustment byte a Flash video file puts before it is the extradata.
  std::memcpy(pkt->data, data.data(), data.size());
  if (IsKeyVideoFrame(stream_.codec, data.data(), data.size())) pkt->flags |= AV_PKT_FLAG_KEY;
  int err = avcodec_send_packet(codec_->context, pkt);
  if (err < 0) {
    Fail(frame, AvError(err));
    return;
  }
  err = avcodec_receive_frame(codec_->context, codec_->frame);
  if (err < 0) {
    Fail(frame, AvError(err));
    return;
  }
  const AVFrame& f = *codec_->frame;
  BitmapImage picture;
  if (f.width <= 0 || f.height <= 0 || f.width > kMaxVideoSide || f.height > kMaxVideoSide) {
    Fail(frame, "tamaño " + std::to_string(f.width) + "x" + std::to_string(f.height));
  } else if (!ToPixels(f, picture)) {
    const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(f.format));
    Fail(frame, std::string("formato ") + (name ? name : "?"));
  } else {
    picture_ = std::move(picture);
    hasPicture_ = true;
  }
  av_frame_unref(codec_->frame);
}

const BitmapImage* VideoDecoder::Frame(int frame) {
  const int count = static_cast<int>(stream_.frames.size());
  if (count == 0) return nullptr;
  frame = std::clamp(frame, 0, count - 1);
  if (frame != shown_) {
    auto key = [this](int i) {
      const Bytes& d = stream_.frames[static_cast<std::size_t>(i)];
      return IsKeyVideoFrame(stream_.codec, d.data(), d.size());
    };
    int from = shown_ + 1;
    bool keyBetween = false;
    if (shown_ >= 0 && frame > shown_)
      for (int i = shown_ + 1; i <= frame && !keyBetween; ++i) keyBetween = key(i);
    if (shown_ < 0 || frame < shown_ || keyBetween) {
      from = frame;
      while (from > 0 && !key(from)) --from;
      if (Ready()) avcodec_flush_buffers(codec_->context);
      hasPicture_ = false;
    }
    for (int i = from; i <= frame; ++i) Decode(i);
    shown_ = frame;
  }
  return hasPicture_ ? &picture_ : nullptr;
}

}  // namespace zodi::swf

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Video inside a movie: the DefineVideoStream character with the packets of
// its VideoFrame tags, and the decoder that turns them into pictures with
// FFmpeg's libavcodec (Sorenson H.263, Screen Video 1 and 2, On2 VP6 with
// and without alpha). A placed video shows the frame its ratio names.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/MemoryStream.h"
#include "swf/file/SwfBitmap.h"

namespace zodi::swf {

enum VideoCodec : int {
  kVideoH263 = 2, kVideoScreen = 3, kVideoVp6 = 4, kVideoVp6Alpha = 5, kVideoScreen2 = 6,
};

struct VideoStream {
  int frameCount = 0;        // as declared
  int width = 0, height = 0;  // pixels the video is drawn at (its own scale)
  int deblocking = 0;        // 0: as each packet says, 1: off, 2 and more: on
  bool smoothing = false;
  int codec = 0;
  std::vector<Bytes> frames;  // packets by frame number; empty where none came
};

// One pixel of a decoded picture, premultiplied 0xAARRGGBB: BT.601 colour of
// video range (luma 16 to 235) or of full range, chroma shared by 2 x 2
// pixels. With alpha the colour planes hold premultiplied colour, and the
// alpha plane is taken as it is (0 to 255).
std::uint32_t VideoPixel(int y, int u, int v, int a, bool fullRange = false);

// Whether a packet is decoded without the frames before it (a key frame).
bool IsKeyVideoFrame(int codec, const std::uint8_t* data, std::size_t size);

// The largest picture a video packet may decode to.
inline constexpr int kMaxVideoSide = 4096;

class VideoDecoder {
 public:
  // `stream` must outlive the decoder.
  explicit VideoDecoder(const VideoStream& stream);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // The picture of frame `frame`: the next frames decoded after the one
  // shown, otherwise from the key frame before it. A packet that cannot be
  // decoded leaves the picture before it (the first such failure is written
  // to standard error). Null while no frame could be decoded.
  const BitmapImage* Frame(int frame);
  // Whether the codec is one we decode and its decoder opened.
  bool Ready() const;
  // Packets decoded since the decoder was made (for tests of seeking).
  std::size_t Decoded() const { return decoded_; }
  bool HadFailure() const { return failed_; }

 private:
  struct Codec;
  void Restart();
  void Decode(int frame);
  void Fail(int frame, const std::string& detail);

  const VideoStream& stream_;
  std::unique_ptr<Codec> codec_;
  BitmapImage picture_;
  bool hasPicture_ = false;
  int shown_ = -1;
  std::size_t decoded_ = 0;
  bool failed_ = false;
};

}  // namespace zodi::swf

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MediaProbe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <memory>

namespace zodi {
namespace {

struct CloseInput {
  void operator()(AVFormatContext* ctx) const { avformat_close_input(&ctx); }
};

std::string CodecName(const AVCodecParameters& par) {
  if (par.codec_id != AV_CODEC_ID_NONE) return avcodec_get_name(par.codec_id);
  // Unknown to FFmpeg: the container's four-character code.
  std::string tag;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>((par.codec_tag >> (8 * i)) & 0xFF);
    tag += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return tag;
}

}  // namespace

MediaProbeResult ProbeMediaFile(const std::string& path, bool forVideo) {
  using Verdict = MediaProbeResult::Verdict;
  MediaProbeResult result;
  // Decoding chatter about damaged data goes nowhere; the caller reports.
  av_log_set_level(AV_LOG_FATAL);
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return result;
  std::unique_ptr<AVFormatContext, CloseInput> ctx(raw);
  if (avformat_find_stream_info(ctx.get(), nullptr) < 0) return result;
  for (unsigned i = 0; i < ctx->nb_streams; ++i) {
    const AVStream* st = ctx->streams[i];
    const AVCodecParameters& par = *st->codecpar;
    const bool video = par.codec_type == AVMEDIA_TYPE_VIDEO;
    if (!video && par.codec_type != AVMEDIA_TYPE_AUDIO) continue;
    if (video && !forVideo) continue;  // a sound player shows no picture
    if (par.codec_id == AV_CODEC_ID_NONE || !avcodec_find_decoder(par.codec_id)) {
      result.verdict = Verdict::MissingDecoder;
      result.codec = CodecName(par);
      return result;
    }
    if (video && (st->avg_frame_rate.num <= 0 || st->avg_frame_rate.den <= 0)) {
      result.verdict = Verdict::NoFrameRate;
      return result;
    }
    (video ? result.hasVideo : result.hasAudio) = true;
  }
  if (result.hasVideo || result.hasAudio) result.verdict = Verdict::Playable;
  return result;
}

}  // namespace zodi

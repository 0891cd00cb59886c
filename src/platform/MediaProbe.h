// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Looks into a video or sound file with FFmpeg's own libraries before the
// media player opens it. Qt Multimedia 6.4 takes down the whole program on
// some damaged files (a video stream without a frame rate, as a cut-off WMV
// or MPEG file has, divides by zero in its video thread), so only files that
// pass this check reach it. The check reads the file's headers and a few
// packets: bounded work, never a crash on any input.
#include <string>

namespace zodi {

struct MediaProbeResult {
  enum class Verdict {
    Playable,
    Unreadable,      // missing, empty, damaged or not a video/sound file
    MissingDecoder,  // a stream whose format this FFmpeg cannot decode
    NoFrameRate,     // a video stream without a frame rate: damaged
  };
  Verdict verdict = Verdict::Unreadable;
  // The undecodable format for MissingDecoder ("indeo5", or the file's
  // four-character code when FFmpeg does not know it at all).
  std::string codec;
  bool hasVideo = false;
  bool hasAudio = false;
};

// `forVideo`: the file goes to a video player, whose picture streams must be
// safe to show; a sound player only plays the sound.
MediaProbeResult ProbeMediaFile(const std::string& path, bool forVideo);

}  // namespace zodi

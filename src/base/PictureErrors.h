// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The failures of the picture readers and writers. The learner sees a
// Spanish sentence that names the format; the codec's own text (English, and
// of no use to a learner) goes to standard error only.
#include <string>
#include <string_view>

namespace zodi {

enum class PictureFormat { Jpeg, Gif, Bmp };

enum class PictureFailure {
  Damaged,   // bytes the decoder rejects
  Empty,     // no bytes at all, or no picture in them
  TooLarge,  // a size beyond what the program reads
  NotSaved,  // the encoder failed
};

// The message shown for a failure, e.g. "La imagen JPEG está dañada o no es válida.".
std::string PictureFailureMessage(PictureFormat format, PictureFailure failure);

// Throws EImageError with the message above; a non-empty `detail` (the
// codec's text) is written to standard error first.
[[noreturn]] void ThrowPictureFailure(PictureFormat format, PictureFailure failure,
                                      std::string_view detail = {});

}  // namespace zodi

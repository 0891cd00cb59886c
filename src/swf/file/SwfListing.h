// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The movie as the inspection prints it: version, compression, frame size,
// rate and count, ShowFrame tags, background, root tags by name, labels.
#include <cstddef>
#include <cstdint>

#include "base/Json.h"
#include "swf/file/SwfMovie.h"

namespace zodi::swf {

Json InspectMovie(const Movie& movie);
// Reads the bytes and fills `out`; returns 0 when the movie was read whole,
// 1 when it is damaged or no movie ("Error" holds the message).
int InspectSwf(const std::uint8_t* data, std::size_t size, Json& out);

// A text of the movie in UTF-8: movies of version 6 and later store UTF-8,
// older ones code page 1252 (so does a later one whose bytes are no UTF-8).
std::string MovieText(const std::string& text, int version);

}  // namespace zodi::swf

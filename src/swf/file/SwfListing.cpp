// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/file/SwfListing.h"

#include <cstdio>

#include "base/AnsiString.h"
#include "base/Utf8.h"

namespace zodi::swf {

// Turns a parsed movie into a JSON object for inspection. InspectSwf reads the bytes with
// ReadMovie and hands the movie to InspectMovie, which passes frame labels through MovieText so
// that they come out as UTF-8. A damaged movie that could still be read is listed with its error;
// one whose reading throws yields an object with the error alone.
std::string MovieText(const std::string& text, int version) {
  if (version >= 6 && IsValidUtf8(text)) return text;
  return Cp1252ToUtf8(text);
}

Json InspectMovie(const Movie& m) {
  Json o = Json::MakeObject();
  o.Set("Version", m.header.version);
  o.Set("Compression", CompressionName(m.header.compression));
  o.Set("Width", m.header.frame.Width() / static_cast<double>(kTwipsPerPixel));
  o.Set("Height", m.header.frame.Height() / static_cast<double>(kTwipsPerPixel));
  o.Set("FrameRate", m.header.frameRate);
  // FrameCount is what the header declares, Frames the ShowFrame tags met on the root timeline, so
  // the two can differ.
  o.Set("FrameCount", static_cast<int>(m.header.frameCount));
  o.Set("Frames", m.showFrames);
  if (m.background) {
    // Room for '#', six hex digits and the closing zero.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", m.background->r, m.background->g, m.background->b);
    o.Set("Background", std::string(text));
  } else {
    o.Set("Background", nullptr);
  }
  Json tags = Json::MakeObject();
  for (const auto& [name, count] : m.tagCounts) tags.Set(name, count);
  o.Set("Tags", std::move(tags));
  Json labels = Json::MakeArray();
  for (const auto& [name, frame] : m.root.labels) {
    Json l = Json::MakeObject();
    l.Set("Frame", frame);
    l.Set("Name", MovieText(name, m.header.version));
    labels.Push(std::move(l));
  }
  o.Set("Labels", std::move(labels));
  if (!m.error.empty()) o.Set("Error", m.error);
  return o;
}

int InspectSwf(const std::uint8_t* data, std::size_t size, Json& out) {
  try {
    const auto movie = ReadMovie(data, size);
    out = InspectMovie(*movie);
    return movie->error.empty() ? 0 : 1;
  } catch (const Exception& e) {
    out = Json::MakeObject();
    out.Set("Error", std::string(e.what()));
    return 1;
  }
}

}  // namespace zodi::swf

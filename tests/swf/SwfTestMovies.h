// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Movies for the engine's tests, written by our own writer, and helpers to
// read them back and paint their frames.
#include <QImage>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ActionAssembler.h"
#include "SwfWriter.h"
#include "swf/file/SwfMovie.h"
#include "swf/player/MoviePlayer.h"
#include "swf/ui/SwfRenderer.h"

namespace zodi::swftest {

using swf::Rgba;
using swfwriter::Fill;
using swfwriter::Placement;
using swfwriter::ShapeBuilder;
using swfwriter::SwfWriter;
using swfwriter::Translate;

inline std::shared_ptr<const swf::Movie> Read(const Bytes& b) { return swf::ReadMovie(b); }

// A player of the movie, playing, whose trace lines go to `lines`.
inline std::unique_ptr<swf::MoviePlayer> TracingPlayer(std::shared_ptr<const swf::Movie> movie,
                                                       std::vector<std::string>& lines) {
  auto p = std::make_unique<swf::MoviePlayer>(std::move(movie));
  p->SetTraceHandler([&lines](const std::string& s) { lines.push_back(s); });
  p->SetPlaying(true);
  return p;
}
inline std::unique_ptr<swf::MoviePlayer> TracingPlayer(const Bytes& movie, std::vector<std::string>& lines) {
  return TracingPlayer(swf::ReadMovie(movie), lines);
}

// The trace lines of a one-frame movie of `version` that runs `code`, and
// with `problems` the problems reported too ("!" first).
inline std::vector<std::string> TraceCode(const swfwriter::ActionAssembler& code, int version, bool problems = false) {
  SwfWriter w(40, 40, 10, version);
  w.Root().DoAction(code);
  w.Root().ShowFrame();
  swf::MoviePlayer p(Read(w.Finish()));
  std::vector<std::string> out;
  p.SetTraceHandler([&](const std::string& s) { out.push_back(s); });
  if (problems) p.SetProblemHandler([&](const std::string& s) { out.push_back("!" + s); });
  p.SetPlaying(true);
  p.Start();
  return out;
}

// Frame `frame` as shown from the start, at the movie's size or `size`.
inline QImage RenderFrame(const Bytes& swfBytes, int frame, QSize size = {},
                          swf::Quality quality = swf::Quality::High) {
  const auto movie = Read(swfBytes);
  swf::MoviePlayer player(movie);
  player.Seek(frame);
  SwfRenderer renderer(movie);
  renderer.SetQuality(quality);
  if (size.isEmpty()) size = QSize(movie->WidthPixels(), movie->HeightPixels());
  return renderer.Render(player.State(), size, true);
}

// A shape of one rectangle in one solid colour.
inline std::uint16_t SolidRect(SwfWriter& w, double x, double y, double width, double height, Rgba c) {
  ShapeBuilder s;
  s.Rectangle(x, y, width, height, s.AddFill(Fill::Solid(c)));
  return w.DefineShape(s);
}

inline int Distance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

inline QRgb At(const QImage& img, int x, int y) { return img.pixel(x, y) | 0xFF000000u; }

// A movie of `frames` frames in which a red square moves 2 pixels right each
// frame (depth 1), a blue one appears on even frames (depth 2) and a sprite
// of two frames sits at depth 3; written plain unless packed as told.
inline Bytes MovingSquareMovie(int frames, swf::Compression packed = swf::Compression::None) {
  SwfWriter w(100, 60, 10);
  w.SetBackground({255, 255, 255, 255});
  const auto red = SolidRect(w, 0, 0, 10, 10, {255, 0, 0, 255});
  const auto blue = SolidRect(w, 0, 0, 8, 8, {0, 0, 255, 255});
  swfwriter::TimelineWriter sprite;
  const auto green = SolidRect(w, 0, 0, 6, 6, {0, 160, 0, 255});
  sprite.Place(1, {green, Translate(0, 0)});
  sprite.ShowFrame();
  sprite.Move(1, Translate(6, 0));
  sprite.ShowFrame();
  const auto spriteId = w.DefineSprite(sprite);
  auto& root = w.Root();
  for (int f = 0; f < frames; ++f) {
    if (f == 0) {
      root.Place(1, {red, Translate(0, 20)});
      root.Place(3, {spriteId, Translate(80, 40)});
    } else {
      root.Move(1, Translate(2.0 * f, 20));
    }
    if (f % 2 == 0)
      root.Place(2, {blue, Translate(50, 2)});
    else
      root.Remove(2);
    root.ShowFrame();
  }
  return w.Finish(packed);
}

// "Bloques": 'A' a block advancing 600 of the 1024 em, ' ' empty advancing
// 256; ascent 800, descent 224. At 20 pixels 'A' advances 11.72 pixels and
// lines are 20 pixels high.
inline swfwriter::FontOutlines BlocksFont() {
  swfwriter::FontOutlines f;
  f.name = "Bloques";
  f.version = 2;
  swfwriter::FontOutlines::Glyph a, space;
  a.shape.Rectangle(0, -40, 25, 40, 1);
  a.code = 'A';
  a.advance = 600;
  space.code = ' ';
  space.advance = 256;
  f.glyphs = {a, space};
  f.ascent = 800;
  f.descent = 224;
  return f;
}

}  // namespace zodi::swftest

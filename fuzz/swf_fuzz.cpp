// SPDX-License-Identifier: GPL-3.0-or-later
// The movie reader, its timelines and the renderer: any bytes are read (or
// refused with the reader's own error), played a few frames with their
// actions run by the interpreter and pointer and key input, sought and
// painted without a crash, a hang or a huge allocation.
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>

#include "base/Errors.h"
#include "swf/file/SwfListing.h"
#include "swf/player/MoviePlayer.h"
#include "swf/ui/SwfRenderer.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6Gui.so\nleak:libQt6Core.so\nleak:libfreetype.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zodi;
  if (size > 512 * 1024) return 0;
  std::shared_ptr<const swf::Movie> movie;
  try {
    movie = swf::ReadMovie(data, size);
  } catch (const Exception&) {
    return 0;
  }
  (void)swf::InspectMovie(*movie).Dump();
  swf::MoviePlayer player(movie);
  // Scripts run with small budgets: a looping script costs little here.
  player.Script().SetBudgets(20000, 5000);
  SwfRenderer renderer(movie);
  QImage canvas(48, 36, QImage::Format_ARGB32_Premultiplied);
  player.SetPlaying(true);
  for (int i = 0; i < 3; ++i) {
    player.Tick();
    QPainter p(&canvas);
    renderer.Paint(p, player.State(), renderer.ViewTransform(QSizeF(48, 36), i % 2 == 0));
  }
  // The learner's pointer and keys: buttons, drags, handlers, sounds they start.
  const auto w = static_cast<double>(movie->header.frame.Width()), h = static_cast<double>(movie->header.frame.Height());
  player.PointerMove(w / 2, h / 2);
  player.PointerDown();
  player.PointerMove(w / 4, h / 3);
  player.PointerMove(w / 2, h / 2);
  player.PointerUp();
  player.KeyDown(65, 'a');
  player.KeyUp(65);
  player.Tick();
  (void)player.TakeSoundCommands();
  player.Seek(player.FrameCount() / 2);
  player.Seek(player.FrameCount() - 1);
  (void)renderer.Render(player.State(), QSize(32, 24), true);
  // Low quality, and edit texts given a text of the input's own bytes.
  renderer.SetQuality(swf::Quality::Low);
  swf::TimelineState state = player.State();
  for (auto& o : state.objects)
    if (o.kind == swf::CharacterKind::EditText) o.text = std::string(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 200));
  (void)renderer.Render(state, QSize(40, 30), false);
  return 0;
}

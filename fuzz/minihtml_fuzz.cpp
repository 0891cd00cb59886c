// SPDX-License-Identifier: GPL-3.0-or-later
// The mini-HTML parser and layout: any text is parsed (never rejected), laid
// out and painted without a crash, a hang or a huge allocation. The first two
// bytes pick the available width (1 to 1024 pixels); the rest is the markup.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "minihtml/HtmlParser.h"
#include "minihtml/MiniHtml.h"
#include "minihtml/MiniHtmlPointer.h"
#include "platform/Fonts.h"

// The application and fontconfig's caches live to the end of the process;
// LeakSanitizer is told so rather than reporting them at exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6Gui.so\nleak:libQt6Core.so\nleak:libfreetype.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication* app = new QGuiApplication(*argc, *argv);  // lives to the end
  (void)app;
  zodi::RegisterApplicationFonts();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zodi::html;
  if (size < 2 || size > 64 * 1024) return 0;
  const int width = 1 + ((data[0] | (data[1] << 8)) % 1024);
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

  // The plain parser alone.
  const ItemList items = ParseMiniHtml(text);
  for (const auto& item : items) (void)item->ClassName();

  // Layout and painting, then a few pointer events over the result.
  TQzMiniHtml2 engine;
  engine.SetClock([] { static long long t = 0; return t += 200; });
  engine.SetHandler(0, std::make_unique<TNormalHandler>(engine));
  engine.SetHandler(1, std::make_unique<TFormElementHandler>(engine));
  engine.Events().OnLinkClicked = [](QObject*, const QString&, bool& handled) { handled = true; };
  engine.SetSourceText(text);
  engine.SetAvailableWidth(width);
  engine.SetVisibleHeight(300);
  QImage canvas(width, 300, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&canvas);
  engine.SetCanvas(&painter);
  engine.Render();
  for (int i = 0; i < 4; ++i) {
    const int x = (i * 97) % width, y = (i * 53) % 300;
    engine.HandleMouseMove(Qt::NoModifier, x, y);
    engine.HandleMouseDown(MouseButton::Left, Qt::NoModifier, x, y);
    engine.HandleMouseUp(MouseButton::Left, Qt::NoModifier, x, y);
  }
  engine.SetCanvas(nullptr);
  return 0;
}

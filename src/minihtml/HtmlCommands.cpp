// SPDX-License-Identifier: GPL-3.0-or-later
#include "minihtml/HtmlCommands.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <memory>
#include <optional>

#include "base/Json.h"
#include "qtglue/QtGuiApp.h"
#include "qtglue/QtAnsi.h"
#include "minihtml/MiniHtml.h"
#include "platform/Fonts.h"

namespace zodi {

namespace {

using html::TQzMiniHtml2;

struct CommandOptions {
  QString file;
  int width = 0;
  std::optional<int> height;
  QString out;
};

void PrintError(const QString& message) {
  std::fprintf(stderr, "%s\n", message.toUtf8().constData());
}

int Usage(const char* mode, bool render, const QString& problem) {
  if (!problem.isEmpty()) PrintError(problem);
  PrintError(QString::fromUtf8("Uso: zodidavudozi %1 ARCHIVO --width ANCHO [--height ALTO]%2")
                 .arg(QString::fromLatin1(mode), render ? QStringLiteral(" --out ARCHIVO.png") : QString()));
  return 2;
}

// Parses the arguments; returns an exit status when they are wrong.
std::optional<int> ParseArgs(const QStringList& args, const char* mode, bool render, CommandOptions& o) {
  bool widthSeen = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String(mode)) continue;
    auto value = [&](QString& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    if (a == QLatin1String("--width") || a == QLatin1String("--height")) {
      QString text;
      if (!value(text)) return Usage(mode, render, U8("Falta el valor de %1.").arg(a));
      bool ok = false;
      const int v = text.toInt(&ok);
      if (!ok || v <= 0 || v > 32768)
        return Usage(mode, render, U8("Valor inválido para %1: %2").arg(a, text));
      if (a == QLatin1String("--width")) {
        o.width = v;
        widthSeen = true;
      } else {
        o.height = v;
      }
    } else if (render && a == QLatin1String("--out")) {
      if (!value(o.out) || o.out.isEmpty()) return Usage(mode, render, U8("Falta el valor de --out."));
    } else if (a.startsWith(QLatin1String("--"))) {
      return Usage(mode, render, U8("Opción desconocida: %1").arg(a));
    } else if (o.file.isEmpty()) {
      o.file = a;
    } else {
      return Usage(mode, render, U8("Sobra el argumento: %1").arg(a));
    }
  }
  if (o.file.isEmpty()) return Usage(mode, render, U8("Falta el archivo."));
  if (!widthSeen) return Usage(mode, render, U8("Falta --width."));
  if (render && o.out.isEmpty()) return Usage(mode, render, U8("Falta --out."));
  return std::nullopt;
}


// Reads the file and renders it; returns an exit status on failure.
std::optional<int> RenderFile(const CommandOptions& o, TQzMiniHtml2& engine) {
  QFile f(o.file);
  if (!f.open(QIODevice::ReadOnly)) {
    PrintError(U8("No se puede leer el archivo: %1").arg(o.file));
    return 1;
  }
  const QByteArray bytes = f.readAll();
  engine.SetSourceText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  engine.SetAvailableWidth(o.width);
  // Without a height, the visible height is the content's: lay out once to
  // learn it.
  if (o.height) {
    engine.SetVisibleHeight(*o.height);
  } else {
    engine.Parse();
    engine.Layout();
    engine.SetVisibleHeight(engine.BitmapHeight());
  }
  engine.Render();
  return std::nullopt;
}

Json ItemsJson(const TQzMiniHtml2& engine) {
  Json items = Json::MakeArray();
  for (const auto& item : engine.Items()) {
    Json o = Json::MakeObject();
    o.Set("Class", item->ClassName());
    if (item->Class() == html::ItemClass::aText) o.Set("Text", Json::Ansi(item->TagText()));
    o.Set("Left", item->left);
    o.Set("Top", item->top);
    o.Set("Width", item->width);
    o.Set("Height", item->height);
    o.Set("Line", item->line);
    o.Set("LineHeight", item->lineHeight);
    if (item->IsVisible() && !item->style.linkTarget.empty())
      o.Set("Link", Json::Ansi(item->style.linkTarget));
    if (item->IsCell()) {
      const auto& cell = static_cast<const html::CellItem&>(*item);
      o.Set("Row", cell.row);
      o.Set("Column", cell.column);
      if (const TQzMiniHtml2* child = engine.ChildEngine(cell.child)) o.Set("Items", ItemsJson(*child));
    }
    items.Push(std::move(o));
  }
  return items;
}

}  // namespace

int RunHtmlLayoutCommand(const QStringList& args) {
  CommandOptions o;
  if (auto status = ParseArgs(args, "--html-layout", false, o)) return *status;
  EnsureGuiApplication();
  RegisterApplicationFonts();
  TQzMiniHtml2 engine;
  if (auto status = RenderFile(o, engine)) return *status;
  Json root = Json::MakeObject();
  root.Set("Width", engine.BitmapWidth());
  root.Set("Height", engine.BitmapHeight());
  root.Set("Items", ItemsJson(engine));
  const std::string text = root.Dump(2);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  return 0;
}

int RunRenderHtmlCommand(const QStringList& args) {
  CommandOptions o;
  if (auto status = ParseArgs(args, "--render-html", true, o)) return *status;
  EnsureGuiApplication();
  RegisterApplicationFonts();
  TQzMiniHtml2 engine;
  if (auto status = RenderFile(o, engine)) return *status;
  QImage image = engine.Bitmap();
  if (image.isNull()) {
    image = QImage(std::max(1, o.width), 1, QImage::Format_RGB32);
    image.fill(qRgb(0xF1, 0xFE, 0xEF));
  }
  if (!image.save(o.out, "PNG")) {
    PrintError(U8("No se puede escribir el archivo: %1").arg(o.out));
    return 1;
  }
  return 0;
}

}  // namespace zodi

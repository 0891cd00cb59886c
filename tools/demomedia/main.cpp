// SPDX-License-Identifier: GPL-3.0-or-later
// zodidavudozi-demomedia OUTPUT_DIR: draws and writes the media of the demo
// course: the catalogue and login pictures, a logo, a simulated text editor
// window with its lit and pressed buttons, menu titles and menus, dialogs, the
// typing prompt's pictures, small icons, a short sound (WAV), a short video
// (Motion-JPEG in AVI) and two Flash movies (DemoMovies.h). Every
// coordinate used by demo/course.json comes from the layout constants below.
// Run it with QT_QPA_PLATFORM=offscreen.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "DemoMovies.h"

namespace {

QDir g_out;

// ---------------------------------------------------------------------------
// Layout of the simulated editor window (pixels, relative to the window).

constexpr int kWinW = 640, kWinH = 440;
constexpr int kTitleH = 24;
constexpr int kMenuTop = 24, kMenuH = 20;
constexpr int kToolTop = 44, kToolH = 34;
constexpr int kButtonTop = 47, kButtonSize = 28;
constexpr int kStatusH = 20;

struct MenuTitle {
  const char* text;
  const char* file;
  int left, width;
};
const MenuTitle kMenuTitles[] = {
    {"Archivo", "archivo", 4, 60}, {"Edición", "edicion", 64, 60}, {"Ver", "ver", 124, 40}, {"Ayuda", "ayuda", 164, 54}};

struct ToolButton {
  const char* file;
  int left;
  char glyph;  // N new page, A folder, G disk, B, I, U letters
};
const ToolButton kButtons[] = {{"nuevo", 6, 'N'},     {"abrir", 36, 'A'},   {"guardar", 66, 'G'},
                               {"negrita", 106, 'B'}, {"cursiva", 136, 'I'}, {"subrayado", 166, 'U'}};

// Menus: item height 20, separator height 8, top margin 2.
constexpr int kItemH = 20, kSepH = 8, kMenuMargin = 2;
struct MenuItem {
  const char* text;  // nullptr: separator
  const char* shortcut;
  bool sub;
};
const std::vector<MenuItem> kArchivoItems = {{"Nuevo", "Ctrl+N", false},        {"Abrir...", "Ctrl+A", false},
                                             {"Guardar", "Ctrl+G", false},      {"Guardar como...", "", false},
                                             {"Exportar", "", true},            {nullptr, "", false},
                                             {"Salir", "Alt+F4", false}};
const std::vector<MenuItem> kExportarItems = {{"PDF...", "", false}, {"Página web...", "", false}};
const std::vector<MenuItem> kEdicionItems = {{"Deshacer", "Ctrl+Z", false}, {nullptr, "", false},
                                             {"Cortar", "Ctrl+X", false},   {"Copiar", "Ctrl+C", false},
                                             {"Pegar", "Ctrl+V", false}};
constexpr int kArchivoW = 190, kExportarW = 140, kEdicionW = 170;

// The typing prompt: a field of one line, monospace cells.
constexpr int kPromptW = 310, kPromptH = 22, kPromptCell = 11, kPromptFirst = 6;  // the name field of "Guardar como"
const char* const kPromptText = "informe";

// ---------------------------------------------------------------------------

QFont UiFont(int pixelSize, bool bold = false) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

QFont MonoFont(int pixelSize) {
  QFont f(QStringLiteral("DejaVu Sans Mono"));
  f.setStyleHint(QFont::Monospace);
  f.setPixelSize(pixelSize);
  return f;
}

const QColor kFace(236, 233, 216);
const QColor kShadow(160, 160, 150);
const QColor kDark(96, 96, 96);
const QColor kSelection(49, 106, 197);

void Save(const QImage& img, const char* name) {
  const QString path = g_out.filePath(QString::fromUtf8(name));
  const bool jpeg = path.endsWith(QLatin1String(".jpg"));
  QImage rgb = img.convertToFormat(jpeg ? QImage::Format_RGB32 : QImage::Format_RGB888);
  if (!rgb.save(path, jpeg ? "JPG" : "BMP", jpeg ? 90 : -1)) {
    std::fprintf(stderr, "zodidavudozi-demomedia: no se puede escribir %s\n", qPrintable(path));
    std::exit(1);
  }
}

void WriteBytes(const QByteArray& data, const char* name) {
  QFile f(g_out.filePath(QString::fromUtf8(name)));
  if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
    std::fprintf(stderr, "zodidavudozi-demomedia: no se puede escribir %s\n", name);
    std::exit(1);
  }
}

QImage Canvas(int w, int h, const QColor& fill) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(fill);
  return img;
}

QImage Crop(const QImage& img, int x, int y, int w, int h) { return img.copy(x, y, w, h); }

void Bevel(QPainter& p, const QRect& r, bool raised) {
  p.setPen(raised ? Qt::white : kShadow);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(raised ? kShadow : Qt::white);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

// --- the editor window -------------------------------------------------------

void DrawGlyph(QPainter& p, const QRect& r, char glyph) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRect in = r.adjusted(6, 5, -6, -5);
  switch (glyph) {
    case 'N':
      p.setPen(QPen(kDark, 1));
      p.setBrush(Qt::white);
      p.drawRect(in.adjusted(2, 0, -2, 0));
      p.drawLine(in.left() + 5, in.top() + 6, in.right() - 5, in.top() + 6);
      p.drawLine(in.left() + 5, in.top() + 10, in.right() - 5, in.top() + 10);
      break;
    case 'A':
      p.setPen(QPen(QColor(150, 110, 20), 1));
      p.setBrush(QColor(240, 200, 80));
      p.drawRect(in.adjusted(0, 4, 0, 0));
      p.drawRect(QRect(in.left(), in.top() + 1, 7, 4));
      break;
    case 'G':
      p.setPen(QPen(QColor(20, 40, 110), 1));
      p.setBrush(QColor(60, 90, 190));
      p.drawRect(in);
      p.setBrush(Qt::white);
      p.drawRect(QRect(in.left() + 3, in.top(), in.width() - 6, 6));
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(QRect(in.left() + 4, in.bottom() - 6, in.width() - 8, 6));
      break;
    default: {
      QFont f = UiFont(16, glyph == 'B');
      f.setItalic(glyph == 'I');
      f.setUnderline(glyph == 'U');
      f.setFamily(QStringLiteral("DejaVu Serif"));
      p.setFont(f);
      p.setPen(Qt::black);
      p.drawText(r, Qt::AlignCenter, QString(QChar::fromLatin1(glyph == 'B' ? 'N' : glyph == 'I' ? 'K' : 'S')));
      break;
    }
  }
  p.restore();
}

QImage DrawEditorWindow(const QString& documentText) {
  QImage img = Canvas(kWinW, kWinH, kFace);
  QPainter p(&img);
  // Title bar.
  QLinearGradient g(0, 0, kWinW, 0);
  g.setColorAt(0, QColor(10, 36, 106));
  g.setColorAt(1, QColor(90, 130, 210));
  p.fillRect(0, 0, kWinW, kTitleH, g);
  p.setFont(UiFont(12, true));
  p.setPen(Qt::white);
  p.drawText(QRect(8, 0, kWinW - 80, kTitleH), Qt::AlignVCenter, QStringLiteral("Informe.txt - Editor de textos"));
  for (int i = 0; i < 3; ++i) {
    const QRect b(kWinW - 66 + i * 21, 4, 18, 16);
    p.fillRect(b, kFace);
    Bevel(p, b, true);
    p.setPen(Qt::black);
    p.setFont(UiFont(10, true));
    p.drawText(b, Qt::AlignCenter, i == 0 ? QStringLiteral("_") : i == 1 ? QStringLiteral("□") : QStringLiteral("x"));
  }
  // Menu bar.
  p.setFont(UiFont(12));
  p.setPen(Qt::black);
  for (const auto& t : kMenuTitles)
    p.drawText(QRect(t.left, kMenuTop, t.width, kMenuH), Qt::AlignCenter, QString::fromUtf8(t.text));
  // Tool bar.
  p.setPen(kShadow);
  p.drawLine(0, kToolTop, kWinW, kToolTop);
  p.setPen(Qt::white);
  p.drawLine(0, kToolTop + 1, kWinW, kToolTop + 1);
  for (const auto& b : kButtons) DrawGlyph(p, QRect(b.left, kButtonTop, kButtonSize, kButtonSize), b.glyph);
  p.setPen(kShadow);
  p.drawLine(99, kButtonTop + 2, 99, kButtonTop + kButtonSize - 2);
  // Text area.
  const QRect text(4, kToolTop + kToolH, kWinW - 8, kWinH - kToolTop - kToolH - kStatusH - 4);
  p.fillRect(text, Qt::white);
  Bevel(p, text.adjusted(-1, -1, 0, 0), false);
  p.setFont(UiFont(13));
  p.setPen(Qt::black);
  p.drawText(text.adjusted(10, 8, -10, -8), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, documentText);
  // Status bar.
  const QRect status(2, kWinH - kStatusH - 1, kWinW - 4, kStatusH);
  Bevel(p, status, false);
  p.setFont(UiFont(11));
  p.setPen(Qt::black);
  p.drawText(status.adjusted(6, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("Línea 1, columna 1"));
  return img;
}

// Lit (raised) and pressed (sunken) forms of a region of the window.
QImage LitButton(const QImage& window, const QRect& r) {
  QImage img = Crop(window, r.x(), r.y(), r.width(), r.height());
  QPainter p(&img);
  Bevel(p, QRect(0, 0, r.width(), r.height()).adjusted(0, 0, -1, -1), true);
  return img;
}

QImage PressedButton(const QImage& window, const QRect& r, char glyph) {
  QImage img = Canvas(r.width(), r.height(), kFace.darker(108));
  QPainter p(&img);
  DrawGlyph(p, QRect(1, 1, r.width(), r.height()), glyph);
  Bevel(p, QRect(0, 0, r.width(), r.height()).adjusted(0, 0, -1, -1), false);
  return img;
}

QImage MenuTitleImage(const MenuTitle& t, bool pressed) {
  QImage img = Canvas(t.width, kMenuH, pressed ? kSelection : kFace);
  QPainter p(&img);
  if (!pressed) Bevel(p, QRect(0, 0, t.width - 1, kMenuH - 1), true);
  p.setFont(UiFont(12));
  p.setPen(pressed ? Qt::white : Qt::black);
  p.drawText(QRect(0, 0, t.width, kMenuH), Qt::AlignCenter, QString::fromUtf8(t.text));
  return img;
}

int MenuHeight(const std::vector<MenuItem>& items) {
  int h = 2 * kMenuMargin;
  for (const auto& it : items) h += it.text ? kItemH : kSepH;
  return h;
}

void DrawMenuItem(QPainter& p, const MenuItem& it, int y, int w, bool lit) {
  const QRect r(2, y, w - 4, kItemH);
  if (lit) p.fillRect(r, kSelection);
  p.setPen(lit ? Qt::white : Qt::black);
  p.setFont(UiFont(12));
  p.drawText(r.adjusted(20, 0, 0, 0), Qt::AlignVCenter, QString::fromUtf8(it.text));
  if (*it.shortcut) p.drawText(r.adjusted(0, 0, -10, 0), Qt::AlignVCenter | Qt::AlignRight, QString::fromUtf8(it.shortcut));
  if (it.sub) {
    p.setBrush(lit ? Qt::white : Qt::black);
    p.setPen(Qt::NoPen);
    const int cx = r.right() - 10, cy = y + kItemH / 2;
    const QPoint tri[3] = {QPoint(cx, cy - 4), QPoint(cx, cy + 4), QPoint(cx + 4, cy)};
    p.drawPolygon(tri, 3);
  }
}

// The menu picture and one lit picture per item (full menu width, the
// item's band). Files: <stem>.bmp and <stem>-<n>.bmp, n from 1.
void WriteMenu(const char* stem, const std::vector<MenuItem>& items, int w) {
  const int h = MenuHeight(items);
  QImage menu = Canvas(w, h, Qt::white);
  {
    QPainter p(&menu);
    p.fillRect(0, 0, w, h, QColor(250, 250, 248));
    p.setPen(kShadow);
    p.drawRect(0, 0, w - 1, h - 1);
    int y = kMenuMargin;
    for (const auto& it : items) {
      if (!it.text) {
        p.setPen(kShadow);
        p.drawLine(4, y + kSepH / 2 - 1, w - 5, y + kSepH / 2 - 1);
        p.setPen(Qt::white);
        p.drawLine(4, y + kSepH / 2, w - 5, y + kSepH / 2);
        y += kSepH;
        continue;
      }
      DrawMenuItem(p, it, y, w, false);
      y += kItemH;
    }
  }
  Save(menu, (std::string(stem) + ".bmp").c_str());
  int y = kMenuMargin, n = 0;
  for (const auto& it : items) {
    ++n;
    if (!it.text) {
      y += kSepH;
      continue;
    }
    QImage lit = Crop(menu, 0, y, w, kItemH);
    QPainter p(&lit);
    DrawMenuItem(p, it, 0, w, true);
    p.end();
    Save(lit, (std::string(stem) + "-" + std::to_string(n) + ".bmp").c_str());
    y += kItemH;
  }
}

void WriteEditor() {
  const QString doc = QStringLiteral(
      "Informe de ventas del primer trimestre\n\n"
      "Las ventas crecieron un 12 % respecto al trimestre anterior. "
      "Los productos más vendidos fueron los cuadernos y los bolígrafos.\n\n"
      "Próximos pasos: revisar precios y preparar el catálogo de verano.");
  const QImage window = DrawEditorWindow(doc);
  Save(window, "editor.bmp");
  Save(window, "editor.jpg");
  for (const auto& b : kButtons) {
    const QRect r(b.left, kButtonTop, kButtonSize, kButtonSize);
    Save(LitButton(window, r), (std::string("boton-") + b.file + "-luz.bmp").c_str());
    Save(PressedButton(window, r, b.glyph), (std::string("boton-") + b.file + "-pulsado.bmp").c_str());
  }
  for (const auto& t : kMenuTitles) {
    Save(MenuTitleImage(t, false), (std::string("menu-") + t.file + "-luz.bmp").c_str());
    Save(MenuTitleImage(t, true), (std::string("menu-") + t.file + "-pulsado.bmp").c_str());
  }
  WriteMenu("menu-archivo", kArchivoItems, kArchivoW);
  WriteMenu("menu-exportar", kExportarItems, kExportarW);
  WriteMenu("menu-edicion", kEdicionItems, kEdicionW);
}

// --- dialogs -------------------------------------------------------------------

QImage Dialog(int w, int h, const QString& title) {
  QImage img = Canvas(w, h, kFace);
  QPainter p(&img);
  QLinearGradient g(0, 0, w, 0);
  g.setColorAt(0, QColor(10, 36, 106));
  g.setColorAt(1, QColor(90, 130, 210));
  p.fillRect(0, 0, w, 22, g);
  p.setFont(UiFont(12, true));
  p.setPen(Qt::white);
  p.drawText(QRect(8, 0, w, 22), Qt::AlignVCenter, title);
  Bevel(p, QRect(0, 0, w - 1, h - 1), true);
  return img;
}

void Label(QPainter& p, int x, int y, const QString& text) {
  p.setFont(UiFont(12));
  p.setPen(Qt::black);
  p.drawText(QPoint(x, y), text);
}

void Field(QPainter& p, const QRect& r) {
  p.fillRect(r, Qt::white);
  Bevel(p, r.adjusted(-1, -1, 0, 0), false);
}

void Button(QPainter& p, const QRect& r, const QString& text) {
  p.fillRect(r, kFace);
  Bevel(p, r, true);
  p.setFont(UiFont(12));
  p.setPen(Qt::black);
  p.drawText(r, Qt::AlignCenter, text);
}

// "Guardar como": file name field at (110, 190)-(420, 212) of a 460 x 260
// dialog; file type list at (110, 60)-(420, 160).
void WriteDialogs() {
  {
    QImage d = Dialog(460, 260, QStringLiteral("Guardar como"));
    QPainter p(&d);
    Label(p, 16, 52, QStringLiteral("Carpeta:"));
    Field(p, QRect(110, 38, 310, 20));
    Label(p, 114, 53, QStringLiteral("Mis documentos"));
    Label(p, 16, 78, QStringLiteral("Archivos:"));
    Field(p, QRect(110, 64, 310, 110));
    Label(p, 118, 84, QStringLiteral("Cartas.txt"));
    Label(p, 118, 102, QStringLiteral("Presupuesto.txt"));
    Label(p, 16, 205, QStringLiteral("Nombre:"));
    Field(p, QRect(110, 190, 310, 22));
    Button(p, QRect(250, 224, 80, 24), QStringLiteral("Guardar"));
    Button(p, QRect(340, 224, 80, 24), QStringLiteral("Cancelar"));
    p.end();
    Save(d, "dialogo-guardar.jpg");
  }
  {
    QImage d = Dialog(460, 260, QStringLiteral("Tipo de archivo"));
    QPainter p(&d);
    Label(p, 16, 52, QStringLiteral("Elija el formato en que se guardará el informe:"));
    Field(p, QRect(110, 64, 310, 100));
    Button(p, QRect(250, 224, 80, 24), QStringLiteral("Aceptar"));
    Button(p, QRect(340, 224, 80, 24), QStringLiteral("Cancelar"));
    p.end();
    Save(d, "dialogo-tipo.jpg");
  }
  {
    // "Imprimir": copies field at (110, 64)-(180, 86); name field at
    // (110, 110)-(420, 132) for the chain of fields.
    QImage d = Dialog(460, 260, QStringLiteral("Imprimir"));
    QPainter p(&d);
    Label(p, 16, 80, QStringLiteral("Copias:"));
    Field(p, QRect(110, 64, 70, 22));
    Label(p, 16, 126, QStringLiteral("Encabezado:"));
    Field(p, QRect(110, 110, 310, 22));
    Label(p, 16, 172, QStringLiteral("Impresora: Impresora de la oficina"));
    Button(p, QRect(250, 224, 80, 24), QStringLiteral("Imprimir"));
    Button(p, QRect(340, 224, 80, 24), QStringLiteral("Cancelar"));
    p.end();
    Save(d, "dialogo-imprimir.jpg");
  }
}

// --- pictures of the course ------------------------------------------------------

void Decoration(QPainter& p, int w, int h, const QColor& a, const QColor& b) {
  QLinearGradient g(0, 0, w, h);
  g.setColorAt(0, a);
  g.setColorAt(1, b);
  p.fillRect(0, 0, w, h, g);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 9; ++i) {
    p.setBrush(QColor(255, 255, 255, 18 + i * 3));
    const int r = 40 + i * 22;
    p.drawEllipse(QPoint(w - 60 - i * 50, h - 40 - (i % 3) * 60), r, r);
  }
}

void WriteCoursePictures() {
  {
    QImage img = Canvas(800, 600, Qt::white);
    QPainter p(&img);
    Decoration(p, 800, 600, QColor(225, 236, 248), QColor(160, 190, 230));
    p.setPen(QColor(20, 50, 110));
    p.setFont(UiFont(34, true));
    p.drawText(QRect(0, 470, 780, 50), Qt::AlignRight, QStringLiteral("Editor de textos"));
    p.setFont(UiFont(18));
    p.drawText(QRect(0, 520, 780, 30), Qt::AlignRight, QStringLiteral("Curso de demostración"));
    p.end();
    Save(img, "fondo-catalogo.jpg");
  }
  {
    QImage img = Canvas(400, 300, Qt::white);
    QPainter p(&img);
    Decoration(p, 400, 300, QColor(30, 60, 120), QColor(90, 140, 210));
    p.setPen(Qt::white);
    p.setFont(UiFont(24, true));
    p.drawText(QRect(0, 20, 400, 40), Qt::AlignCenter, QStringLiteral("Bienvenido"));
    p.end();
    Save(img, "fondo-acceso.jpg");
  }
  {
    QImage img = Canvas(160, 48, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(49, 106, 197));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRect(4, 4, 40, 40), 8, 8);
    p.setPen(Qt::white);
    p.setFont(UiFont(26, true));
    p.drawText(QRect(4, 4, 40, 40), Qt::AlignCenter, QStringLiteral("Z"));
    p.setPen(QColor(20, 50, 110));
    p.setFont(UiFont(15, true));
    p.drawText(QRect(52, 4, 108, 40), Qt::AlignVCenter, QStringLiteral("Zodi Demo"));
    p.end();
    Save(img, "logo.jpg");
  }
  {
    // The welcome picture: a reduced editor window over a desk colour.
    QImage img = Canvas(400, 260, QColor(200, 215, 235));
    QPainter p(&img);
    Decoration(p, 400, 260, QColor(235, 240, 250), QColor(190, 205, 230));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage window = DrawEditorWindow(QStringLiteral("Querida Ana:\n\nTe envío el informe que me pediste."));
    p.drawImage(QRect(40, 30, 320, 220), window);
    p.end();
    Save(img, "bienvenida.jpg");
  }
  {
    // Small icons that lesson texts show inline.
    QImage a = Canvas(16, 16, Qt::white);
    QPainter p(&a);
    DrawGlyph(p, QRect(-6, -5, 28, 26), 'G');
    p.end();
    Save(a, "icono-guardar.bmp");
    QImage b = Canvas(16, 16, Qt::white);
    QPainter q(&b);
    q.setFont(UiFont(14, true));
    q.setPen(Qt::black);
    q.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("N"));
    q.end();
    Save(b, "icono-negrita.bmp");
  }
}

// --- the typing prompt ------------------------------------------------------------

void WritePrompt() {
  QImage field = Canvas(kPromptW, kPromptH, Qt::white);
  {
    QPainter p(&field);
    Bevel(p, QRect(0, 0, kPromptW - 1, kPromptH - 1), false);
  }
  Save(field, "campo.bmp");
  const QString text = QString::fromLatin1(kPromptText);
  QImage whole = field.copy();
  {
    QPainter p(&whole);
    p.setFont(MonoFont(16));
    p.setPen(QColor(180, 180, 180));
    for (int i = 0; i < text.size(); ++i)
      p.drawText(QRect(kPromptFirst + i * kPromptCell, 0, kPromptCell, kPromptH), Qt::AlignCenter, text.mid(i, 1));
  }
  Save(whole, "campo-texto.bmp");
  for (int i = 0; i < text.size(); ++i) {
    QImage cell = Crop(field, kPromptFirst + i * kPromptCell, 0, kPromptCell, kPromptH);
    QPainter p(&cell);
    p.setFont(MonoFont(16));
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, kPromptCell, kPromptH), Qt::AlignCenter, text.mid(i, 1));
    p.end();
    Save(cell, ("letra-" + std::to_string(i + 1) + ".bmp").c_str());
  }
}

// --- sound: a two-note chime, 16-bit mono PCM --------------------------------------

void PutU32(QByteArray& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU16(QByteArray& b, std::uint16_t v) {
  b.append(static_cast<char>(v & 0xFF));
  b.append(static_cast<char>(v >> 8));
}
void PutTag(QByteArray& b, const char* fourcc) { b.append(fourcc, 4); }

void WriteSound() {
  constexpr int rate = 22050;
  constexpr double seconds = 1.2;
  const int count = static_cast<int>(rate * seconds);
  QByteArray pcm;
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    const bool second = t >= 0.45;
    const double f = second ? 784.0 : 523.25;  // C5 then G5
    const double local = second ? t - 0.45 : t;
    const double env = std::exp(-local * 4.0) * std::min(1.0, local * 200.0);
    const double v = std::sin(2 * M_PI * f * t) * env * 0.5 + std::sin(4 * M_PI * f * t) * env * 0.12;
    PutU16(pcm, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))));
  }
  QByteArray wav;
  PutTag(wav, "RIFF");
  PutU32(wav, 36 + pcm.size());
  PutTag(wav, "WAVE");
  PutTag(wav, "fmt ");
  PutU32(wav, 16);
  PutU16(wav, 1);  // PCM
  PutU16(wav, 1);  // mono
  PutU32(wav, rate);
  PutU32(wav, rate * 2);
  PutU16(wav, 2);
  PutU16(wav, 16);
  PutTag(wav, "data");
  PutU32(wav, pcm.size());
  wav.append(pcm);
  WriteBytes(wav, "aviso.wav");
}

// --- video: Motion-JPEG frames in an AVI file ---------------------------------------

QByteArray Chunk(const char* fourcc, const QByteArray& data) {
  QByteArray c;
  PutTag(c, fourcc);
  PutU32(c, data.size());
  c.append(data);
  if (data.size() % 2) c.append('\0');
  return c;
}

QByteArray List(const char* type, const QByteArray& data) {
  QByteArray body;
  PutTag(body, type);
  body.append(data);
  return Chunk("LIST", body);
}

void WriteVideo() {
  constexpr int w = 320, h = 240, fps = 10, frames = 40;
  const QImage window = DrawEditorWindow(QStringLiteral("Informe de ventas del primer trimestre"));
  std::vector<QByteArray> jpegs;
  for (int f = 0; f < frames; ++f) {
    QImage img = Canvas(w, h, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 0, w, kWinH * w / kWinW), window);
    // The pointer travels to the "Guardar" button, which then goes down.
    const double k = std::min(1.0, f / 25.0);
    const QPointF from(260, 200), to((66 + 14) * w / double(kWinW), (kButtonTop + 14) * w / double(kWinW));
    const QPointF at = from + (to - from) * k;
    if (f >= 27 && f < 33) {
      p.setPen(QColor(96, 96, 96));
      p.drawRect(QRectF(66 * w / double(kWinW), kButtonTop * w / double(kWinW), 14, 14));
    }
    if (f >= 33) {
      p.fillRect(QRect(0, h - 24, w, 24), QColor(255, 255, 225));
      p.setPen(Qt::black);
      p.setFont(UiFont(11));
      p.drawText(QRect(6, h - 24, w, 24), Qt::AlignVCenter, QStringLiteral("Documento guardado"));
    }
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(at);
    arrow.lineTo(at + QPointF(0, 16));
    arrow.lineTo(at + QPointF(4, 12));
    arrow.lineTo(at + QPointF(8, 19));
    arrow.lineTo(at + QPointF(10, 18));
    arrow.lineTo(at + QPointF(6, 11));
    arrow.lineTo(at + QPointF(11, 11));
    arrow.closeSubpath();
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::black, 1));
    p.drawPath(arrow);
    p.end();
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    img.convertToFormat(QImage::Format_RGB32).save(&buf, "JPG", 85);
    jpegs.push_back(jpeg);
  }
  std::uint32_t largest = 0;
  for (const auto& j : jpegs) largest = std::max<std::uint32_t>(largest, j.size());

  QByteArray avih;
  PutU32(avih, 1000000 / fps);
  PutU32(avih, largest * fps);
  PutU32(avih, 0);
  PutU32(avih, 0x10);  // has an index
  PutU32(avih, frames);
  PutU32(avih, 0);
  PutU32(avih, 1);
  PutU32(avih, largest + 8);
  PutU32(avih, w);
  PutU32(avih, h);
  for (int i = 0; i < 4; ++i) PutU32(avih, 0);

  QByteArray strh;
  PutTag(strh, "vids");
  PutTag(strh, "MJPG");
  PutU32(strh, 0);
  PutU16(strh, 0);
  PutU16(strh, 0);
  PutU32(strh, 0);
  PutU32(strh, 1);    // scale
  PutU32(strh, fps);  // rate
  PutU32(strh, 0);
  PutU32(strh, frames);
  PutU32(strh, largest + 8);
  PutU32(strh, 0xFFFFFFFF);
  PutU32(strh, 0);
  PutU16(strh, 0);
  PutU16(strh, 0);
  PutU16(strh, w);
  PutU16(strh, h);

  QByteArray strf;
  PutU32(strf, 40);
  PutU32(strf, w);
  PutU32(strf, h);
  PutU16(strf, 1);
  PutU16(strf, 24);
  PutTag(strf, "MJPG");
  PutU32(strf, w * h * 3);
  for (int i = 0; i < 4; ++i) PutU32(strf, 0);

  const QByteArray hdrl = List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf)));
  QByteArray movi, idx;
  std::uint32_t offset = 4;  // from the "movi" type
  for (const auto& j : jpegs) {
    const QByteArray c = Chunk("00dc", j);
    PutTag(idx, "00dc");
    PutU32(idx, 0x10);  // key frame
    PutU32(idx, offset);
    PutU32(idx, j.size());
    offset += c.size();
    movi.append(c);
  }
  QByteArray body;
  PutTag(body, "AVI ");
  body.append(hdrl);
  body.append(List("movi", movi));
  body.append(Chunk("idx1", idx));
  WriteBytes(Chunk("RIFF", body), "guardar.avi");
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "Uso: zodidavudozi-demomedia CARPETA_DE_SALIDA\n");
    return 2;
  }
  g_out = QDir(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(g_out.path())) {
    std::fprintf(stderr, "zodidavudozi-demomedia: no se puede crear %s\n", argv[1]);
    return 1;
  }
  WriteEditor();
  WriteDialogs();
  WriteCoursePictures();
  WritePrompt();
  WriteSound();
  WriteVideo();
  WriteBytes(demo::SceneMovie(DrawEditorWindow(QStringLiteral("Informe de ventas del primer trimestre"))),
             "animacion.swf");
  WriteBytes(demo::DragMovie(), "arrastre.swf");
  return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two command-line modes of the mini-HTML engine, for authors and for
// verification:
//
//   zodidavudozi --html-layout FILE --width W [--height H]
//       prints {"Width", "Height", "Items": [...]} as JSON: every item in
//       document order with its class name, "Text" for text items, and its
//       geometry after layout and alignment (cells add "Items" of their
//       child engine);
//   zodidavudozi --render-html FILE --width W [--height H] --out FILE.png
//       writes the painted offscreen bitmap (TransparentKey where nothing
//       is painted).
//
// FILE is read as code page 1252. W is the available width, H the visible
// height (default: the content's height). Exit status: 0 on success, 2 for a
// usage error (Spanish message on stderr), 1 when the file cannot be read or
// the picture cannot be written.
//
// args are the program's arguments after its name; the mode switch itself
// may be among them and is skipped. A QGuiApplication is created (offscreen)
// when none exists.
#include <QStringList>

namespace zodi {

int RunHtmlLayoutCommand(const QStringList& args);
int RunRenderHtmlCommand(const QStringList& args);

}  // namespace zodi

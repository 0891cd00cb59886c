// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player's own pictures, drawn from the SVG sources in art/: the
// navigation buttons in both layouts (57 x 50 and 73 x 64), the two built-in
// logos and the small pointer.
#include <QCursor>
#include <QPixmap>
#include <QString>

namespace zodi {

// `name` is one of "audio", "texto", "glosario", "inicio", "anterior",
// "siguiente", "salir". Picture 0 is the normal look; picture 1 the
// switched-off look of the voice and text toggles and the disabled look of
// the others.
QPixmap ButtonPicture(const QString& name, int picture, bool large);
// The built-in logo of the 800 x 600 layout (404 x 50) or the 1024 x 768
// one (511 x 64).
QPixmap BuiltInLogo(bool large);
// The player's small pointer, application cursor number 1.
QCursor SmallPointer();

}  // namespace zodi

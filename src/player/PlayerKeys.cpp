// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/PlayerKeys.h"

namespace zodi {

namespace {

// Matches key presses against one fixed table that also supplies the key names and the help list,
// so a row added there is recognised and listed at once. Lookups scan from the top and stop at the
// first fit, which gives the order of the rows a meaning.
struct Binding {
  PlayerKey key;
  Qt::Key qtKey;
  Qt::KeyboardModifiers modifiers;
  const char* name;    // as the learner reads it
  const char* button;  // what it does
};

// Exit has two rows: PlayerKeyName returns the upper one, Ctrl+Q, while the help lists both.
const Binding kBindings[] = {
    {PlayerKey::Next, Qt::Key_Right, Qt::AltModifier, "Alt+Flecha derecha", "Siguiente"},
    {PlayerKey::Previous, Qt::Key_Left, Qt::AltModifier, "Alt+Flecha izquierda", "Anterior"},
    {PlayerKey::Start, Qt::Key_Home, Qt::AltModifier, "Alt+Inicio", "Inicio"},
    {PlayerKey::Glossary, Qt::Key_G, Qt::AltModifier, "Alt+G", "Glosario"},
    {PlayerKey::Voice, Qt::Key_V, Qt::AltModifier, "Alt+V", "Voz"},
    {PlayerKey::Text, Qt::Key_T, Qt::AltModifier, "Alt+T", "Texto"},
    {PlayerKey::Exit, Qt::Key_Q, Qt::ControlModifier, "Ctrl+Q", "Salir"},
    {PlayerKey::Exit, Qt::Key_F4, Qt::AltModifier, "Alt+F4", "Salir"},
    {PlayerKey::KeysHelp, Qt::Key_F1, Qt::NoModifier, "F1", "esta lista de teclas"},
};

}  // namespace

PlayerKey PlayerKeyOf(const QKeyEvent& e) {
  // The keypad flag and the like do not matter; Shift, Ctrl, Alt and Meta do.
  const Qt::KeyboardModifiers mods =
      e.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  // The modifiers must match exactly: Alt+G gives Glossary, but Alt+Shift+G or plain G falls
  // through to None.
  for (const Binding& b : kBindings)
    if (e.key() == b.qtKey && mods == b.modifiers) return b.key;
  return PlayerKey::None;
}

QString PlayerKeyName(PlayerKey k) {
  for (const Binding& b : kBindings)
    if (b.key == k) return QString::fromUtf8(b.name);
  // Reached for None, which has no row.
  return {};
}

QString PlayerKeysHelpHtml() {
  QStringList lines{QStringLiteral("Teclas del reproductor:")};
  for (const Binding& b : kBindings)
    lines << QStringLiteral("%1: %2").arg(QString::fromUtf8(b.name), QString::fromUtf8(b.button));
  return lines.join(QStringLiteral("<br>"));
}

}  // namespace zodi

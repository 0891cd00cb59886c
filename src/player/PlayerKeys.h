// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player's own keys, for learners who do not use a mouse: each stands
// for a navigation button. The player takes them before the scene's key
// handling (a key scene does not judge them), unless the scene itself asks
// for exactly that key and shift state.
#include <QKeyEvent>
#include <QString>

namespace zodi {

enum class PlayerKey { None, Next, Previous, Start, Glossary, Voice, Text, Exit, KeysHelp };

// The player key a key press stands for, or None.
PlayerKey PlayerKeyOf(const QKeyEvent& e);
// The key's Spanish name as the learner reads it ("Alt+Flecha derecha").
QString PlayerKeyName(PlayerKey k);
// The short Spanish list of the player's keys that F1 shows, one per line
// (lines joined with <br>).
QString PlayerKeysHelpHtml();

}  // namespace zodi

// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/PlayerObserver.h"

namespace zodi {

namespace {
IPlayerObserver* g_observer = nullptr;
}

IPlayerObserver* PlayerObserver() { return g_observer; }
void SetPlayerObserver(IPlayerObserver* observer) { g_observer = observer; }

}  // namespace zodi

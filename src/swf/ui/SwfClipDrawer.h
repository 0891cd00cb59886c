// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The renderer's side of BitmapData.draw: clips painted into a script's
// picture. Installed once by the hosts that play movies.
namespace zodi {

// Makes scripts' BitmapData.draw of clips paint with SwfRenderer.
void UseRendererForClipDrawing();

}  // namespace zodi

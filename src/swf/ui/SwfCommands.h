// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two command-line modes of the movie engine:
//
//   zodidavudozi --inspect-swf FILE
//       prints the movie's header, tag counts and labels as JSON; status 1
//       (with "Error") for a damaged movie or a file that is no movie;
//   zodidavudozi --render-swf FILE --frame N --out IMAGE.png [--width W --height H]
//       paints frame N (0-based) as shown from the start, frame actions not
//       run, at the movie's size or stretched to W x H; a frame outside the
//       movie is a usage error;
//   zodidavudozi --run-swf FILE --frames N [--out IMAGE.png] [--width W --height H] [--quality Q]
//                [--input EVENTS.json] [--clock YYYY-MM-DDTHH:MM:SS]
//       plays N frames from the start with the movie's scripts, one line on
//       stdout per trace, and paints the stage after the last frame; the
//       events of --input (mouse, keys, text) come after each frame up to
//       the next Wait, and --clock fixes the wall clock at a local time.
//
// Usage errors give status 2 with a Spanish message on stderr. args are the
// program's arguments after its name; the mode switch may be among them.
#include <QStringList>

namespace zodi {

int RunInspectSwfCommand(const QStringList& args);
int RunRenderSwfCommand(const QStringList& args);
int RunRunSwfCommand(const QStringList& args);

}  // namespace zodi

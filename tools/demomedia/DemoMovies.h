// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The demo course's two Flash movies, written by our own SWF writer:
//  - the animation of the Flash scene (320 x 240, 12 frames a second, 36
//    frames): the editor window as 12 frames of Screen Video (its title
//    highlighted a little more each frame) with a vector pointer moving to
//    the "Guardar" button, a blinking sprite on the button, the label
//    "guardar" where the button goes down, vector-only closing frames (the
//    tick with a drop shadow) with a stop action on the last, and a stream
//    sound (ADPCM) throughout;
//  - the drag movie of the drag scene (400 x 200, 25 frames): a screen
//    recording in Screen Video of a gesture in which the pointer drags a
//    document icon from (30, 25) to a folder at (370, 175), the centres of
//    the scene's start and end areas relative to its video box.
#include <QByteArray>
#include <QImage>

namespace demo {

QByteArray SceneMovie(const QImage& editorWindow);
QByteArray DragMovie();

}  // namespace demo

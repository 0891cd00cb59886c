// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which Qt Multimedia backend plays videos and sounds. Debian's Qt 6.4 ships
// an FFmpeg backend and a GStreamer one; only the FFmpeg one decodes what
// course CDs carry (WMV/ASF, AVI with old codecs, MPEG-1/2, WMA, ADPCM), so
// the program asks for it by name. Qt ends the program when it cannot load
// the backend it was asked for, so nothing may create a Qt media player
// before MediaBackendProblem() has said that the backend is there.
#include <QString>

namespace zodi {

// Names the FFmpeg backend in QT_MEDIA_BACKEND unless the user set the
// variable, and keeps the conversion of video frames to pictures on the CPU
// (Qt::AA_ForceRasterWidgets): otherwise Qt 6.4 converts each frame through
// an OpenGL context, which under Xvfb or software OpenGL takes a second for
// the first frame and tens of milliseconds for each further one, on the
// user-interface thread. The program has no OpenGL widgets. Call it in main()
// before the QApplication is created.
void SelectMediaBackend();

// Empty when the chosen backend's plugin loads; otherwise a Spanish message
// for the learner. Looks once (needs the QApplication) and remembers.
QString MediaBackendProblem();

// The same for a named backend, looked at now.
QString MediaBackendProblemFor(const QString& backend);

// The plugin file name of a backend: "ffmpeg" -> "libffmpegmediaplugin".
QString MediaBackendPluginName(const QString& backend);

}  // namespace zodi

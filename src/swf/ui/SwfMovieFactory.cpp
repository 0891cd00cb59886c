// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/ui/SwfMovieFactory.h"

#include "swf/ui/SwfMovieWidget.h"

namespace zodi {

IMovie* SwfMovieFactory::CreateMovie(QWidget* host) { return new SwfMovieWidget(host); }

void InstallSwfMovies() {
  static SwfMovieFactory factory;
  SetMovieFactory(&factory);
}

}  // namespace zodi

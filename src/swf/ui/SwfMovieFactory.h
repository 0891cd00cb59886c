// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The movie engine as the program's movie factory: InstallSwfMovies makes
// every movie control created through MovieFactory() one of ours.
#include "platform/Movie.h"

namespace zodi {

class SwfMovieFactory : public IMovieFactory {
 public:
  IMovie* CreateMovie(QWidget* host) override;
};

// Installs the engine (once; the factory lives to the end of the program).
void InstallSwfMovies();

}  // namespace zodi

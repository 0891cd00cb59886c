// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Movie.h"

#include <QWidget>

namespace zodi {
namespace {

// A movie that never loads: an empty area.
class EmptyMovie : public QWidget, public IMovie {
 public:
  explicit EmptyMovie(QWidget* host) : QWidget(host) { setGeometry(host->rect()); }
  bool Load(const QString&) override { return false; }
  QString LoadError() const override { return {}; }
  void Play() override {}
  void Stop() override {}
  bool Playing() const override { return false; }
  void GotoFrame(int) override {}
  int CurrentFrame() const override { return 0; }
  int FrameCount() const override { return 0; }
  QSize MovieSize() const override { return {}; }
  void SetExactFit(bool) override {}
  QWidget* Widget() override { return this; }
};

class EmptyFactory : public IMovieFactory {
 public:
  IMovie* CreateMovie(QWidget* host) override { return new EmptyMovie(host); }
};

IMovieFactory* g_factory = nullptr;

}  // namespace

IMovieFactory& MovieFactory() {
  static EmptyFactory empty;
  return g_factory ? *g_factory : empty;
}

void SetMovieFactory(IMovieFactory* factory) { g_factory = factory; }

}  // namespace zodi

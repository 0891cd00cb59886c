// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pointer handlers of the mini-HTML engine. An engine has three
// handler slots; the label installs a TNormalHandler (hover, hand pointer,
// links) in the first and a TFormElementHandler (input elements,
// user-defined items, check boxes) in the second.
#include <memory>

#include "minihtml/MiniHtml.h"

namespace zodi::html {

// A handler bound to one engine; its three steps do nothing here.
class THandler {
 public:
  explicit THandler(TQzMiniHtml2& engine) : engine_(engine) {}
  virtual ~THandler() = default;
  THandler(const THandler&) = delete;
  THandler& operator=(const THandler&) = delete;

  virtual void Move(Qt::KeyboardModifiers shift, int x, int y) {}
  virtual void Down(MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {}
  virtual void Up(MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {}
  // A new handler of the same class bound to another engine (child engines
  // of table cells get such copies of their parent's handlers).
  virtual std::unique_ptr<THandler> CloneFor(TQzMiniHtml2& engine) const {
    return std::make_unique<THandler>(engine);
  }
  TQzMiniHtml2& Engine() const { return engine_; }

 protected:
  TQzMiniHtml2& engine_;
};

// Hover flags and colours, the hand pointer and link clicks.
class TNormalHandler : public THandler {
 public:
  using THandler::THandler;
  void Move(Qt::KeyboardModifiers shift, int x, int y) override;
  void Down(MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
  std::unique_ptr<THandler> CloneFor(TQzMiniHtml2& engine) const override {
    return std::make_unique<TNormalHandler>(engine);
  }
};

// Clicks on input elements and user-defined items; check boxes toggle.
class TFormElementHandler : public THandler {
 public:
  using THandler::THandler;
  void Down(MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
  std::unique_ptr<THandler> CloneFor(TQzMiniHtml2& engine) const override {
    return std::make_unique<TFormElementHandler>(engine);
  }
};

}  // namespace zodi::html

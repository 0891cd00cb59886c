// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dragging a clip by script (startDrag/stopDrag, the StartDrag and EndDrag
// actions): one clip at a time follows the pointer, keeping the offset it
// had from it unless locked to its centre, within a rectangle of its
// parent's space when given; its _droptarget names the innermost clip that
// shows something under its registration point (kept up to date while it
// moves, and left so when it is dropped).
#include "swf/file/SwfTypes.h"

namespace zodi::swf {

class ClipObject;
class PlayingMovie;

class ClipDrag {
 public:
  // `rect` (left, top, right, bottom in pixels of the parent's space) or nullptr.
  void Start(PlayingMovie& player, ClipObject* clip, bool lockCenter, const double* rect);
  void Stop(PlayingMovie& player);
  // Moves the dragged clip to where the pointer says (pointer moves, frames).
  void Follow(PlayingMovie& player);
  // Follow, and the drop target under the pointer.
  void PointerMoved(PlayingMovie& player);
  ClipObject* Dragged() const { return clip_; }

 private:
  void FindTarget(PlayingMovie& player, ClipObject* clip);

  ClipObject* clip_ = nullptr;
  double dx_ = 0, dy_ = 0;  // twips from the pointer to the clip's origin
  bool constrained_ = false;
  Rect limits_;  // twips of the parent's space
};

}  // namespace zodi::swf

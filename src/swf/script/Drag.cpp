// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/script/Drag.h"

#include <algorithm>
#include <cmath>

#include "swf/script/MovieClip.h"
#include "swf/script/PlayingMovie.h"
#include "swf/stage/ShapeHitTest.h"

namespace zodi::swf {

namespace {

// The pointer in the space of the clip's parent (twips).
bool PointerInParent(PlayingMovie& p, TimelineState& s, double& x, double& y) {
  if (!s.parent) return false;
  const Matrix inv = p.StageMatrix(*s.parent).Inverted();
  const double mx = p.Script().input.mouseX * kTwipsPerPixel, my = p.Script().input.mouseY * kTwipsPerPixel;
  x = inv.a * mx + inv.c * my + inv.tx;
  y = inv.b * mx + inv.d * my + inv.ty;
  return std::isfinite(x) && std::isfinite(y);
}

std::int32_t ToTwips(double px) { return static_cast<std::int32_t>(std::clamp(px * kTwipsPerPixel, -2e9, 2e9)); }

}  // namespace

void ClipDrag::Start(PlayingMovie& player, ClipObject* clip, bool lockCenter, const double* rect) {
  TimelineState* s = clip ? clip->State() : nullptr;
  DisplayObject* o = s ? player.ObjectOf(*s) : nullptr;
  double x, y;
  if (!o || !PointerInParent(player, *s, x, y)) return;  // the root and clips off stage stay
  clip_ = clip;
  dx_ = lockCenter ? 0 : o->matrix.tx - x;
  dy_ = lockCenter ? 0 : o->matrix.ty - y;
  constrained_ = rect && std::all_of(rect, rect + 4, [](double d) { return std::isfinite(d); });
  if (constrained_)
    limits_ = {ToTwips(std::min(rect[0], rect[2])), ToTwips(std::max(rect[0], rect[2])),
               ToTwips(std::min(rect[1], rect[3])), ToTwips(std::max(rect[1], rect[3]))};
  Follow(player);
}

void ClipDrag::Follow(PlayingMovie& player) {
  TimelineState* s = clip_ ? clip_->State() : nullptr;
  DisplayObject* o = s ? player.ObjectOf(*s) : nullptr;
  if (!o) {
    clip_ = nullptr;
    return;
  }
  double x, y;
  if (!PointerInParent(player, *s, x, y)) return;
  x += dx_;
  y += dy_;
  if (constrained_) {
    x = std::clamp(x, double(limits_.xmin), double(limits_.xmax));
    y = std::clamp(y, double(limits_.ymin), double(limits_.ymax));
  }
  o->matrix.tx = std::round(x);
  o->matrix.ty = std::round(y);
  o->scripted = true;
}

void ClipDrag::PointerMoved(PlayingMovie& player) {
  Follow(player);
  if (clip_) FindTarget(player, clip_);
}

void ClipDrag::FindTarget(PlayingMovie& player, ClipObject* clip) {
  TimelineState* s = clip->State();
  if (!s) return;
  // The clip is over what lies under its registration point.
  const Matrix m = player.StageMatrix(*s);
  const TimelineState* under = TopmostClipAt(player.GetMovie(), player.State(), player.StageMatrix(player.State()), m.tx, m.ty, s);
  clip->SetDropTarget(under && under->parent && under->script ? ExistingScript(*under)->TargetPath(true) : "");
}

void ClipDrag::Stop(PlayingMovie& player) {
  ClipObject* clip = clip_;
  clip_ = nullptr;
  if (clip) FindTarget(player, clip);
}

}  // namespace zodi::swf

#include "swf/MoviePlayer.h"

#include <algorithm>

namespace zodi::swf {

namespace {

void CollectStates(const TimelineState& s, std::vector<const TimelineState*>& out) {
  out.push_back(&s);
  for (const auto& o : s.objects)
    if (o.sprite) CollectStates(*o.sprite, out);
}

}  // namespace

MoviePlayer::MoviePlayer(std::shared_ptr<const Movie> movie) : movie_(std::move(movie)) {
  Seek(0);
  root_.playing = false;
}

int MoviePlayer::SnapshotStep() const { return std::max(8, (FrameCount() + 255) / 256); }

void MoviePlayer::Recount(TimelineState& s) {
  std::size_t total = s.objects.size();
  for (const auto& o : s.objects)
    if (o.sprite) total += o.sprite->total;
  s.total = total;
}

void MoviePlayer::StartSprite(DisplayObject& o, int nesting, std::vector<Pending>* pending) {
  o.sprite = std::make_unique<TimelineState>();
  if (nesting + 1 >= kMaxSpriteNesting) return;  // too deep: shown empty
  const auto it = movie_->sprites.find(o.character);
  if (it == movie_->sprites.end()) return;
  ApplyFrame(*o.sprite, it->second, 0, nesting + 1, pending);
}

void MoviePlayer::Place(TimelineState& s, const PlaceOp& op, int nesting, std::vector<Pending>* pending) {
  auto forget = [pending](const DisplayObject& gone) {
    if (!pending || !gone.sprite) return;
    std::vector<const TimelineState*> states;
    CollectStates(*gone.sprite, states);
    for (auto& p : *pending)
      if (std::find(states.begin(), states.end(), p.state) != states.end()) p.state = nullptr;
  };
  auto at = std::lower_bound(s.objects.begin(), s.objects.end(), op.depth,
                             [](const DisplayObject& o, std::uint16_t d) { return o.depth < d; });
  const bool exists = at != s.objects.end() && at->depth == op.depth;
  if (op.remove) {
    if (exists) {
      forget(*at);
      s.objects.erase(at);
    }
    return;
  }
  DisplayObject* o = exists ? &*at : nullptr;
  const bool newCharacter = op.character && (!o || !op.move || o->character != *op.character);
  if (newCharacter) {
    const auto kind = movie_->characters.find(*op.character);
    if (kind == movie_->characters.end()) return;  // nothing of that id was defined
    if (!o) {
      if (budget_ == 0) return;
      --budget_;
      o = &*s.objects.insert(at, DisplayObject{});
      o->depth = op.depth;
    } else {
      forget(*o);
      if (!op.move) *o = DisplayObject{};
      o->depth = op.depth;
      o->sprite.reset();
    }
    o->character = *op.character;
    o->kind = kind->second;
  } else if (!o || !op.move) {
    return;  // a change to an empty depth, or a placement without a character
  }
  if (op.matrix) o->matrix = *op.matrix;
  if (op.color) o->color = *op.color;
  if (op.ratio) o->ratio = *op.ratio;
  if (op.name) o->name = *op.name;
  if (op.clipDepth) o->clipDepth = *op.clipDepth;
  if (op.filters) o->filters = *op.filters;
  if (op.blend) o->blend = *op.blend;
  if (op.cacheAsBitmap) o->cacheAsBitmap = *op.cacheAsBitmap;
  if (newCharacter && o->kind == CharacterKind::Sprite) StartSprite(*o, nesting, pending);
}

void MoviePlayer::ApplyFrame(TimelineState& s, const Timeline& t, int frame, int nesting,
                             std::vector<Pending>* pending) {
  s.frame = frame;
  if (const Frame* f = t.At(frame)) {
    for (const auto& op : f->ops) Place(s, op, nesting, pending);
    if (pending) pending->push_back({&s, &t, f, nesting});
  }
  Recount(s);
}

void MoviePlayer::StepChildren(TimelineState& s, int nesting, std::vector<Pending>* pending) {
  if (nesting + 1 >= kMaxSpriteNesting) return;
  for (auto& o : s.objects) {
    if (!o.sprite || !o.sprite->playing) continue;
    const auto it = movie_->sprites.find(o.character);
    if (it != movie_->sprites.end()) Advance(*o.sprite, it->second, nesting + 1, pending);
  }
  Recount(s);
}

void MoviePlayer::Advance(TimelineState& s, const Timeline& t, int nesting, std::vector<Pending>* pending) {
  const int length = t.Length();
  if (s.frame + 1 < length) {
    StepChildren(s, nesting, pending);
    ApplyFrame(s, t, s.frame + 1, nesting, pending);
  } else if (length <= 1) {
    StepChildren(s, nesting, pending);  // a single frame is not entered again
  } else {
    s.objects.clear();  // after the last frame: the first again, built anew
    ApplyFrame(s, t, 0, nesting, pending);
  }
}

void MoviePlayer::Rebuild(TimelineState& s, const Timeline& t, int frame, int nesting,
                          std::vector<Pending>* pending) {
  if (frame < s.frame || s.frame < 0) {
    s.objects.clear();
    ApplyFrame(s, t, 0, nesting, frame == 0 ? pending : nullptr);
  }
  while (s.frame < frame) {
    const bool last = s.frame + 1 == frame;
    StepChildren(s, nesting, nullptr);
    ApplyFrame(s, t, s.frame + 1, nesting, last ? pending : nullptr);
  }
}

void MoviePlayer::Seek(int frame) {
  budget_ = kMaxObjects - std::min(root_.total, kMaxObjects);
  const int length = FrameCount();
  const bool playing = root_.playing;
  if (length <= 0) {
    root_ = TimelineState{};
    root_.playing = playing;
    return;
  }
  frame = std::clamp(frame, 0, length - 1);
  const int step = SnapshotStep();
  std::size_t k = static_cast<std::size_t>(frame / step);
  if (snapshots_.size() <= k) snapshots_.resize(k + 1);
  while (k > 0 && !snapshots_[k]) --k;
  const int from = static_cast<int>(k) * step;
  if (!(clean_ && root_.frame >= from && root_.frame <= frame)) {
    if (snapshots_[k]) {
      root_ = *snapshots_[k];
    } else {
      root_ = TimelineState{};
      budget_ = kMaxObjects;
      ApplyFrame(root_, movie_->root, 0, 0, nullptr);
    }
  }
  auto keep = [this, step]() {
    const std::size_t at = static_cast<std::size_t>(root_.frame / step);
    if (root_.frame % step != 0 || at >= snapshots_.size() || snapshots_[at]) return;
    if (snapshotObjects_ + root_.total > kMaxSnapshotObjects) return;
    snapshots_[at] = std::make_unique<TimelineState>(root_);
    snapshotObjects_ += root_.total;
  };
  keep();
  while (root_.frame < frame) {
    budget_ = kMaxObjects - std::min(root_.total, kMaxObjects);
    Advance(root_, movie_->root, 0, nullptr);
    keep();
  }
  root_.playing = playing;
  clean_ = true;
}

TickResult MoviePlayer::Tick() {
  TickResult result;
  budget_ = kMaxObjects - std::min(root_.total, kMaxObjects);
  std::vector<Pending> pending;
  const bool rootMoves = root_.playing && FrameCount() > 1;
  if (rootMoves) {
    const bool wraps = root_.frame + 1 >= FrameCount();
    Advance(root_, movie_->root, 0, &pending);
    if (wraps) clean_ = true;
    result.rootEntered = true;
  } else {
    StepChildren(root_, 0, &pending);
    if (root_.total != root_.objects.size()) clean_ = false;  // sprites moved on their own
  }
  int jumps = kMaxJumpsPerTick;
  for (const auto& p : pending) {
    if (!p.state) continue;
    if (!p.frame->actions.empty()) clean_ = false;
    RunActions(*p.state, *p.timeline, *p.frame, p.nesting, p.state == &root_, jumps, result);
  }
  return result;
}

void MoviePlayer::Jump(TimelineState& s, const Timeline& t, int frame, int nesting, bool root) {
  const int length = t.Length();
  if (length <= 0) return;
  frame = std::clamp(frame, 0, length - 1);
  if (root) {
    Seek(frame);
    clean_ = false;
    return;
  }
  const bool playing = s.playing;
  Rebuild(s, t, frame, nesting, nullptr);
  s.playing = playing;
}

void MoviePlayer::RunActions(TimelineState& s, const Timeline& t, const Frame& f, int nesting, bool root,
                             int& jumps, TickResult& result) {
  result.sounds.insert(result.sounds.end(), f.sounds.begin(), f.sounds.end());
  for (const auto& a : f.actions) {
    int target = -1;
    switch (a.kind) {
      case FrameAction::Kind::Stop: s.playing = false; continue;
      case FrameAction::Kind::Play: s.playing = true; continue;
      case FrameAction::Kind::GotoFrame: target = a.frame; break;
      case FrameAction::Kind::GotoLabel: target = t.FindLabel(a.label); break;
      case FrameAction::Kind::NextFrame:
        s.playing = false;
        target = s.frame + 1 < t.Length() ? s.frame + 1 : -1;
        break;
      case FrameAction::Kind::PreviousFrame:
        s.playing = false;
        target = s.frame > 0 ? s.frame - 1 : -1;
        break;
    }
    if (target < 0 || jumps <= 0) continue;
    --jumps;
    Jump(s, t, target, nesting, root);
    if (root) result.rootEntered = true;
    // The frame jumped to runs its own actions.
    if (const Frame* landed = t.At(s.frame)) RunActions(s, t, *landed, nesting, root, jumps, result);
  }
}

}  // namespace zodi::swf

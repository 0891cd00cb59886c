// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/player/MoviePlayer.h"

#include <algorithm>
#include <optional>
#include <chrono>
#include <climits>
#include <cmath>

#include "swf/avm1/classes/StandardClasses.h"
#include "swf/file/ActionCodes.h"
#include "swf/script/Button.h"
#include "swf/script/MovieClip.h"
#include "swf/script/PlayerGlobals.h"
#include "swf/script/Sound.h"
#include "swf/script/Stage.h"
#include "swf/script/System.h"
#include "swf/script/TextField.h"
#include "swf/stage/ShapeHitTest.h"

namespace zodi::swf {

// The interpreter's way back into the player: its callbacks are answered from the player's fields
// or passed on to the player's members. It holds a plain reference, so the player has to outlive
// it, and it must exist before the Vm, which takes a reference to it.
class MoviePlayer::Host final : public avm1::Host {
 public:
  explicit Host(MoviePlayer& p) : p_(p) {}
  void Trace(const std::string& line) override {
    if (p_.onTrace_) p_.onTrace_(line);
  }
  // Script time is the sum of frame durations added by Tick, not real time, so it stands still
  // between ticks.
  double Timer() override { return p_.elapsedMs_; }
  avm1::Object* Level(int n) override { return n == 0 ? p_.rootObject_ : nullptr; }
  void Problem(const std::string& message) override {
    if (p_.onProblem_) p_.onProblem_(message);
  }
  double WallClock() override {
    // With a start time set, the date advances in step with the ticks and repeats from run to run.
    // At zero or below, the system clock answers in milliseconds.
    if (p_.wallClock_ > 0) return p_.wallClock_ + p_.elapsedMs_;
    return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
  }
  void CloneSprite(avm1::Object* source, const std::string& name, int depth) override {
    // Clamped before the base is added: a script depth of 5 is stored as kScriptDepthBase + 5, and
    // -20000 as kScriptDepthBase - 16384.
    const std::int32_t stored = kScriptDepthBase + std::clamp(depth, -16384, 1 << 30);
    // Text fields are tried first because they are copied by TextFields, not by DuplicateClip. A
    // source that is neither a field nor a clip is ignored.
    if (auto* f = dynamic_cast<TextFieldObject*>(source)) return p_.Fields().Duplicate(f, name, stored);
    auto* c = dynamic_cast<ClipObject*>(source);
    if (!c || !c->State()) return;
    ClipObject* made = p_.DuplicateClip(*c->State(), name, stored);
    // CreateClip queues no construct entry for a clip made by script, so construction happens
    // here, at once. The state is checked again since the clip may have lost it.
    if (made && made->State()) p_.Construct(*made->State(), nullptr);
  }
  void RemoveSprite(avm1::Object* clip) override { RemoveByScript(clip); }
  void StopSounds() override {
    // These records also keep their owners alive in MaybeCollect, so clearing them releases the
    // owners as well.
    p_.scriptSounds_.clear();
    SoundCommand c;
    c.kind = SoundCommand::Kind::StopAll;
    p_.QueueSound(std::move(c));
  }
  void StartDrag(avm1::Object* clip, bool lockCenter, const double* rect) override {
    p_.drag_.Start(p_, dynamic_cast<ClipObject*>(clip), lockCenter, rect);
  }
  void StopDrag() override { p_.drag_.Stop(p_); }
  void SetQuality(const std::string& q) override { p_.quality_ = q; }
  std::string Quality() override { return p_.quality_; }

 private:
  MoviePlayer& p_;
};

namespace {

// An empty rectangle is an inverted one, with xmin above xmax. A rectangle of zero width (xmin ==
// xmax) does not count as empty.
Rect EmptyRect() { return {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN}; }
bool IsEmpty(const Rect& r) { return r.xmin > r.xmax; }

// Maps the four corners and takes the upright box around them, since a turned rectangle is no
// longer upright. With a=0, b=1, c=-1, d=0, the box x 0..100, y 0..20 becomes x -20..0, y 0..100.
Rect Transform(const Rect& r, const Matrix& m) {
  // An empty rectangle must pass through untouched: taking the minimum and maximum of its inverted
  // corners would turn it into one that covers nearly the whole coordinate range.
  if (IsEmpty(r)) return r;
  double xs[4] = {double(r.xmin), double(r.xmax), double(r.xmin), double(r.xmax)};
  double ys[4] = {double(r.ymin), double(r.ymin), double(r.ymax), double(r.ymax)};
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  for (int i = 0; i < 4; ++i) {
    const double x = m.a * xs[i] + m.c * ys[i] + m.tx;
    const double y = m.b * xs[i] + m.d * ys[i] + m.ty;
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  // The limits lie inside the 32-bit range (about ±2.147e9), so the cast cannot overflow however
  // large the scale.
  auto clampInt = [](double v) { return static_cast<std::int32_t>(std::round(std::clamp(v, -2e9, 2e9))); };
  return {clampInt(x0), clampInt(x1), clampInt(y0), clampInt(y1)};
}

void Unite(Rect& into, const Rect& r) {
  if (IsEmpty(r)) return;
  if (IsEmpty(into)) {
    into = r;
    return;
  }
  into.xmin = std::min(into.xmin, r.xmin);
  into.xmax = std::max(into.xmax, r.xmax);
  into.ymin = std::min(into.ymin, r.ymin);
  into.ymax = std::max(into.ymax, r.ymax);
}

}  // namespace

// The order matters: the Vm needs the host, the class installers need the Vm, and Seek needs them
// all because placing a sprite creates its script object. The first frame is only built here; its
// scripts wait for Start.
MoviePlayer::MoviePlayer(std::shared_ptr<const Movie> movie) : movie_(std::move(movie)) {
  host_ = std::make_unique<Host>(*this);
  vm_ = std::make_unique<avm1::Vm>(movie_->header.version, *host_);
  avm1::InstallStandardClasses(*vm_);
  InstallPlayerGlobals(*vm_);
  vm_->SetScriptLimits(movie_->limits.maxRecursionDepth, movie_->limits.timeoutSeconds);
  InstallClipMethods(*vm_);
  InstallButtonClass(*vm_);
  InstallSoundClass(*vm_, *this);
  // Created before the text field methods are installed, as these are handed a reference to it.
  fields_ = std::make_unique<TextFields>(*this);
  InstallTextFieldMethods(*vm_, *fields_);
  rootObject_ = vm_->Adopt(new ClipObject(vm_->clipProto, *this, &root_));
  vm_->input.stageWidth = movie_->WidthPixels();
  vm_->input.stageHeight = movie_->HeightPixels();
  root_.script = rootObject_;
  // The root has no parent whose list could hold its display object, so it owns one itself.
  // ObjectOf and StageMatrix read it from here.
  root_.self = std::make_unique<DisplayObject>();
  root_.self->kind = CharacterKind::Sprite;
  Seek(0);
  // Seek restores the playing flag it found, so the root is stopped explicitly afterwards. Tick
  // leaves the root on its frame until the flag is set.
  root_.playing = false;
}

void MoviePlayer::SetWindowSize(int width, int height) { SetStageWindow(*vm_, width, height); }

// The qualifier is needed: without it the name would find this member and not the free function.
void MoviePlayer::SetScreenSize(int width, int height) { swf::SetScreenSize(*vm_, width, height); }

void MoviePlayer::SetTextMeasure(std::shared_ptr<TextMeasure> measure) { fields_->SetMeasure(std::move(measure)); }

MoviePlayer::~MoviePlayer() {
  // The clips leave the stage before the interpreter's heap goes.
  root_.objects.clear();
  // The fields were built on this player and its interpreter, so they go while both are still
  // whole.
  fields_.reset();
  root_.script = nullptr;
}

// Spaces the snapshots at least 8 frames apart and so that 256 slots are enough. 3000 frames give
// (3000 + 255) / 256 = 12, hence 250 slots; 100 frames give 1, raised to 8.
int MoviePlayer::SnapshotStep() const { return std::max(8, (FrameCount() + 255) / 256); }

// Adds the children's stored totals without descending into them, so the children must be counted
// first. Three objects, one of them a sprite with a total of 5, give 8. The root's total is what
// the object budget is measured against.
void MoviePlayer::Recount(TimelineState& s) {
  std::size_t total = s.objects.size();
  for (const auto& o : s.objects)
    if (o.sprite) total += o.sprite->total;
  s.total = total;
}

// Counts the parents above a timeline, 0 for the root. The bound ends the walk on an overlong
// chain.
int MoviePlayer::Nesting(const TimelineState& s) const {
  int n = 0;
  for (const TimelineState* p = s.parent; p && n < kMaxSpriteNesting + 64; p = p->parent) ++n;
  return n;
}

// A state does not know its character: it is found through the parent's object at the same depth.
// This is why a state's depth and its display object's depth have to change together. Null for
// clips without a character and for buttons' containers, which have no timeline.
const Timeline* MoviePlayer::TimelineOf(const TimelineState& s) const {
  if (&s == &root_) return &movie_->root;
  const TimelineState* parent = s.parent;
  if (!parent) return nullptr;
  const DisplayObject* o = parent->Find(s.depth);
  if (!o || o->character == 0) return nullptr;
  const auto it = movie_->sprites.find(o->character);
  return it == movie_->sprites.end() ? nullptr : &it->second;
}

DisplayObject* MoviePlayer::ObjectOf(const TimelineState& s) {
  return s.parent ? s.parent->Find(s.depth) : s.self.get();
}

// Script objects are made on first use and belong to the interpreter. Each is created with its
// state's address; callers later compare State() with that address to learn whether the clip is
// still the one they knew.
ClipObject* MoviePlayer::ScriptOf(TimelineState& s) {
  if (!s.script) {
    s.script = vm_->Adopt(new ClipObject(vm_->clipProto, *this, &s));
  }
  return ExistingScript(s);
}

// Gives a placed sprite its state and builds its first frame. With collect set, its load event is
// queued, and with timeline also its construction; a caller that passes timeline as false
// constructs the clip itself.
void MoviePlayer::StartSprite(TimelineState& parent, DisplayObject& o, int nesting, bool collect, bool timeline) {
  o.sprite = std::make_unique<TimelineState>();
  TimelineState& s = *o.sprite;
  s.parent = &parent;
  s.depth = o.depth;
  // The rising number records the order of creation, which ClipsInOrder uses to step the newest
  // first.
  s.born = ++births_;
  ClipObject* clip = ScriptOf(s);
  if (collect) loaded_.push_back(clip);
  // Queued before ApplyFrame adds the sprite's own content, so a parent's construction stands
  // ahead of its children's.
  if (collect && timeline) pending_.push_back({clip, &s, nullptr, nullptr, true});
  if (nesting + 1 >= kMaxSpriteNesting) return;  // too deep: shown empty
  const auto it = movie_->sprites.find(o.character);
  if (it == movie_->sprites.end()) return;
  ApplyFrame(s, it->second, 0, nesting + 1, collect);
}

// Applies one placement or removal to a list kept sorted by depth. On an occupied depth a plain
// placement is ignored, a move with another character replaces, and a move without one changes
// properties. With collect false it works silently, as Seek and Rewind need: no warnings, no
// unload events, nothing queued.
void MoviePlayer::Place(TimelineState& s, const PlaceOp& op, int nesting, bool collect) {
  const std::int32_t depth = op.depth;
  auto at = std::lower_bound(s.objects.begin(), s.objects.end(), depth,
                             [](const DisplayObject& o, std::int32_t d) { return o.depth < d; });
  const bool exists = at != s.objects.end() && at->depth == depth;
  if (op.remove) {
    // KeepLeaving erases the entry itself when it returns true, so the iterator is dead then and
    // must not be used again. When it returns false the entry is still in place.
    if (exists && !(collect && KeepLeaving(s, at))) {
      if (collect) Unloading(*at);
      s.objects.erase(at);
    }
    return;
  }
  if (exists && !op.move && op.character) {
    // Flash Player keeps what is there; its debug player says so.
    if (collect && onTrace_) onTrace_("Warning: Failed to place object at depth " + std::to_string(depth) + ".");
    return;
  }
  DisplayObject* o = exists ? &*at : nullptr;
  // A move naming the character already there is no replacement. With character 7 at the depth, a
  // move with 7 keeps the running sprite and changes its properties, while a move with 9 starts
  // another.
  const bool newCharacter = op.character && (!o || !op.move || o->character != *op.character);
  if (newCharacter) {
    const auto kind = movie_->characters.find(*op.character);
    if (kind == movie_->characters.end()) return;  // nothing of that id was defined
    if (!o) {
      // The budget caps how many objects can be added. Callers reset it from the root's total
      // before they step; once it is used up, further placements are dropped.
      if (budget_ == 0) return;
      --budget_;
      o = &*s.objects.insert(at, DisplayObject{});
      o->depth = depth;
    } else {
      // Must come before the sprite is reset below, as it reads the handlers of the clip and its
      // children. The matrix, colour and name stay for the new character unless the operation
      // brings its own.
      if (collect) Unloading(*o);
      if (!op.move) *o = DisplayObject{};
      o->depth = depth;
      o->sprite.reset();
      o->field.reset();  // another character: another field
      o->serial = 0;
      o->scripted = false;
    }
    o->character = *op.character;
    o->kind = kind->second;
    // Together with depth and character this identifies a placement; Rewind compares it to decide
    // whether an object survives.
    o->placedAt = s.frame;
  } else if (!o || !op.move) {
    return;  // a change to an empty depth, or a placement without a character
  }
  // Once a script has taken over an object, the timeline no longer moves or tints it. The other
  // properties below still follow the timeline.
  if (!o->scripted || newCharacter) {
    if (op.matrix) o->matrix = *op.matrix;
    if (op.color) o->color = *op.color;
  }
  if (op.ratio) o->ratio = *op.ratio;
  if (op.name) o->name = *op.name;
  // Objects that scripts can address need a name, so unnamed ones get a numbered one. The counter
  // also advances when Rewind rebuilds frames, so the numbers can have gaps.
  if (newCharacter && o->name.empty() &&
      (o->kind == CharacterKind::Sprite || o->kind == CharacterKind::Button || o->kind == CharacterKind::EditText))
    o->name = "instance" + std::to_string(++instances_);
  if (op.clipDepth) o->clipDepth = *op.clipDepth;
  if (op.filters) o->filters = *op.filters;
  if (op.blend) o->blend = *op.blend;
  if (op.visible) o->visible = *op.visible;
  if (op.cacheAsBitmap) o->cacheAsBitmap = *op.cacheAsBitmap;
  if (op.opaqueBackground) o->opaqueBackground = *op.opaqueBackground;
  // Started last, when the display object has its name and properties. The clip actions can follow
  // the start because events are queued there and run later by RunPending.
  if (newCharacter && o->kind == CharacterKind::Sprite) {
    StartSprite(s, *o, nesting, collect);
    if (o->sprite) o->sprite->clipActions = op.clipActions;
  }
  if (newCharacter && o->kind == CharacterKind::Button) ShowButtonParts(s, *o, nesting, collect);
}

// Keeps a button's parts in a container state that has no timeline of its own. It can be called
// again after buttonState changes and then alters just the difference, so parts common to both
// states keep running.
void MoviePlayer::ShowButtonParts(TimelineState& parent, DisplayObject& o, int nesting, bool collect) {
  const auto def = movie_->buttons.find(o.character);
  if (def == movie_->buttons.end()) return;
  if (!o.sprite) {
    o.sprite = std::make_unique<TimelineState>();
    o.sprite->parent = &parent;
    o.sprite->depth = o.depth;
    o.sprite->frame = 0;
    o.sprite->playing = false;
  }
  TimelineState& s = *o.sprite;
  if (nesting + 1 >= kMaxSpriteNesting) return;  // too deep: shown empty
  const auto& records = def->second.records;
  // The states are a bit mask: a record with states 3 shows for buttonState 1 (3 & 1 = 1) and for
  // 2, but not for 4 (3 & 4 = 0).
  auto shown = [&](const DisplayObject& part) {
    return std::any_of(records.begin(), records.end(), [&](const ButtonRecord& r) {
      return (r.states & o.buttonState) && r.depth == part.depth && r.character == part.character;
    });
  };
  // The parts of the state left go (those in both states stay as they are).
  for (auto it = s.objects.begin(); it != s.objects.end();) {
    if (shown(*it)) {
      ++it;
      continue;
    }
    if (collect) Unloading(*it);
    it = s.objects.erase(it);
  }
  for (const auto& r : records) {
    // An occupied depth holds a part that stayed, or one from an earlier record of the same state;
    // the first record wins.
    if (!(r.states & o.buttonState) || s.Find(r.depth)) continue;
    PlaceOp op;
    op.depth = r.depth;
    op.character = r.character;
    op.matrix = r.matrix;
    op.color = r.color;
    Place(s, op, nesting + 1, collect);
  }
  Recount(s);
}

// Enters one frame: places its objects and queues its scripts for RunPending. With own false, as
// for frames a goto passes over, the objects are placed but the frame's own actions and sounds are
// left out.
void MoviePlayer::ApplyFrame(TimelineState& s, const Timeline& t, int frame, int nesting, bool collect, bool own) {
  s.frame = frame;
  if (const Frame* f = t.At(frame)) {
    const bool queue = collect && own;
    ClipObject* clip = queue ? ScriptOf(s) : nullptr;
    // The frame's init actions and sounds come first.
    if (queue) pending_.push_back({clip, &s, &t, f, false, false, 0, 0, true});
    // Marks where this frame's entries begin, after its init entry, so that the reordering at the
    // end leaves earlier entries alone.
    const std::size_t constructs = pending_.size();
    // Its DoAction blocks are queued in tag order with what the frame
    // places: a clip's first frame runs when the frame reaches its
    // placement (and a removal's unload events likewise).
    std::size_t block = 0;
    // opsBefore tells how many placements precede an action block. With {0, 2} and three
    // placements, block 0 is queued before the first and block 1 before the third. Blocks without
    // an entry there are taken as soon as they are reached.
    auto blocksBefore = [&](std::size_t op) {
      std::size_t end = block;
      while (end < f->actions.size() && (end >= f->opsBefore.size() || f->opsBefore[end] <= op)) ++end;
      if (queue && end > block)
        pending_.push_back({clip, &s, &t, f, false, false, static_cast<std::uint32_t>(block),
                            static_cast<std::uint32_t>(end), false});
      block = end;
    };
    for (std::size_t i = 0; i < f->ops.size(); ++i) {
      blocksBefore(i);
      Place(s, f->ops[i], nesting, collect);
    }
    // Takes the blocks that come after the last placement.
    blocksBefore(f->ops.size());
    // The clips a frame places are constructed (and those they place in
    // turn) before any frame action runs.
    if (collect) ConstructsFirst(constructs);
  }
  Recount(s);
}

// The partition is stable, so parents still precede their children. From [A actions, B construct,
// B actions, C construct] it makes [B construct, C construct, A actions, B actions].
void MoviePlayer::ConstructsFirst(std::size_t from) {
  if (from >= pending_.size()) return;
  std::stable_partition(pending_.begin() + static_cast<std::ptrdiff_t>(from), pending_.end(),
                        [](const Pending& p) { return p.construct; });
}

// Queues what entering the current frame would have queued, for a state whose objects already
// exist. Start uses it for the whole stage; Rewind passes the set of clips made anew so that
// surviving clips do not run again. Clips inside a queued clip are queued without that filter.
void MoviePlayer::QueueShown(TimelineState& s, int nesting, const std::unordered_set<const TimelineState*>* fresh) {
  const Timeline* t = TimelineOf(s);
  const Frame* f = t ? t->At(s.frame) : nullptr;
  ClipObject* clip = ScriptOf(s);
  if (f) pending_.push_back({clip, &s, t, f, false, false, 0, 0, true});
  const std::size_t constructs = pending_.size();
  // A clip placed by the current frame is met twice, through its operation and in the final loop
  // over the objects; this set lets it be queued once.
  std::unordered_set<const TimelineState*> queued;
  auto queueClip = [&](TimelineState& c) {
    if (fresh && !fresh->count(&c)) return;
    ClipObject* made = ScriptOf(c);
    pending_.push_back({made, &c, nullptr, nullptr, true});
    loaded_.push_back(made);
    QueueShown(c, nesting + 1);
  };
  auto queueObject = [&](DisplayObject& o) {
    if (!o.sprite || nesting + 1 >= kMaxSpriteNesting) return;
    if (!queued.insert(o.sprite.get()).second) return;
    if (o.kind == CharacterKind::Sprite) return queueClip(*o.sprite);
    // A button's parts: the clips among them.
    for (auto& part : o.sprite->objects)
      if (part.sprite && part.kind == CharacterKind::Sprite) queueClip(*part.sprite);
  };
  std::size_t block = 0;
  auto blocksBefore = [&](std::size_t op) {
    std::size_t end = block;
    while (f && end < f->actions.size() && (end >= f->opsBefore.size() || f->opsBefore[end] <= op)) ++end;
    if (end > block)
      pending_.push_back({clip, &s, t, f, false, false, static_cast<std::uint32_t>(block),
                          static_cast<std::uint32_t>(end), false});
    block = end;
  };
  if (f)
    for (std::size_t i = 0; i < f->ops.size(); ++i) {
      blocksBefore(i);
      const PlaceOp& op = f->ops[i];
      if (op.remove || !op.character) continue;
      if (DisplayObject* o = s.Find(op.depth)) queueObject(*o);
    }
  // The largest index matches whatever blocks remain, however many placements the frame has.
  blocksBefore(SIZE_MAX);
  // What earlier frames placed.
  for (auto& o : s.objects) queueObject(o);
  ConstructsFirst(constructs);
}

// The recursive way of stepping, reached through Advance when Seek plays forward; Tick walks a
// flat list of clips instead. A stopped sprite is skipped here together with its children. Advance
// changes the child's own list, so the loop over this one stays valid.
void MoviePlayer::StepChildren(TimelineState& s, int nesting, bool collect) {
  if (nesting + 1 >= kMaxSpriteNesting) return;
  for (auto& o : s.objects) {
    if (!o.sprite || !o.sprite->playing) continue;
    const auto it = movie_->sprites.find(o.character);
    if (it != movie_->sprites.end()) Advance(*o.sprite, it->second, nesting + 1, collect);
  }
  Recount(s);
}

void MoviePlayer::Advance(TimelineState& s, const Timeline& t, int nesting, bool collect) {
  // The children (newer than their parent) step before it.
  StepChildren(s, nesting, collect);
  Step(s, t, nesting, collect);
}

// Moves a timeline on by one frame or back to its first. If the header promises 10 frames and the
// file holds 6, the root waits on frame 5. A timeline of one frame does not loop, so its actions
// are not run again.
void MoviePlayer::Step(TimelineState& s, const Timeline& t, int nesting, bool collect) {
  const int real = static_cast<int>(t.frames.size());
  const bool root = &s == &root_;
  const int length = root ? t.Length() : real;
  // The frames the root's header promised beyond the file's own never
  // arrive, nor the rest of a sprite cut short: they wait on their last.
  if (root && s.frame + 1 < length && s.frame + 1 >= real) return;
  if (s.frame + 1 < length) {
    ApplyFrame(s, t, s.frame + 1, nesting, collect);
  } else if (length > 1 && (root || t.complete)) {
    Rewind(s, t, 0, nesting, collect);
  }
}

// Returns a list of its own, so clips can come and go while the caller works through it. Births 1,
// 2, 3 come out as 3, 2, 1.
std::vector<ClipObject*> MoviePlayer::ClipsInOrder() {
  std::vector<ClipObject*> clips;
  CollectClips(root_, clips);
  std::stable_sort(clips.begin(), clips.end(),
                   [](ClipObject* a, ClipObject* b) { return a->State()->born > b->State()->born; });
  return clips;
}

// Counts from the leaves up. Tick needs this because it steps clips one by one, and such a step
// refreshes just the stepped clip's total, not its parents'.
void MoviePlayer::RecountAll(TimelineState& s, int nesting) {
  if (nesting <= kMaxSpriteNesting + 4)
    for (auto& o : s.objects)
      if (o.sprite) RecountAll(*o.sprite, nesting + 1);
  Recount(s);
}

// Also serves the loop back to frame 0. Frames 0 to the target are replayed silently into a
// scratch state, then the two lists, both sorted by depth, are merged. With new depths 1 and 5 and
// old depths 1, 3 and 5, matching objects at 1 and 5 survive and the one at 3 is unloaded.
void MoviePlayer::Rewind(TimelineState& s, const Timeline& t, int frame, int nesting, bool queue) {
  // The timeline's own objects as they stand at `frame`, built afresh;
  // objects that are there in both keep their identity (and script state),
  // objects made by script stay.
  TimelineState fresh;
  // The replay gets a full budget of its own, since the scratch objects exist beside those they
  // replace. The caller's budget is put back afterwards.
  const std::size_t saved = budget_;
  budget_ = kMaxObjects;
  for (int f = 0; f <= frame; ++f) {
    fresh.frame = f;
    if (const Frame* fr = t.At(f))
      for (const auto& op : fr->ops) Place(fresh, op, nesting, false);
  }
  budget_ = saved;
  std::vector<DisplayObject> merged;
  merged.reserve(fresh.objects.size() + s.objects.size());
  std::unordered_set<const TimelineState*> made;  // the clips made anew
  auto old = s.objects.begin();
  for (auto& n : fresh.objects) {
    while (old != s.objects.end() && old->depth < n.depth) {
      if (old->depth >= kScriptDepthBase) merged.push_back(std::move(*old));
      else Unloading(*old);
      ++old;
    }
    // The same placement: what a later frame placed there is made anew.
    if (old != s.objects.end() && old->depth == n.depth && old->character == n.character && old->kind == n.kind &&
        old->placedAt == n.placedAt) {
      // The surviving object keeps its sprite and name but returns to the timeline's values,
      // except for a matrix and colour that a script has taken over.
      DisplayObject keep = std::move(*old);
      ++old;
      if (!keep.scripted) {
        keep.matrix = n.matrix;
        keep.color = n.color;
      }
      keep.ratio = n.ratio;
      keep.clipDepth = n.clipDepth;
      merged.push_back(std::move(keep));
    } else {
      if (old != s.objects.end() && old->depth == n.depth) Unloading(*old++);
      if (n.sprite) {
        // The scratch state dies with this call, so the parent pointer has to be turned to the
        // real timeline.
        n.sprite->parent = &s;
        // A button's container is not a clip, so the clips among its parts are recorded in its
        // place.
        if (n.kind != CharacterKind::Button) made.insert(n.sprite.get());
        else
          for (auto& part : n.sprite->objects)
            if (part.sprite && part.kind == CharacterKind::Sprite) made.insert(part.sprite.get());
      }
      merged.push_back(std::move(n));
    }
  }
  for (; old != s.objects.end(); ++old)
    if (old->depth >= kScriptDepthBase) merged.push_back(std::move(*old));
    else Unloading(*old);
  // Moving display objects leaves their sprite states at the same addresses, so script objects
  // that point to those states stay valid.
  s.objects = std::move(merged);
  s.frame = frame;
  Recount(s);
  // The frame's actions and the first frames of the clips made anew, as
  // when the frame is entered.
  if (queue) QueueShown(s, nesting, &made);
}

// Walks the tree to set parents and depths and to give each sprite state a script object. Seek
// needs it because the root may have just been assigned from a snapshot.
void MoviePlayer::Adopt(TimelineState& s, int nesting) {
  for (auto& o : s.objects) {
    if (!o.sprite) continue;
    o.sprite->parent = &s;
    o.sprite->depth = o.depth;
    ScriptOf(*o.sprite);
    Adopt(*o.sprite, nesting + 1);
  }
}

// Brings the root to a frame without running scripts, by stepping on from the nearest usable
// state. With a step of 8, frame 21 starts from snapshot 2 (frame 16), or from an earlier one if
// that slot is empty. The queues are cleared first, as they point at states that may be replaced.
void MoviePlayer::Seek(int frame) {
  budget_ = kMaxObjects - std::min(root_.total, kMaxObjects);
  leaving_.clear();
  pending_.clear();
  loaded_.clear();
  // Frames the header promises beyond the file's are never reached.
  const int length = std::min(FrameCount(), std::max(1, static_cast<int>(movie_->root.frames.size())));
  // Saved because assigning a snapshot overwrites the whole root, including this flag.
  const bool playing = root_.playing;
  if (length <= 0) {
    root_.objects.clear();
    root_.frame = -1;
    root_.total = 0;
    root_.playing = playing;
    return;
  }
  frame = std::clamp(frame, 0, length - 1);
  const int step = SnapshotStep();
  std::size_t k = static_cast<std::size_t>(frame / step);
  if (snapshots_.size() <= k) snapshots_.resize(k + 1);
  while (k > 0 && !snapshots_[k]) --k;
  const int from = static_cast<int>(k) * step;
  // While clean_ holds, no script has altered the stage, so a root already between the snapshot
  // and the target can simply play on. Otherwise it starts over from the snapshot, or from frame 0
  // if there is none.
  if (!(clean_ && root_.frame >= from && root_.frame <= frame)) {
    if (snapshots_[k]) {
      root_ = *snapshots_[k];
    } else {
      root_.objects.clear();
      root_.drawing.reset();
      root_.frame = -1;
      budget_ = kMaxObjects;
      ApplyFrame(root_, movie_->root, 0, 0, false);
    }
  }
  // Stores a snapshot when the root stands on a multiple of the step and the slot is still empty.
  // The limit is on the objects held by the snapshots together, so a crowded movie gets fewer of
  // them.
  auto keep = [this, step]() {
    const std::size_t at = static_cast<std::size_t>(root_.frame / step);
    if (root_.frame % step != 0 || at >= snapshots_.size() || snapshots_[at]) return;
    if (snapshotObjects_ + root_.total > kMaxSnapshotObjects) return;
    snapshots_[at] = std::make_unique<TimelineState>(root_);
    snapshotObjects_ += root_.total;
  };
  keep();
  while (root_.frame < frame) {
    // Renewed for each frame, since the step before may have added or removed objects.
    budget_ = kMaxObjects - std::min(root_.total, kMaxObjects);
    Advance(root_, movie_->root, 0, false);
    keep();
  }
  pending_.clear();
  loaded_.clear();
  Adopt(root_, 0);
  root_.playing = playing;
  clean_ = true;
}

// Lists a clip before the clips inside it. The root itself is not included, so callers that need
// it handle it separately.
void MoviePlayer::CollectClips(TimelineState& s, std::vector<ClipObject*>& out) {
  for (auto& o : s.objects)
    if (o.sprite) {
      // A button's parts are no clip themselves; the clips among them are.
      if (o.kind != CharacterKind::Button) out.push_back(ScriptOf(*o.sprite));
      CollectClips(*o.sprite, out);
    }
}

// Runs the handlers attached at placement first, then the method of the given name. The name is
// null for events that have no such method, as with initialize and construct.
void MoviePlayer::ClipEvent(ClipObject* clip, std::uint32_t event, const char* handler) {
  TimelineState* s = clip ? clip->State() : nullptr;
  if (!s) return;
  if (!s->clipActions.empty()) {
    // A handler may remove the clip and with it the state that owns this list, so the loop runs
    // over a copy and checks the state before each record.
    const auto actions = s->clipActions;
    for (const auto& rec : actions) {
      if (!(rec.events & event) || !clip->State()) continue;
      vm_->RunBlock(rec.code, clip);
    }
  }
  if (handler && clip->State()) vm_->CallHandler(clip, handler);
}

// Scripts can queue more work while they run, so the queue is taken over in batches. The 64 rounds
// bound scripts that keep queuing; what is left after them is dropped.
void MoviePlayer::RunPending(TickResult& result) {
  for (int round = 0; round < 64 && (!pending_.empty() || !loaded_.empty()); ++round) {
    const std::vector<Pending> batch = std::move(pending_);
    pending_.clear();
    for (std::size_t i = 0; i < batch.size(); ++i) {
      const Pending& p = batch[i];
      if (p.construct) {
        // Clips constructed together hear their initialize events first,
        // then each its construct event and constructor.
        std::size_t last = i;
        while (last + 1 < batch.size() && batch[last + 1].construct) ++last;
        // For neighbouring entries A and B the order is initialize A, initialize B, construct A,
        // construct B. The state is compared before each use because an earlier handler may have
        // removed the clip.
        for (std::size_t k = i; k <= last; ++k)
          if (batch[k].clip && batch[k].clip->State() == batch[k].state) Initialize(*batch[k].state, nullptr);
        for (std::size_t k = i; k <= last; ++k)
          if (batch[k].clip && batch[k].clip->State() == batch[k].state) Constructed(*batch[k].state);
        i = last;
        continue;
      }
      // The stored state pointer is compared before it is used: if the clip has lost its state or
      // has another one, the entry is stale.
      if (!p.clip || p.clip->State() != p.state) continue;
      if (p.unload) {
        ClipEvent(p.clip, avm1::kEventUnload, "onUnload");
        continue;
      }
      // Init actions run once per sprite id for the life of the player, however often the frame is
      // entered. The sounds are handed to the caller in the result.
      if (p.frameStart) {
        for (const auto& [sprite, code] : p.frame->initActions)
          if (initDone_.insert(sprite).second) vm_->RunBlock(code, p.clip);
        result.sounds.insert(result.sounds.end(), p.frame->sounds.begin(), p.frame->sounds.end());
      }
      const std::size_t end = std::min<std::size_t>(p.end, p.frame->actions.size());
      for (std::size_t b = p.first; b < end; ++b) {
        // A block can remove its own clip; the remaining blocks of the range are then dropped.
        if (p.clip->State() != p.state) break;
        vm_->RunBlock(p.frame->actions[b], p.clip);
      }
    }
    const std::vector<ClipObject*> loads = std::move(loaded_);
    loaded_.clear();
    // Load events wait until the whole batch has run, so a clip's first frame actions come before
    // its onLoad.
    for (ClipObject* c : loads) ClipEvent(c, avm1::kEventLoad, "onLoad");
    RunUnloads();
  }
  pending_.clear();
  loaded_.clear();
  RunUnloads();
}

// Records the unload handlers of a clip that is about to be destroyed, and those of the clips
// inside it. The code is copied because the state that holds it will be gone when RunUnloads runs
// it, so this must be called before the object is erased.
void MoviePlayer::Unloading(DisplayObject& o, int nesting) {
  if (!o.sprite || nesting > kMaxSpriteNesting || unloads_.size() >= kMaxObjects) return;
  TimelineState& s = *o.sprite;
  if (s.script) {
    Unload u{ExistingScript(s), {}};
    for (const auto& rec : s.clipActions)
      if (rec.events & avm1::kEventUnload) u.code.push_back(rec.code);
    const avm1::Value handler = vm_->Get(ExistingScript(s), "onUnload");
    if (!u.code.empty() || (handler.IsObject() && handler.o->kind == avm1::ObjectKind::Function)) {
      // A clip that hears its unload still prints as its path; one that
      // does not is gone at once and prints as nothing.
      ExistingScript(s)->KeepPath();
      unloads_.push_back(std::move(u));
    }
  }
  for (auto& child : s.objects) Unloading(child, nesting + 1);
}

// The counterpart of Unloading for clips that stay on stage a little longer: their unload events
// go into pending_ and run in order with the frame's other scripts, while the state still exists.
void MoviePlayer::QueueUnloads(DisplayObject& o, int nesting) {
  if (!o.sprite || nesting > kMaxSpriteNesting || pending_.size() >= kMaxObjects) return;
  TimelineState& s = *o.sprite;
  if (s.script) {
    ClipObject* clip = ExistingScript(s);
    bool handlers = std::any_of(s.clipActions.begin(), s.clipActions.end(),
                                [](const ClipActionRecord& r) { return (r.events & avm1::kEventUnload) != 0; });
    if (!handlers) {
      const avm1::Value handler = vm_->Get(clip, "onUnload");
      handlers = handler.IsObject() && handler.o->kind == avm1::ObjectKind::Function;
    }
    if (handlers) {
      Pending p{clip, &s, nullptr, nullptr};
      p.unload = true;
      pending_.push_back(p);
    }
  }
  for (auto& child : s.objects) QueueUnloads(child, nesting + 1);
}

// A removed clip with an unload handler is parked until the next tick so the handler still finds
// it on stage. Without such a handler nothing changes and the caller removes it. Negative depths
// are refused, as those clips are parked already.
bool MoviePlayer::KeepLeaving(TimelineState& s, std::vector<DisplayObject>::iterator at) {
  if (!at->sprite || at->depth < 0) return false;
  const std::size_t before = pending_.size();
  QueueUnloads(*at, 0);
  if (pending_.size() == before) return false;
  // Mirrors the depth below zero: 0 becomes -1 and 5 becomes -6. This frees the original depth for
  // a new placement.
  const std::int32_t depth = -1 - at->depth;
  DisplayObject leaving = std::move(*at);
  s.objects.erase(at);
  // A clip parked earlier from the same depth may still be there and has to give way.
  if (DisplayObject* there = s.Find(depth)) {
    Unloading(*there);
    s.objects.erase(s.objects.begin() + (there - s.objects.data()));
  }
  leaving.depth = depth;
  // Both depths must agree, or the state could no longer find its display object through the
  // parent.
  leaving.sprite->depth = depth;
  leaving_.push_back(ScriptOf(*leaving.sprite));
  auto to = std::lower_bound(s.objects.begin(), s.objects.end(), depth,
                             [](const DisplayObject& o, std::int32_t d) { return o.depth < d; });
  s.objects.insert(to, std::move(leaving));
  return true;
}

// Takes the parked clips off the stage at the start of a tick. A script may have removed one
// meanwhile or moved it to a depth of zero or above; such clips are skipped. Focus inside a clip
// is given up before the clip is erased.
void MoviePlayer::RemoveLeaving() {
  const std::vector<ClipObject*> leaving = std::move(leaving_);
  leaving_.clear();
  for (ClipObject* c : leaving) {
    TimelineState* s = c->State();
    if (!s || !s->parent || s->depth >= 0) continue;
    TimelineState* parent = s->parent;
    if (DisplayObject* o = parent->Find(s->depth); o && o->sprite.get() == s) {
      if (fields_->FocusIn(*parent, s->depth)) fields_->SetFocusObject(nullptr);
      parent->objects.erase(parent->objects.begin() + (o - parent->objects.data()));
      RecountUp(parent);
    }
  }
}

void MoviePlayer::RunUnloads() {
  // The clip has left the stage: its handlers run on the plain object.
  for (int round = 0; round < 8 && !unloads_.empty(); ++round) {
    const std::vector<Unload> batch = std::move(unloads_);
    unloads_.clear();
    for (const auto& u : batch) {
      for (const auto& code : u.code) vm_->RunBlock(code, u.clip);
      vm_->CallHandler(u.clip, "onUnload");
    }
  }
  unloads_.clear();
}

// Collects after 20000 allocations or 32 MiB, whichever comes first. The roots are the script
// objects the player holds outside the interpreter's heap: a new member that keeps such a pointer
// has to be added here, or its object could be freed while in use.
void MoviePlayer::MaybeCollect() {
  if (vm_->AllocatedSinceCollect() < 20000 && vm_->BytesSinceCollect() < (32u << 20)) return;
  std::vector<avm1::Object*> roots{rootObject_};
  if (drag_.Dragged()) roots.push_back(drag_.Dragged());
  std::vector<const Target*> targets{&hovered_, &pressed_};
  for (const Target& t : focusHovers_) targets.push_back(&t);
  for (const Target* t : targets) {
    if (t->clip) roots.push_back(t->clip);
    if (t->owner) roots.push_back(t->owner);
  }
  std::vector<ClipObject*> clips;
  CollectClips(root_, clips);
  roots.insert(roots.end(), clips.begin(), clips.end());
  for (const auto& u : unloads_) roots.push_back(u.clip);
  roots.insert(roots.end(), leaving_.begin(), leaving_.end());
  for (const auto& ss : scriptSounds_) roots.push_back(ss.owner);
  for (const auto& [target, channel] : soundChannels_) roots.push_back(target);
  for (const auto& [sprite, ctor] : classes_) roots.push_back(ctor);
  fields_->AddRoots(roots);
  vm_->Collect(roots);
}

// Runs the scripts of the frame that the constructor or Seek has built; a second call returns an
// empty result. RunPending comes twice so that work queued during FocusHovers is still done in
// this call.
TickResult MoviePlayer::Start() {
  TickResult result;
  if (started_) return result;
  started_ = true;
  vm_->BeginFrame();
  const std::int64_t before = vm_->ActionsRun();
  // Every timeline's current frame as if entered now, then the load events.
  QueueShown(root_, 0);
  fields_->SyncVariables();
  RunPending(result);
  FocusHovers();
  RunPending(result);
  fields_->SyncVariables();
  result.rootEntered = true;
  // Once actions have run, the stage may differ from what the timeline alone would give, so Seek
  // must rebuild it and not play on from it.
  if (vm_->ActionsRun() != before) clean_ = false;
  MaybeCollect();
  return result;
}

// One frame of playback: timelines step, then enterFrame handlers, queued frame scripts and timers
// run. The first call also does the work of Start, and its result carries the sounds of both.
TickResult MoviePlayer::Tick() {
  TickResult result;
  if (!started_) result = Start();
  const std::int64_t before = vm_->ActionsRun();
  vm_->BeginFrame();
  // A missing frame rate counts as 12, which makes a tick 1000 / 12 = 83.3 ms; a rate of 24 gives
  // 41.7 ms.
  const double rate = movie_->header.frameRate > 0 ? movie_->header.frameRate : 12;
  elapsedMs_ += 1000.0 / rate;
  RemoveLeaving();  // the clips that left with the last frame go
  budget_ = kMaxObjects - std::min(root_.total, kMaxObjects);
  // Every timeline steps, the newest clip first and the root last; clips
  // on stage before they moved get their enterFrame events in that order.
  const std::vector<ClipObject*> clips = ClipsInOrder();
  const bool rootMoves = root_.playing && FrameCount() > 1;
  bool stepped = false;
  for (ClipObject* c : clips) {
    // A step earlier in this loop may have taken the clip off the stage, so its state is looked up
    // afresh.
    TimelineState* s = c->State();
    if (!s || !s->playing) continue;
    const int nesting = Nesting(*s);
    if (nesting >= kMaxSpriteNesting) continue;
    if (const Timeline* t = TimelineOf(*s)) {
      Step(*s, *t, nesting, true);
      stepped = true;
    }
  }
  if (rootMoves) {
    Step(root_, movie_->root, 0, true);
    result.rootEntered = true;
  }
  RecountAll(root_);
  // The frame number of a waiting root no longer describes the stage once its sprites have moved,
  // so Seek may not continue from here.
  if (stepped && !rootMoves) clean_ = false;  // sprites moved on their own
  fields_->SyncVariables();  // fields placed show their variables before scripts run
  // The list dates from before the steps, so clips placed in this tick hear their first enterFrame
  // in the next one. For clips that have left, ClipEvent does nothing.
  for (ClipObject* c : clips) ClipEvent(c, avm1::kEventEnterFrame, "onEnterFrame");
  ClipEvent(rootObject_, avm1::kEventEnterFrame, "onEnterFrame");
  const int rootFrame = root_.frame;
  RunPending(result);
  // Timers run after the frame's scripts, and the second RunPending below handles what they queue.
  vm_->RunTimers(elapsedMs_);
  FocusHovers();
  RunPending(result);
  FinishSounds();
  drag_.Follow(*this);  // the dragged clip's parent may have moved
  fields_->SyncVariables();
  fields_->Blink();
  if (root_.frame != rootFrame) result.rootEntered = true;
  if (vm_->ActionsRun() != before) clean_ = false;
  MaybeCollect();
  return result;
}

// --- clips' operations -------------------------------------------------------------

void MoviePlayer::ScriptGoto(TimelineState& s, int frame, bool play) {
  const Timeline* t = TimelineOf(s);
  s.playing = play;
  if (!t) return;
  const int length = t->Length();
  if (length <= 0) return;
  // A frame past the last takes the clip to its last frame, whose actions
  // do not run: the frame asked for was never reached.
  const bool reached = frame <= length - 1;
  frame = std::clamp(frame, 0, length - 1);
  if (frame == s.frame) return;
  if (&s == &root_) clean_ = false;
  const int nesting = Nesting(s);
  budget_ = kMaxObjects - std::min(root_.total, kMaxObjects);
  // Frames passed over run no actions; clips they place start as usual.
  if (frame < s.frame) Rewind(s, *t, frame, nesting, true);
  else
    while (s.frame < frame) ApplyFrame(s, *t, s.frame + 1, nesting, true, s.frame + 1 == frame && reached);
  // The steps above refresh this timeline's own total; its ancestors must learn of the change too.
  RecountUp(&s);
}

// Runs a frame's action blocks at once and does not queue them. The clip stays on its frame, and
// the called frame's placements, sounds and init actions are left out. It stops if a block removes
// the clip.
void MoviePlayer::CallFrame(TimelineState& s, int frame) {
  const Timeline* t = TimelineOf(s);
  const Frame* f = t ? t->At(frame) : nullptr;
  if (!f) return;
  ClipObject* clip = ScriptOf(s);
  for (const auto& code : f->actions) {
    if (clip->State() != &s) break;
    vm_->RunBlock(code, clip);
  }
}

// Makes a clip on behalf of a script. Character 0 gives an empty clip; another id must belong to a
// defined sprite. Null means the id, the nesting or the object limit refused it. No construct
// entry is queued, so the caller has to call Construct.
ClipObject* MoviePlayer::CreateClip(TimelineState& parent, std::uint16_t character, const std::string& name,
                                    std::int32_t depth) {
  if (root_.total >= kMaxObjects) return nullptr;
  if (character) {
    const auto kind = movie_->characters.find(character);
    if (kind == movie_->characters.end() || kind->second != CharacterKind::Sprite) return nullptr;
  }
  const int nesting = Nesting(parent);
  if (nesting + 1 >= kMaxSpriteNesting + 4) return nullptr;
  DisplayObject* o = InsertObject(parent, depth);
  if (!o) return nullptr;
  o->character = character;
  o->kind = CharacterKind::Sprite;
  o->name = name;
  // The budget may have been left at 0 by an earlier step; this lets at least one object of the
  // clip's first frame in.
  budget_ = std::max<std::size_t>(budget_, 1);
  StartSprite(parent, *o, nesting, true, false);
  RecountUp(&parent);
  return o->sprite ? ExistingScript(*o->sprite) : nullptr;
}

// The returned pointer leads into the parent's list and holds until something is next inserted
// there or erased.
DisplayObject* MoviePlayer::InsertObject(TimelineState& parent, std::int32_t depth) {
  if (root_.total >= kMaxObjects) return nullptr;
  auto at = std::lower_bound(parent.objects.begin(), parent.objects.end(), depth,
                             [](const DisplayObject& o, std::int32_t d) { return o.depth < d; });
  if (at != parent.objects.end() && at->depth == depth) at = parent.objects.erase(at);
  DisplayObject* o = &*parent.objects.insert(at, DisplayObject{});
  o->depth = depth;
  RecountUp(&parent);
  return o;
}

void MoviePlayer::RemoveObject(TimelineState& parent, std::int32_t depth) {
  // What goes with the focus loses it first, while still on the stage.
  if (fields_->FocusIn(parent, depth)) fields_->SetFocusObject(nullptr);
  auto at = std::lower_bound(parent.objects.begin(), parent.objects.end(), depth,
                             [](const DisplayObject& o, std::int32_t d) { return o.depth < d; });
  if (at != parent.objects.end() && at->depth == depth) {
    // Reads the clip's handlers, so it has to precede the erase.
    Unloading(*at);
    parent.objects.erase(at);
  }
  RecountUp(&parent);
}

// Goes from the inside out, because a parent's total is built from its children's.
void MoviePlayer::RecountUp(TimelineState* s) {
  for (; s; s = s->parent) Recount(*s);
}

// Copies a clip beside its source under the same parent; the root has none and gives null. The
// copy starts on its first frame and takes over the look, drawing and event handlers of the
// source, but not its script variables or current frame.
ClipObject* MoviePlayer::DuplicateClip(TimelineState& s, const std::string& name, std::int32_t depth) {
  TimelineState* parent = s.parent;
  const DisplayObject* src = ObjectOf(s);
  if (!parent || !src) return nullptr;
  // Taken before CreateClip, which inserts into the list src points into and may even replace the
  // source when the depth is the same. The actions and the drawing are copied early for the same
  // reason.
  const DisplayObject copy = [&] {
    DisplayObject d;
    d.character = src->character;
    d.matrix = src->matrix;
    d.color = src->color;
    d.visible = src->visible;
    return d;
  }();
  const auto actions = s.clipActions;
  // What scripts drew is copied with the clip.
  std::unique_ptr<Drawing> drawing = s.drawing ? std::make_unique<Drawing>(*s.drawing) : nullptr;
  ClipObject* clip = CreateClip(*parent, copy.character, name, depth);
  if (!clip || !clip->State()) return clip;
  clip->State()->drawing = std::move(drawing);
  if (DisplayObject* o = ObjectOf(*clip->State())) {
    o->matrix = copy.matrix;
    o->color = copy.color;
    o->visible = copy.visible;
    // Marks the copied matrix and colour as set by script, so timeline moves do not overwrite
    // them.
    o->scripted = true;
  }
  clip->State()->clipActions = actions;
  return clip;
}

// Ties a constructor to an exported sprite; a null constructor removes the tie. False means that
// nothing is exported under that name.
bool MoviePlayer::RegisterClass(const std::string& linkage, avm1::Object* ctor) {
  const std::uint16_t sprite = movie_->Exported(linkage);
  if (!sprite) return false;
  if (ctor) classes_[sprite] = ctor;
  else classes_.erase(sprite);
  return true;
}

// Constructs a single clip at once. RunPending uses the two halves separately, so that clips
// placed together are initialized before the first is constructed. Initialization can remove the
// clip, hence the check between them.
void MoviePlayer::Construct(TimelineState& s, avm1::Object* init) {
  ClipObject* clip = ScriptOf(s);
  Initialize(s, init);
  if (clip->State() == &s) Constructed(s);
}

avm1::Object* MoviePlayer::ClassOf(TimelineState& s) {
  const DisplayObject* o = ObjectOf(s);
  if (!o || o->kind != CharacterKind::Sprite) return nullptr;
  const auto it = classes_.find(o->character);
  return it == classes_.end() ? nullptr : it->second;
}

void MoviePlayer::Initialize(TimelineState& s, avm1::Object* init) {
  ClipObject* clip = ScriptOf(s);
  // The prototype comes first so that the properties set below reach the class's setters. A clip
  // without a registered class keeps the prototype it has.
  if (avm1::Object* ctor = ClassOf(s))
    if (const avm1::Value proto = vm_->Get(ctor, "prototype"); proto.IsObject()) clip->proto = proto.o;
  if (init) {
    // Oldest property first (the reverse of for-in's order), through the
    // class's setters.
    const auto names = vm_->EnumerableNames(init);
    // A setter can remove the clip, so its state is checked before each property.
    for (auto it = names.begin(); it != names.end() && clip->State() == &s; ++it)
      vm_->Set(clip, *it, vm_->Get(init, *it));
  }
  ClipEvent(clip, avm1::kEventInitialize, nullptr);
}

// The construct event comes before the class constructor, which is called without arguments on the
// existing clip. If the event removes the clip, the constructor is skipped.
void MoviePlayer::Constructed(TimelineState& s) {
  ClipObject* clip = ScriptOf(s);
  ClipEvent(clip, avm1::kEventConstruct, nullptr);
  if (clip->State() != &s) return;
  if (avm1::Object* ctor = ClassOf(s)) vm_->Call(avm1::Value(ctor), avm1::Value(static_cast<avm1::Object*>(clip)), nullptr, 0);
}

// Does nothing for the root, which has no parent, or for parked clips at negative depths, which
// RemoveLeaving takes away.
void MoviePlayer::RemoveClip(TimelineState& s) {
  if (s.parent && s.depth >= 0) RemoveObject(*s.parent, s.depth);
}

// Moving from 3 to 7 sends an object at 7 to 3; if 7 is free, 3 is simply left empty. The root
// cannot move and gives false.
bool MoviePlayer::SwapDepths(TimelineState& s, std::int32_t depth) {
  TimelineState* parent = s.parent;
  if (!parent) return false;
  DisplayObject* self = parent->Find(s.depth);
  if (!self) return false;
  const std::int32_t from = s.depth;
  if (DisplayObject* other = parent->Find(depth)) {
    other->depth = from;
    // The state carries a copy of the depth, and lookups through the parent fail if the two
    // differ.
    if (other->sprite) other->sprite->depth = from;
  }
  self->depth = depth;
  s.depth = depth;
  // Placement and removal find depths by binary search, so the list has to be back in order before
  // it is next used.
  std::stable_sort(parent->objects.begin(), parent->objects.end(),
                   [](const DisplayObject& a, const DisplayObject& b) { return a.depth < b.depth; });
  return true;
}

// Gives the box of an object in the space that m maps to, applying the object's own matrix first.
// Sprites and buttons recurse through StateBounds. An undefined character gives an empty
// rectangle, which adds nothing to a union.
Rect MoviePlayer::BoundsOf(const DisplayObject& o, const Matrix& m, int nesting) const {
  const Matrix full = o.matrix.Then(m);
  switch (o.kind) {
    case CharacterKind::Shape:
      if (auto it = movie_->shapes.find(o.character); it != movie_->shapes.end()) return Transform(it->second.bounds, full);
      break;
    case CharacterKind::Morph:
      if (auto it = movie_->morphs.find(o.character); it != movie_->morphs.end()) {
        // Covers both end shapes whatever the current ratio, so the box can be larger than what is
        // shown.
        Rect r = Transform(it->second.startBounds, full);
        Unite(r, Transform(it->second.endBounds, full));
        return r;
      }
      break;
    case CharacterKind::Text:
      if (auto it = movie_->texts.find(o.character); it != movie_->texts.end()) return Transform(it->second.bounds, full);
      break;
    case CharacterKind::EditText:
      // A live field carries its own definition, which takes precedence over the one in the movie.
      if (o.field) return Transform(o.field->def.bounds, full);
      if (auto it = movie_->editTexts.find(o.character); it != movie_->editTexts.end())
        return Transform(it->second.bounds, full);
      break;
    case CharacterKind::Bitmap:
      // Bitmap sizes are in pixels and are scaled to twips to match the other bounds.
      if (auto it = movie_->bitmaps.find(o.character); it != movie_->bitmaps.end())
        return Transform({0, it->second.width * kTwipsPerPixel, 0, it->second.height * kTwipsPerPixel}, full);
      break;
    case CharacterKind::Sprite:
      if (o.sprite && nesting < kMaxSpriteNesting + 4) return StateBounds(*o.sprite, full, nesting + 1);
      break;
    case CharacterKind::Button:  // the parts of the state it shows
      if (o.sprite && nesting < kMaxSpriteNesting + 4) return StateBounds(*o.sprite, full, nesting + 1);
      break;
    default: break;
  }
  return EmptyRect();
}

// Unites what scripts drew in the clip with the bounds of its objects. It starts from an empty
// rectangle when there is no drawing, so the origin is not drawn into the result.
Rect MoviePlayer::StateBounds(const TimelineState& s, const Matrix& m, int nesting) const {
  Rect r = s.drawing ? Transform(s.drawing->Bounds(), m) : EmptyRect();
  for (const auto& o : s.objects)
    if (o.visible || true) Unite(r, BoundsOf(o, m, nesting));
  return r;
}

// Chains the matrices from the clip outwards. A clip shifted by 10 inside a parent scaled by 2
// maps x to 2 * (x + 10), so its origin lands at 20. For the root the loop does not run and just
// its own transform applies.
Matrix MoviePlayer::StageMatrix(const TimelineState& s) const {
  Matrix m;
  int guard = 0;
  for (const TimelineState* cur = &s; cur->parent && guard < 64; cur = cur->parent, ++guard) {
    const DisplayObject* o = cur->parent->Find(cur->depth);
    if (!o) break;
    m = m.Then(o->matrix);
  }
  if (root_.self) m = m.Then(root_.self->matrix);  // the root's own transform
  return m;
}

}  // namespace zodi::swf

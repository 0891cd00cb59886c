// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/script/MovieClip.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "swf/script/BitmapData.h"
#include "swf/script/Button.h"
#include "swf/script/Color.h"
#include "swf/script/DrawingMethods.h"
#include "swf/script/PlayingMovie.h"
#include "swf/script/TextField.h"
#include "swf/script/TextFields.h"
#include "swf/script/TextSnapshot.h"
#include "swf/stage/ShapeHitTest.h"

namespace zodi::swf {

using avm1::Value;
using avm1::Vm;

// Gives scripts their view of the clips on the stage: the object behind a clip, its underscore
// properties and the MovieClip methods. Work on a clip starts from the TimelineState its object is
// linked to; without one, lookups come back empty and changes do nothing, while Successor and
// TargetPath look for the clip now at the same path. Natives check their receiver, often through
// This, and hand changes of the display list to PlayingMovie. Clips share PlacedProperty and
// SetPlacedProperty with other placed objects. InstallClipMethods binds the natives to the
// prototype, and the magic number given there picks the variant where several methods share one
// native.
ClipObject::ClipObject(avm1::Object* proto, PlayingMovie& player, TimelineState* state)
    : Object(proto, avm1::ObjectKind::Clip), ClipLink(state), player_(player) {
  // Lets code that holds a plain Object reach its clip side, as TargetPath does with now->clip.
  clip = this;
  int guard = 0;
  // The path is recorded while the parents can still be walked, so that Successor can retrace it
  // later. The walk goes upward and stops at the state without a parent, so the root adds no name.
  // An unnamed clip at depth 3 inside "menu" collects "instance3", "menu", which the reverse below
  // turns into the order from the root down.
  for (TimelineState* s = state; s && s->parent && guard < 64; s = s->parent, ++guard) {
    const DisplayObject* o = player_.ObjectOf(*s);
    if (!o) break;
    bornPath_.push_back(o->name.empty() ? "instance" + std::to_string(o->depth) : o->name);
  }
  std::reverse(bornPath_.begin(), bornPath_.end());
}

// Finds the clip that now stands at the path this one was born under. The answer is null while
// this object still has a state, and when no path was recorded, as for the root. One name that
// leads to no clip on the stage ends the search.
avm1::Object* ClipObject::Successor() {
  if (state_ || bornPath_.empty()) return nullptr;
  ClipObject* at = player_.RootObject();
  for (const std::string& name : bornPath_) {
    auto* next = at ? dynamic_cast<ClipObject*>(at->ChildObject(name)) : nullptr;
    // ChildObject answers with the clip itself for a named shape, so next == at means that the
    // name now belongs to something that is not a clip.
    if (!next || next == at || !next->OnStage()) return nullptr;
    at = next;
  }
  return at;
}

avm1::Object* ClipObject::ParentObject() {
  if (!state_ || !state_->parent) return nullptr;
  // The parts of a button are its children: their parent is the button.
  TimelineState* p = state_->parent;
  // For a part of a button, p is the button's own state, and the list that holds the button
  // belongs to p->parent. With a button at depth 5, Find(5) on that list shows its kind and
  // ButtonAt(5) gives the parent.
  if (const DisplayObject* o = p->parent ? p->parent->Find(p->depth) : nullptr; o && o->kind == CharacterKind::Button)
    return player_.ScriptOf(*p->parent)->ButtonAt(p->depth);
  return player_.ScriptOf(*p);
}

// Searches in three passes whose order decides between equal names: buttons and clips, then text
// fields, then other named objects. Within a pass the first match in the display list wins.
avm1::Object* ClipObject::ChildObject(const std::string& name) {
  if (!state_) return nullptr;
  const bool exact = player_.Script().CaseSensitive();
  // The lengths are compared first, so one index serves both strings. tolower is undefined for
  // negative values, hence the casts to unsigned char.
  auto same = [exact](const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    if (exact) return a == b;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
  };
  // A clip or button placed without a name answers to the one it shows
  // scripts ("instance" and its depth).
  const bool generated = name.size() > 8 && same(name.substr(0, 8), "instance");
  // An object with a name answers to that name alone: "ball" at depth 7 is not found as
  // "instance7". The generated flag avoids building a string for unnamed objects when the name
  // asked for cannot be a default one.
  for (auto& o : state_->objects) {
    if (o.name.empty() ? !generated || !same("instance" + std::to_string(o.depth), name) : !same(o.name, name))
      continue;
    if (o.kind == CharacterKind::Button) return ButtonAt(o.depth);
    if (o.sprite) return player_.ScriptOf(*o.sprite);
  }
  // Text fields are objects from version 6 on (before, only their variables).
  if (player_.Script().Version() >= 6)
    for (auto& o : state_->objects)
      if (o.kind == CharacterKind::EditText && !o.name.empty() && same(o.name, name))
        return player_.Fields().FieldOf(*state_, o);
  // A named shape (or another object scripts cannot reach) stands for the
  // clip it is in.
  for (auto& o : state_->objects)
    if (!o.name.empty() && !o.sprite && o.kind != CharacterKind::Button && o.kind != CharacterKind::EditText &&
        same(o.name, name))
      return this;
  return nullptr;
}

// Lists what ChildObject can turn into an object of its own, hence the same version 6 test for
// text fields. Unnamed objects are left out, though ChildObject answers to their "instance" form.
// The order is that of the display list from its end, and two children with the same name give it
// twice.
std::vector<std::string> ClipObject::ChildNames() {
  std::vector<std::string> out;
  if (!state_) return out;
  const bool fields = player_.Script().Version() >= 6;
  for (auto it = state_->objects.rbegin(); it != state_->objects.rend(); ++it)
    if (!it->name.empty() && (it->sprite || it->kind == CharacterKind::Button ||
                              (fields && it->kind == CharacterKind::EditText)))
      out.push_back(it->name);
  return out;
}

// Makes button objects on demand and caches them by depth, so that repeated lookups give a script
// the same object. The display list is asked first, so a depth without a button gives null
// whatever the cache holds. A cached object that is no longer placed is replaced by a new one.
ButtonObject* ClipObject::ButtonAt(std::int32_t depth) {
  const DisplayObject* o = state_ ? state_->Find(depth) : nullptr;
  if (!o || o->kind != CharacterKind::Button) return nullptr;
  // A reference into the map: assigning to b below also stores the new object.
  ButtonObject*& b = buttons_[depth];
  if (!b || !b->Placed()) {
    avm1::Vm& vm = player_.Script();
    b = vm.Adopt(new ButtonObject(vm.buttonProto, player_, this, depth, o->character));
  }
  return b;
}

// Keeps the cache in step after two depths trade places, so that a script's reference goes on
// meaning the same button. Both pointers are read before the entries are erased, since writing one
// over the other would lose it. With a button cached at 3 and none at 8, entry 3 goes and entry 8
// gets the object, which is told its new depth.
void ClipObject::ButtonsMoved(std::int32_t a, std::int32_t b) {
  const auto at = buttons_.find(a), bt = buttons_.find(b);
  ButtonObject* atA = at != buttons_.end() ? at->second : nullptr;
  ButtonObject* atB = bt != buttons_.end() ? bt->second : nullptr;
  buttons_.erase(a);
  buttons_.erase(b);
  if (atA) {
    atA->MovedTo(b);
    buttons_[b] = atA;
  }
  if (atB) {
    atB->MovedTo(a);
    buttons_[a] = atB;
  }
}

// Takes a clip, text field or button off the stage if ScriptRemovable allows its depth. Null and
// other kinds of object match none of the casts, so nothing happens for them.
void RemoveByScript(avm1::Object* o) {
  if (auto* c = dynamic_cast<ClipObject*>(o)) {
    if (c->State() && ScriptRemovable(c->State()->depth)) c->Player()->RemoveClip(*c->State());
  } else if (auto* f = dynamic_cast<TextFieldObject*>(o)) {
    if (f->Display() && ScriptRemovable(f->Display()->depth)) f->Fields().Remove(f);
  } else if (auto* b = dynamic_cast<ButtonObject*>(o)) {
    // The owner needs a state too, because RemoveObject works on the owner's display list.
    if (b->Placed() && ScriptRemovable(b->Depth()) && b->Owner()->State()) {
      b->Owner()->Player()->RemoveObject(*b->Owner()->State(), b->Depth());
    }
  }
}

// Looks without creating, unlike ButtonAt; a cached button that is no longer placed counts as
// none.
ButtonObject* ClipObject::ExistingButton(std::int32_t depth) const {
  const auto it = buttons_.find(depth);
  return it != buttons_.end() && it->second->Placed() ? it->second : nullptr;
}

// Reports to the collector what this object keeps reachable: its cached buttons and, while it has
// a state, the scripts of its child clips and its mask partners in both directions. A further
// pointer to a script object added to this class belongs here too, or the collector may free its
// target.
void ClipObject::Trace(std::vector<avm1::Cell*>& out) {
  Object::Trace(out);
  for (const auto& [depth, b] : buttons_) out.push_back(b);
  if (!state_) return;
  // Children without a script object are passed over, as they have nothing to keep alive yet.
  for (auto& o : state_->objects)
    if (o.sprite && o.sprite->script) out.push_back(ExistingScript(*o.sprite));
  if (state_->mask) out.push_back(static_cast<ClipObject*>(state_->mask));
  if (state_->maskOf) out.push_back(static_cast<ClipObject*>(state_->maskOf));
}

// The root has no parent and gives an empty name. An unnamed clip gives "instance" and its depth,
// the form that ChildObject accepts.
std::string ClipObject::Name() {
  if (!state_) return "";
  const DisplayObject* o = player_.ObjectOf(*state_);
  if (!o || !state_->parent) return "";
  if (!o->name.empty()) return o->name;
  return "instance" + std::to_string(o->depth);
}

// Collects names from the clip upward and joins them in reverse. A clip "c" inside "b" on the root
// gives "_level0.b.c", or "/b/c" with slashes; the root gives "_level0" or "/". Without a state,
// the clip now at the recorded path answers; failing that, the dot form is keptPath_ and the slash
// form is empty.
std::string ClipObject::TargetPath(bool slash) {
  if (!state_) {
    if (avm1::Object* now = Successor()) return now->clip->TargetPath(slash);
    return slash ? "" : keptPath_;
  }
  std::vector<std::string> names;
  int guard = 0;
  for (TimelineState* s = state_; s && s->parent && guard < 64; s = s->parent, ++guard) {
    ClipObject* c = player_.ScriptOf(*s);
    names.push_back(c->Name());
  }
  std::string out = slash ? "" : "_level0";
  for (auto it = names.rbegin(); it != names.rend(); ++it) out += (slash ? "/" : ".") + *it;
  if (slash && out.empty()) out = "/";
  return out;
}

namespace {

constexpr double kRadToDeg = 180.0 / std::numbers::pi;

double Round(double v, double step) { return std::round(v / step) * step; }

// _xscale, _yscale and _rotation: as a script set them while the matrix
// stays as it left it, otherwise read from the matrix.
DisplayObject::ScaleAndRotation ScaleOf(const DisplayObject* o) {
  if (!o) return {};
  if (o->scaled && o->scaledMatrix == o->matrix) return *o->scaled;
  const Matrix& m = o->matrix;
  // Lengths are not negative, so a mirrored axis loses its sign here: a = -1 with b = 0 reads as a
  // scale of 100 turned by 180 degrees. The kept figures above are what preserve a scale of -100.
  return {std::hypot(m.a, m.b) * 100, std::hypot(m.c, m.d) * 100, std::atan2(m.b, m.a) * kRadToDeg};
}

// A pixel position in twips, as Flash keeps it: a 32-bit count whose
// overflow (and infinity) gives its lowest value.
double PositionTwips(double pixels) {
  const double t = std::round(pixels * kTwipsPerPixel);
  // 1e9 pixels make 2e10 twips, which is past the range and becomes INT32_MIN. A double holds
  // 32-bit integers exactly, so nothing is lost by returning one.
  return std::isfinite(t) && t >= INT32_MIN && t <= INT32_MAX ? t : double(INT32_MIN);
}


}  // namespace

// Reads a property of a placed object; GetClipProperty handles the clip's own cases first and
// falls back to this. The object may be null, and then defaults apply, such as position 0, alpha
// 100 and visible. An index without a case gives a default Value.
Value PlacedProperty(PlayingMovie& player, const DisplayObject* o, const Matrix& toStage, int index) {
  Vm& vm = player.Script();
  const Matrix m = o ? o->matrix : Matrix{};
  switch (index) {
    case avm1::kPropX: return Value(Round(m.tx / kTwipsPerPixel, 0.05));
    case avm1::kPropY: return Value(Round(m.ty / kTwipsPerPixel, 0.05));
    case avm1::kPropXScale: return Value(ScaleOf(o).xscale);
    case avm1::kPropYScale: return Value(ScaleOf(o).yscale);
    // Multiplier and offset both count 256 as 100 percent: ma 128 with aa 0 reads as 50, and with
    // aa 64 as 75.
    case avm1::kPropAlpha: return Value(o ? o->color.ma * 100.0 / 256 + o->color.aa * 100.0 / 256 : 100.0);
    case avm1::kPropVisible: return Value(o ? o->visible : true);
    case avm1::kPropWidth:
    case avm1::kPropHeight: {
      // The box is measured in the parent's space, so the object's own scale and rotation count.
      // An xmin above xmax marks an empty box, which has to be caught before Width or Height is
      // used.
      const Rect r = o ? player.BoundsOf(*o, Matrix{}) : Rect{1, 0, 1, 0};
      if (r.xmin > r.xmax) return Value(0);
      return Value(index == avm1::kPropWidth ? static_cast<double>(r.Width()) / kTwipsPerPixel
                                             : static_cast<double>(r.Height()) / kTwipsPerPixel);
    }
    case avm1::kPropRotation: return Value(ScaleOf(o).rotation);
    // The stored name as it is: an unnamed object reads as empty here, while ClipObject::Name
    // gives its "instance" form.
    case avm1::kPropName: return vm.Str(o ? o->name : "");
    case avm1::kPropDropTarget: return vm.Str("");
    case avm1::kPropUrl: return vm.Str(player.Url());
    // The reverse of the mapping in SetPlacedProperty; MEDIUM and HIGH both read as 1.
    case avm1::kPropHighQuality: return Value(player.Quality() == "LOW" ? 0 : player.Quality() == "BEST" ? 2 : 1);
    case avm1::kPropSoundBufTime: {
      // One setting for the whole movie, kept on the root clip; 5 is the answer when there is no
      // root.
      const ClipObject* root = player.RootObject();
      return Value(root ? root->soundBufTime : 5);
    }
    case avm1::kPropQuality: return vm.Str(player.Quality());
    case avm1::kPropXMouse:
    case avm1::kPropYMouse: {
      // The pointer in the object's own space.
      const Matrix inv = toStage.Inverted();
      // The matrices carry their offsets in twips, so the pointer is converted before the inverse
      // is applied and the result is turned back into pixels.
      const double x = vm.input.mouseX * kTwipsPerPixel, y = vm.input.mouseY * kTwipsPerPixel;
      const double local = index == avm1::kPropXMouse ? inv.a * x + inv.c * y + inv.tx : inv.b * x + inv.d * y + inv.ty;
      return Value(Round(local / kTwipsPerPixel, 0.05));
    }
  }
  return {};
}

// Answers what needs the clip's timeline or script object and leaves the rest to PlacedProperty.
// Frames count from 0 inside and from 1 for scripts: frame 4 reads as 5, and -1, no frame, as 0.
Value ClipObject::GetClipProperty(int index) {
  Vm& vm = player_.Script();
  if (!state_) return {};
  DisplayObject* o = player_.ObjectOf(*state_);
  switch (index) {
    // A clip without frames (createEmptyMovieClip) is on none.
    case avm1::kPropCurrentFrame: return Value(std::max(state_->frame, -1) + 1);
    case avm1::kPropTotalFrames:
    case avm1::kPropFramesLoaded: {
      // Loaded and total frames share this case and so agree; an empty timeline still counts as 1.
      const Timeline* t = player_.TimelineOf(*state_);
      return Value(t ? std::max(t->Length(), 1) : 1);
    }
    case avm1::kPropWidth:
    case avm1::kPropHeight:
      // The root has no parent list to be measured in, so its size comes from its contents under
      // its own matrix. Other clips with a display object leave the switch and are measured by
      // PlacedProperty.
      if (!o || !state_->parent) {
        const Rect r = player_.StateBounds(*state_, o ? o->matrix : Matrix{});
        if (r.xmin > r.xmax) return Value(0);
        return Value(index == avm1::kPropWidth ? static_cast<double>(r.Width()) / kTwipsPerPixel
                                               : static_cast<double>(r.Height()) / kTwipsPerPixel);
      }
      break;
    case avm1::kPropTarget: return vm.Str(TargetPath(true));
    case avm1::kPropDropTarget: return vm.Str(dropTarget_);
    case avm1::kPropFocusRect: return FocusRectProperty(player_, focusRect, !state_->parent);
  }
  return PlacedProperty(player_, o, player_.StageMatrix(*state_), index);
}

// The focus rectangle setting lives on the script object, not on the display object, so it is
// split off before SetPlacedProperty, which ignores that index.
void ClipObject::SetClipProperty(int index, const Value& v) {
  if (!state_) return;
  if (index == avm1::kPropFocusRect) return SetFocusRectProperty(player_, focusRect, !state_->parent, v);
  SetPlacedProperty(player_, player_.ObjectOf(*state_), index, v);
}

namespace {

// From version 6 on, objects other than the root carry their own setting. Below that, and for the
// root, the movie's shared one is used.
bool OwnFocusRect(PlayingMovie& player, bool root) { return !root && player.Script().Version() >= 6; }

// Returns a reference so that callers can assign the shared setting in place. An undefined setting
// becomes true on first use. Without a root, the static is set back to true on each call, so a
// value written to it does not last.
Value& MovieFocusRect(PlayingMovie& player) {
  static Value none;
  ClipObject* root = player.RootObject();
  if (!root) return none = Value(true);
  if (root->focusRect.IsUndefined()) root->focusRect = Value(true);
  return root->focusRect;
}

}  // namespace

// An own setting that was not made reads as null, meaning that the movie's setting holds. The
// shared one reads as a boolean from version 6 on and as 1 or 0 before.
Value FocusRectProperty(PlayingMovie& player, const Value& own, bool root) {
  if (OwnFocusRect(player, root)) return own.IsUndefined() ? Value::Null() : own;
  const bool on = player.Script().ToBoolean(MovieFocusRect(player));
  return player.Script().Version() >= 6 ? Value(on) : Value(on ? 1 : 0);
}

// Null or undefined clears an own setting back to null, and other values are stored as their
// truth. The shared setting cannot be cleared: null and undefined leave it alone. An object turns
// it off from version 6 on and changes nothing before.
void SetFocusRectProperty(PlayingMovie& player, Value& own, bool root, const Value& v) {
  Vm& vm = player.Script();
  if (OwnFocusRect(player, root)) {
    own = v.IsNullish() ? Value::Null() : Value(vm.ToBoolean(v));
    return;
  }
  if (v.IsNullish()) return;
  if (v.IsObject()) {
    if (vm.Version() >= 6) MovieFocusRect(player) = Value(false);
    return;
  }
  const double d = vm.ToNumber(v);
  // Infinity is ignored below version 6; from 6 on it passes as a number other than 0 and turns
  // the setting on.
  if (std::isnan(d) || (vm.Version() < 6 && std::isinf(d))) return;
  MovieFocusRect(player) = Value(d != 0);
}

// An own setting decides when it is a boolean and the version is at least 6. Null or undefined
// hands the choice to the movie's setting.
bool FocusRectShown(PlayingMovie& player, const Value& own) {
  if (OwnFocusRect(player, false) && own.type == avm1::Type::Boolean) return own.b;
  return player.Script().ToBoolean(MovieFocusRect(player));
}

// Writes a property of a placed object. Quality and sound buffer time belong to the whole player
// and come first, as they need no display object; after them a null object ends the call.
// Position, scale, rotation, alpha and size run on to the scripted mark at the end, while name,
// visibility and read-only properties return before it.
void SetPlacedProperty(PlayingMovie& player, DisplayObject* o, int index, const Value& v) {
  Vm& vm = player.Script();
  if (index == avm1::kPropQuality || index == avm1::kPropHighQuality) {
    if (index == avm1::kPropQuality) {
      std::string q = vm.ToString(v);
      for (auto& c : q) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // Upper and lower case are alike by now; other words leave the quality as it was.
      if (q == "LOW" || q == "MEDIUM" || q == "HIGH" || q == "BEST") player.SetQuality(q);
    } else {
      // 0 is low, 2 and more best, any other number high.
      const double d = vm.ToNumber(v);
      if (!std::isnan(d)) player.SetQuality(d == 0 ? "LOW" : d >= 2 ? "BEST" : "HIGH");
    }
    return;
  }
  if (index == avm1::kPropSoundBufTime) {
    // Whole seconds, cut toward zero; what does not fit in 32 bits (and
    // infinity) gives the lowest value.
    const double d = std::trunc(vm.ToNumber(v));
    // The range is tested before the cast, because converting a double that does not fit in the
    // integer type is undefined in C++. NaN leaves the setting alone.
    if (ClipObject* root = player.RootObject(); root && !std::isnan(d))
      root->soundBufTime = d >= INT32_MIN && d <= INT32_MAX ? static_cast<std::int32_t>(d) : INT32_MIN;
    return;
  }
  if (!o || index == avm1::kPropFocusRect) return;
  if (index == avm1::kPropName) {
    // A name is the value's text alone (no valueOf); NaN names it "0".
    o->name = v.IsNumber() && std::isnan(v.n) ? "0" : vm.ToString(v);
    return;
  }
  // A value that is not a number (NaN) changes nothing.
  const double raw = vm.ToNumber(v);
  if (std::isnan(raw)) return;
  // Positions and scales stay within what a picture can show.
  const double d = std::clamp(raw, -1e8, 1e8);
  Matrix& m = o->matrix;
  auto finite = [](double x) { return std::isfinite(x); };
  switch (index) {
    // Positions take raw rather than the clamped d, since PositionTwips has its own rule for
    // values out of range.
    case avm1::kPropX: m.tx = PositionTwips(raw); break;
    case avm1::kPropY: m.ty = PositionTwips(raw); break;
    case avm1::kPropXScale:
    case avm1::kPropYScale:
    case avm1::kPropRotation: {
      // The scales and the angle are kept as set (a negative scale, an
      // infinite one); the matrix is made from them, keeping its skew.
      DisplayObject::ScaleAndRotation sr = ScaleOf(o);
      // These are the figures before the change, which match the matrix as it stands. Both axis
      // angles have to be worked out from them before sr takes the new value.
      const double sx = sr.xscale / 100, sy = sr.yscale / 100, r0 = sr.rotation / kRadToDeg;
      // Dividing by the signed scale recovers the true angle: a scale of -100 with a = -1 and b =
      // 0 gives 0 degrees, not 180. A zero or infinite scale leaves no usable direction, so the
      // kept rotation serves instead.
      double xa = sx != 0 && finite(sx) ? std::atan2(m.b / sx, m.a / sx) : (finite(r0) ? r0 : 0);
      // Without a usable y scale, the y axis takes the angle of the x axis, that is, no skew.
      double ya = sy != 0 && finite(sy) ? std::atan2(-m.c / sy, m.d / sy) : xa;
      if (index == avm1::kPropXScale) sr.xscale = raw;
      if (index == avm1::kPropYScale) sr.yscale = raw;
      if (index == avm1::kPropRotation) {
        // The angle is brought into the range from -180 to 180: 270 becomes -90, and 540 becomes
        // 180. An infinite one is kept as NaN, and the matrix then keeps its former angle.
        double r = std::fmod(raw, 360.0);  // NaN for infinities
        if (r > 180) r -= 360;
        else if (r < -180) r += 360;
        sr.rotation = r;
        if (finite(r)) {
          // Both axes turn together, so the difference between their angles stays the same.
          const double skew = ya - xa;
          xa = r / kRadToDeg;
          ya = xa + skew;
        }
      }
      // The clamp applies to the matrix alone; sr keeps the figure as given, to be read back. A
      // scale of 50 on both axes at angle 0 gives a = d = 0.5 and b = c = 0.
      const double nx = std::clamp(sr.xscale, -1e8, 1e8) / 100, ny = std::clamp(sr.yscale, -1e8, 1e8) / 100;
      m.a = nx * std::cos(xa), m.b = nx * std::sin(xa);
      m.c = -ny * std::sin(ya), m.d = ny * std::cos(ya);
      o->scaled = sr;
      // Stored after the matrix is rebuilt, since ScaleOf trusts the kept figures as long as this
      // copy equals the current matrix.
      o->scaledMatrix = m;
      break;
    }
    // Setting 50 gives a multiplier of 50 * 256 / 100 = 128. The offset aa stays as it is, though
    // it counts when the property is read.
    case avm1::kPropAlpha:
      // A 16-bit multiplier: what does not fit (infinity) gives 0.
      o->color.ma = finite(raw) ? static_cast<std::int32_t>(std::clamp(d, -32768.0, 32767.0) * 256 / 100) : 0;
      break;
    case avm1::kPropVisible:
      o->visible = raw != 0;
      if (!o->visible) player.Fields().CheckFocus();  // a hidden object loses the focus
      return;
    case avm1::kPropWidth:
    case avm1::kPropHeight: {
      // Infinity was already clamped to 1e8 and passes as a very large size; a negative size
      // changes nothing.
      if (!finite(d) || d < 0) return;
      // One of the clip's own axes takes the scale that gives the size: while
      // the scales and angle a script set hold, x for the width and y for the
      // height (a rotated clip may then show no change across); otherwise the
      // axis nearer the parent's axis of the size.
      const bool width = index == avm1::kPropWidth;
      const double lx = std::hypot(m.a, m.b), ly = std::hypot(m.c, m.d);
      bool xAxis = width;
      if (!(o->scaled && o->scaledMatrix == m) && lx > 0 && ly > 0) {
        // The share of each axis that runs along the measured direction, from 0 to 1. For the
        // width of a clip turned by 90 degrees, a is 0 and c has the full length, so the y axis
        // takes the scale. On a tie the width goes to x and the height to y.
        const double alongX = std::abs(width ? m.a : m.b) / lx, alongY = std::abs(width ? m.c : m.d) / ly;
        xAxis = width ? alongX >= alongY : alongX > alongY;
      }
      // The size with that axis at unit length (a flattened axis takes the
      // direction the other one, or the angle set, gives it).
      const double angle = lx > 0   ? std::atan2(m.b, m.a)
                           : ly > 0 ? std::atan2(-m.c, m.d)
                                    : (o->scaled && finite(o->scaled->rotation) ? o->scaled->rotation / kRadToDeg : 0);
      // Kept so that the trial axis below can be undone when there is nothing to measure.
      const Matrix before = m;
      if (xAxis) {
        m.a = lx > 0 ? m.a / lx : std::cos(angle), m.b = lx > 0 ? m.b / lx : std::sin(angle);
      } else {
        m.c = ly > 0 ? m.c / ly : -std::sin(angle), m.d = ly > 0 ? m.d / ly : std::cos(angle);
      }
      const Rect r = player.BoundsOf(*o, Matrix{});
      const double unit = r.xmin > r.xmax ? 0 : (width ? r.Width() : r.Height()) / double(kTwipsPerPixel);
      if (unit <= 0) {
        // A size given to what has none (an empty clip) leaves no scale that
        // gives it: the clip shows nothing until a size is given again.
        m = before;
        m.a = m.b = m.c = m.d = 0;
        break;
      }
      // A clip 50 pixels wide at scale 2, unrotated, is measured with a = 1, so unit is 50. Asking
      // for a width of 200 gives a factor of 4, and a becomes 4.
      const double f = d / unit;
      if (xAxis) m.a *= f, m.b *= f;
      else m.c *= f, m.d *= f;
      break;
    }
    default: return;  // read-only
  }
  o->scripted = true;
}

void ClipObject::GotoFrame(int frame, bool play) {
  if (state_) player_.ScriptGoto(*state_, frame, play);
}

// -1 means no such label or no timeline, and FrameOf then reads the text as a number.
int ClipObject::FindLabel(const std::string& label) {
  const Timeline* t = state_ ? player_.TimelineOf(*state_) : nullptr;
  return t ? t->FindLabel(label) : -1;
}

void ClipObject::SetPlaying(bool on) {
  if (state_) state_->playing = on;
}

bool ClipObject::Playing() { return state_ && state_->playing; }

// Counts from 0 and does not go below it, unlike state_->frame, which is -1 when there is no
// frame. ClipControl steps from this index.
int ClipObject::CurrentFrame() { return state_ ? std::max(state_->frame, 0) : 0; }

int ClipObject::TotalFrames() {
  const Timeline* t = state_ ? player_.TimelineOf(*state_) : nullptr;
  return t ? t->Length() : 1;
}

void ClipObject::CallFrame(int frame) {
  if (state_) player_.CallFrame(*state_, frame);
}

// --- MovieClip methods ----------------------------------------------------------------

namespace {

using Args = const Value*;

// The gate for natives that need a clip: a receiver of another kind, or a clip without a state,
// gives null. A result that is not null can be asked for State() straight away.
ClipObject* This(const Value& self) {
  auto* c = dynamic_cast<ClipObject*>(self.AsObject());
  return c && c->State() ? c : nullptr;
}

Value Arg(Args a, int n, int i) { return i < n ? a[i] : Value(); }

// Gives a frame index that counts from 0. Numbers skip the label search, but text is tried as a
// label first, so a label "5" wins over frame 5. ClipGoto ignores a negative result.
int FrameOf(Vm& vm, ClipObject* c, const Value& v) {
  if (v.IsNumber()) return avm1::FrameIndexOf(v.n);
  const std::string s = vm.ToString(v);
  const int label = c->FindLabel(s);
  if (label >= 0) return label;
  return avm1::FrameIndexOf(avm1::StringToNumber(s, vm.Version()));
}

Value ClipGoto(Vm& vm, const Value& self, Args a, int n, avm1::Object* f) {
  ClipObject* c = This(self);
  if (!c) return {};
  Value at = Arg(a, n, 0);
  // "path:frame" names a frame of another clip.
  if (!at.IsNumber()) {
    const std::string text = vm.ToString(at);
    // The last colon splits the text, so the path may hold colons itself. From here on c is the
    // clip the path names, and the label is looked up there: "/menu:open" goes to "open" in
    // "menu". A path that leads to no clip ends the call.
    if (const std::size_t colon = text.rfind(':'); colon != std::string::npos) {
      c = dynamic_cast<ClipObject*>(vm.ResolvePath(c, text.substr(0, colon)));
      if (!c || !c->State()) return {};
      at = vm.Str(text.substr(colon + 1));
    }
  }
  const int frame = FrameOf(vm, c, at);
  if (frame >= 0) c->GotoFrame(frame, static_cast<avm1::Function*>(f)->magic == 1);
  return {};
}

// The magic number given at installation picks play, stop, nextFrame or prevFrame. The last two
// pass false for play, and prevFrame stays at index 0 on the first frame.
Value ClipControl(Vm&, const Value& self, Args, int, avm1::Object* f) {
  ClipObject* c = This(self);
  if (!c) return {};
  switch (static_cast<avm1::Function*>(f)->magic) {
    case 0: c->SetPlaying(true); break;
    case 1: c->SetPlaying(false); break;
    case 2: c->GotoFrame(c->CurrentFrame() + 1, false); break;
    case 3: c->GotoFrame(std::max(0, c->CurrentFrame() - 1), false); break;
  }
  return {};
}

Value ClipGetDepth(Vm&, const Value& self, Args, int, avm1::Object*) {
  ClipObject* c = This(self);
  // Display list depths carry kScriptDepthBase on top of the number scripts use, so a depth below
  // the base reads as negative.
  return c ? Value(c->State()->depth - kScriptDepthBase) : Value();
}

Value ClipInstanceAtDepth(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  ClipObject* c = This(self);
  if (!c || n < 1) return {};
  const double d = vm.ToNumber(a[0]);
  // Keeps the cast below within range. Fractions are cut toward zero, so 2.9 looks at depth 2.
  if (!std::isfinite(d) || std::abs(d) > 1e9) return {};
  DisplayObject* o = c->State()->Find(static_cast<std::int32_t>(d) + kScriptDepthBase);
  if (!o) return {};
  if (o->kind == CharacterKind::Button) return Value(static_cast<avm1::Object*>(c->ButtonAt(o->depth)));
  if (o->sprite) return Value(static_cast<avm1::Object*>(c->Player()->ScriptOf(*o->sprite)));
  if (o->kind == CharacterKind::EditText && vm.Version() >= 6)
    return Value(static_cast<avm1::Object*>(c->Player()->Fields().FieldOf(*c->State(), *o)));
  // Shapes, texts and the like have no object of their own: their clip answers.
  return Value(static_cast<avm1::Object*>(c));
}

Value ClipSwfVersion(Vm& vm, const Value& self, Args, int, avm1::Object*) {
  return This(self) ? Value(vm.Version()) : Value();
}

Value ClipNextDepth(Vm&, const Value& self, Args, int, avm1::Object*) {
  ClipObject* c = This(self);
  if (!c) return {};
  // Starting from 0 gives 0 for an empty clip and for one whose objects lie below the script
  // range. Children at script depths 0 and 5 give 6.
  std::int32_t next = 0;
  for (const auto& o : c->State()->objects) next = std::max(next, o.depth - kScriptDepthBase + 1);
  return Value(next);
}

// A depth a script gives, as a 32-bit integer; none outside the script range.
std::optional<std::int32_t> DepthArg(Vm& vm, const Value& v) {
  const std::int32_t d = avm1::ToInt32(vm.ToNumber(v));
  if (d < kMinScriptDepth || d > kMaxScriptDepth) return std::nullopt;
  // The base is already included in the result, so callers pass it on as it is.
  return d + kScriptDepthBase;
}

// The new clip constructed, with the init object's properties (any object
// but a clip's own script object).
void ConstructMade(ClipObject* made, const Value& init) {
  // Creation can give null, and a clip without a state has nothing to construct. An init value
  // that is not an object gives no properties to copy.
  if (made && made->State()) made->Player()->Construct(*made->State(), init.AsObject());
}

// Object.registerClass(linkage, constructor)
Value ClipRegisterClass(Vm& vm, const Value&, Args a, int n, avm1::Object*) {
  if (n < 2) return Value(false);
  auto* root = dynamic_cast<ClipObject*>(vm.GetHost().Level(0));
  if (!root) return Value(false);
  avm1::Object* ctor = a[1].AsObject();
  // A value that is not a function is passed on as null rather than refused.
  if (ctor && ctor->kind != avm1::ObjectKind::Function) ctor = nullptr;
  return Value(root->Player()->RegisterClass(vm.ToString(a[0]), ctor));
}

Value ClipAttach(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  ClipObject* c = This(self);
  if (!c) return {};
  PlayingMovie* p = c->Player();
  const std::string id = vm.ToString(Arg(a, n, 0));
  const std::uint16_t sprite = p->GetMovie().Exported(id);
  const auto depth = DepthArg(vm, Arg(a, n, 2));
  // Exported gives 0 for an unknown linkage name. Both checks come before CreateClip, so a bad
  // name or depth leaves the display list untouched.
  if (!sprite || !depth) return {};
  ClipObject* made = p->CreateClip(*c->State(), sprite, vm.ToString(Arg(a, n, 1)), *depth);
  ConstructMade(made, Arg(a, n, 3));
  return made ? Value(static_cast<avm1::Object*>(made)) : Value();
}

Value ClipCreateEmpty(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  ClipObject* c = This(self);
  if (!c) return {};
  const auto depth = DepthArg(vm, Arg(a, n, 1));
  if (!depth) return {};
  // Character 0, which ClipAttach refuses, asks for a clip with no sprite of the movie behind it.
  ClipObject* made = c->Player()->CreateClip(*c->State(), 0, vm.ToString(Arg(a, n, 0)), *depth);
  return made ? Value(static_cast<avm1::Object*>(made)) : Value();
}

Value ClipDuplicate(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  ClipObject* c = This(self);
  if (!c) return {};
  const auto depth = DepthArg(vm, Arg(a, n, 1));
  if (!depth) return {};
  ClipObject* made = c->Player()->DuplicateClip(*c->State(), vm.ToString(Arg(a, n, 0)), *depth);
  ConstructMade(made, Arg(a, n, 2));
  return made ? Value(static_cast<avm1::Object*>(made)) : Value();
}

Value ClipRemove(Vm&, const Value& self, Args, int, avm1::Object*) {
  // The receiver does not go through This, because a text field or button may be removed this way
  // as well.
  RemoveByScript(self.AsObject());
  return {};
}

// Trades depth with a sibling object or moves to a depth given as a number. A target with another
// parent, or one that is off the stage, ends the call without a change.
Value ClipSwapDepths(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  ClipObject* c = This(self);
  if (!c) return {};
  TimelineState* parent = c->State()->parent;
  std::int32_t depth;
  const Value target = Arg(a, n, 0);
  avm1::Object* o = target.AsObject();
  if (auto* other = dynamic_cast<ClipObject*>(o)) {
    if (!other->State() || other->State()->parent != parent) return {};
    depth = other->State()->depth;
  } else if (auto* field = dynamic_cast<TextFieldObject*>(o)) {
    // A text field or a button of the same parent trades places too.
    if (!field->Display() || !parent || field->ParentClip()->State() != parent) return {};
    depth = field->Display()->depth;
  } else if (auto* button = dynamic_cast<ButtonObject*>(o)) {
    if (!button->Placed() || !parent || button->Owner()->State() != parent) return {};
    depth = button->Depth();
  } else {
    const auto d = DepthArg(vm, target);
    if (!d) return {};
    depth = *d;
  }
  // The old depth is read before the swap changes it. ButtonsMoved needs both depths to correct
  // the parent's cache, and it is called just when the swap took place.
  const std::int32_t from = c->State()->depth;
  if (c->Player()->SwapDepths(*c->State(), depth) && parent)
    c->Player()->ScriptOf(*parent)->ButtonsMoved(from, depth);
  return {};
}

// Nothing to bound reads as Flash Player's empty box, 0x7FFFFFF twips every
// side; taken into another clip's space, that number went through single
// precision and became 2^27.
Value BoundsObject(Vm& vm, const Rect& r, bool otherSpace = false) {
  avm1::Object* o = vm.NewObject();
  const bool empty = r.xmin > r.xmax;
  // In pixels these are 6710886.4 and 6710886.35, the same for all four sides.
  const double none = (otherSpace ? 134217728.0 : 134217727.0) / kTwipsPerPixel;
  vm.Set(o, "xMin", Value(empty ? none : r.xmin / double(kTwipsPerPixel)));
  vm.Set(o, "xMax", Value(empty ? none : r.xmax / double(kTwipsPerPixel)));
  vm.Set(o, "yMin", Value(empty ? none : r.ymin / double(kTwipsPerPixel)));
  vm.Set(o, "yMax", Value(empty ? none : r.ymax / double(kTwipsPerPixel)));
  return Value(o);
}


Value ClipGetBounds(Vm&, const Value& self, Args a, int n, avm1::Object*);

// Two or more arguments test a point, fewer test another clip or its path. A clip with an empty
// box hits nothing, whatever the arguments.
Value ClipHitTest(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  ClipObject* c = This(self);
  if (!c) return Value(false);
  PlayingMovie* p = c->Player();
  // Boxes on the stage (the box round each clip as the stage shows it).
  const Rect mine = p->StateBounds(*c->State(), p->StageMatrix(*c->State()));
  if (mine.xmin > mine.xmax) return Value(false);
  if (n >= 2) {
    // The point is in the root's coordinates: its own transform takes it
    // to the stage.
    Matrix rootMatrix;
    if (ClipObject* root = p->RootObject(); root && root->State())
      if (const DisplayObject* self = p->ObjectOf(*root->State())) rootMatrix = self->matrix;
    const double px = vm.ToNumber(a[0]) * kTwipsPerPixel, py = vm.ToNumber(a[1]) * kTwipsPerPixel;
    const double x = rootMatrix.a * px + rootMatrix.c * py + rootMatrix.tx;
    const double y = rootMatrix.b * px + rootMatrix.d * py + rootMatrix.ty;
    // With the shape flag: what is drawn there, not the bounds.
    if (n >= 3 && vm.ToBoolean(a[2]))
      return Value(StateContains(p->GetMovie(), *c->State(), p->StageMatrix(*c->State()), x, y));
    // The edges belong to the box, here and in the comparison of two clips below: boxes reaching
    // from 0 to 10 and from 10 to 20 do hit.
    return Value(x >= mine.xmin && x <= mine.xmax && y >= mine.ymin && y <= mine.ymax);
  }
  // The other clip, or its target path from this clip.
  const Value target = Arg(a, n, 0);
  avm1::Object* found = target.AsObject();
  if (!found && target.IsString()) {
    const std::string path = vm.ToString(target);
    if (!path.empty()) found = vm.ResolvePath(c, path);
  }
  auto* other = dynamic_cast<ClipObject*>(found);
  if (!other || !other->State()) return Value(false);
  const Rect theirs = p->StateBounds(*other->State(), p->StageMatrix(*other->State()));
  if (theirs.xmin > theirs.xmax) return Value(false);
  return Value(mine.xmin <= theirs.xmax && theirs.xmin <= mine.xmax && mine.ymin <= theirs.ymax &&
               theirs.ymin <= mine.ymax);
}

// Without arguments the box is in the clip's own space. With a clip on the stage as argument, it
// goes through the stage into that clip's space. With some other argument, the stage matrix stays
// in use.
Value ClipGetBounds(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  ClipObject* c = This(self);
  if (!c) return {};
  PlayingMovie* p = c->Player();
  Matrix m = p->StageMatrix(*c->State());
  auto* space = dynamic_cast<ClipObject*>(Arg(a, n, 0).AsObject());
  if (space && space->State())
    m = m.Then(p->StageMatrix(*space->State()).Inverted());
  else if (n == 0)
    m = Matrix{};
  return BoundsObject(vm, p->StateBounds(*c->State(), m), n > 0 && space != c);
}

// Changes the point object in place and returns nothing. Both coordinates are read before either
// is written, since each result depends on both. Magic 1 inverts the matrix for globalToLocal.
Value ClipLocalGlobal(Vm& vm, const Value& self, Args a, int n, avm1::Object* f) {
  ClipObject* c = This(self);
  avm1::Object* point = Arg(a, n, 0).AsObject();
  if (!c || !point) return {};
  PlayingMovie* p = c->Player();
  Matrix m = p->StageMatrix(*c->State());
  if (static_cast<avm1::Function*>(f)->magic == 1) m = m.Inverted();
  const double x = vm.ToNumber(vm.Get(point, "x")) * kTwipsPerPixel;
  const double y = vm.ToNumber(vm.Get(point, "y")) * kTwipsPerPixel;
  vm.Set(point, "x", Value((m.a * x + m.c * y + m.tx) / kTwipsPerPixel));
  vm.Set(point, "y", Value((m.b * x + m.d * y + m.ty) / kTwipsPerPixel));
  return {};
}

// Serves getBytesLoaded and getBytesTotal alike, so a script that compares the two finds them
// equal.
Value ClipBytes(Vm&, const Value& self, Args, int, avm1::Object*) {
  ClipObject* c = This(self);
  if (!c) return {};
  // A sprite counts its own tags; the root the whole file.
  PlayingMovie* p = c->Player();
  if (c == p->RootObject()) return Value(static_cast<double>(p->GetMovie().header.fileLength));
  const Timeline* t = p->TimelineOf(*c->State());
  return Value(static_cast<double>(t ? t->bytes : 0));
}


// Reports the request under its name and loads nothing. Magic 0 stands for loadMovie and 1 for
// loadVariables; the receiver is not used, so the global functions can share this native.
Value ClipLoad(Vm& vm, const Value&, Args, int, avm1::Object* f) {
  const char* what = static_cast<avm1::Function*>(f)->magic ? "loadVariables" : "loadMovie";
  vm.ReportOnce(what, std::string("La película pidió ") + what + "; no se carga nada de fuera.");
  return {};
}

Value ClipGetUrl(Vm& vm, const Value&, Args, int, avm1::Object*) {
  vm.ReportOnce("getURL", "La película pidió getURL; no se abre nada fuera del programa.");
  return {};
}

// startDrag([lockCenter, left, top, right, bottom]): the rectangle only when all four are given.
Value ClipStartDrag(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  ClipObject* c = This(self);
  if (!c) return {};
  double rect[4];
  // Fills as many sides as were given. With three arguments two entries are set, and the call
  // below passes nullptr, so the unset ones are not read.
  for (int i = 0; i < 4 && i + 1 < n; ++i) rect[i] = vm.ToNumber(a[i + 1]);
  vm.GetHost().StartDrag(c, vm.ToBoolean(Arg(a, n, 0)), n >= 5 ? rect : nullptr);
  return {};
}

// The drag belongs to the host, so the receiver does not matter, even one without a state.
Value ClipStopDrag(Vm& vm, const Value&, Args, int, avm1::Object*) {
  vm.GetHost().StopDrag();
  return {};
}

// _lockroot: false until set, then the value's truth.
Value ClipLockRoot(Vm& vm, const Value& self, Args a, int n, avm1::Object* f) {
  ClipObject* c = This(self);
  if (!c) return {};
  // Magic 0 is the getter, magic 1 the setter.
  if (static_cast<avm1::Function*>(f)->magic == 0) return Value(c->lockRoot);
  c->lockRoot = vm.ToBoolean(Arg(a, n, 0));
  return {};
}

}  // namespace

// Builds the prototype and publishes it as vm.clipProto before filling it. Where methods share a
// native, the magic number passed here must agree with the test inside that native: swapping 0 and
// 1 on the goto methods would swap stop and play.
void InstallClipMethods(Vm& vm) {
  avm1::Object* proto = vm.NewObject();
  vm.clipProto = proto;
  vm.DefineClass(
      vm.global, "MovieClip", [](Vm&, const Value& self, const Value*, int, avm1::Object*) { return self; }, proto);
  vm.Method(proto, "play", ClipControl, 0);
  vm.Method(proto, "stop", ClipControl, 1);
  vm.Method(proto, "nextFrame", ClipControl, 2);
  vm.Method(proto, "prevFrame", ClipControl, 3);
  vm.Method(proto, "gotoAndStop", ClipGoto, 0);
  vm.Method(proto, "gotoAndPlay", ClipGoto, 1);
  vm.Method(proto, "getDepth", ClipGetDepth);
  vm.Method(proto, "getNextHighestDepth", ClipNextDepth);
  vm.Method(proto, "getInstanceAtDepth", ClipInstanceAtDepth);
  vm.Method(proto, "getSWFVersion", ClipSwfVersion);
  vm.Method(proto, "attachMovie", ClipAttach);
  vm.Method(proto, "createEmptyMovieClip", ClipCreateEmpty);
  vm.Method(proto, "duplicateMovieClip", ClipDuplicate);
  vm.Method(proto, "removeMovieClip", ClipRemove);
  vm.Method(proto, "swapDepths", ClipSwapDepths);
  vm.Method(proto, "hitTest", ClipHitTest);
  vm.Method(proto, "getBounds", ClipGetBounds);
  vm.Method(proto, "localToGlobal", ClipLocalGlobal, 0);
  vm.Method(proto, "globalToLocal", ClipLocalGlobal, 1);
  vm.Method(proto, "getBytesLoaded", ClipBytes);
  vm.Method(proto, "getBytesTotal", ClipBytes);
  vm.Method(proto, "loadMovie", ClipLoad, 0);
  vm.Method(proto, "loadVariables", ClipLoad, 1);
  vm.Method(proto, "getURL", ClipGetUrl);
  vm.Method(proto, "startDrag", ClipStartDrag);
  vm.Method(proto, "stopDrag", ClipStopDrag);
  // Defaults on the prototype: a clip reads true until it has a value of its own.
  vm.Hidden(proto, "enabled", Value(true));
  vm.Hidden(proto, "useHandCursor", Value(true));
  // The value stored here stays empty. Reads and writes go through the accessors to lockRoot on
  // the receiving clip, so clips do not share the setting.
  avm1::Property& lockRoot = proto->Put(vm.Key("_lockroot"), "_lockroot", Value(), avm1::kDontEnum);
  lockRoot.getter = vm.NewNative(ClipLockRoot, 0);
  lockRoot.setter = vm.NewNative(ClipLockRoot, 1);
  // These add to the same prototype, so they come after it has been made.
  InstallDrawingMethods(vm, proto);
  InstallColorClasses(vm, proto);
  InstallTextSnapshot(vm, proto);
  InstallBitmapData(vm, proto);
  vm.Method(vm.global, "loadMovie", ClipLoad, 0);
  vm.Method(vm.global, "loadMovieNum", ClipLoad, 0);
  vm.Method(vm.global, "loadVariables", ClipLoad, 1);
  vm.Method(vm.global, "loadVariablesNum", ClipLoad, 1);
  vm.Method(vm.global, "getURL", ClipGetUrl);
  // Classes on clips: the player keeps which sprite takes which class.
  if (const Value object = vm.Get(vm.global, "Object"); object.IsObject())
    vm.Method(object.o, "registerClass", ClipRegisterClass);
}

}  // namespace zodi::swf

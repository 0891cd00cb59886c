// SPDX-License-Identifier: GPL-3.0-or-later
// The text fields of a movie: their script objects made when first needed,
// fields made by script and removed, variables shown in fields and set from
// them, the focus, and the learner's input (a click, a drag that selects,
// keys that edit an input field, Tab).
#include "swf/script/TextFields.h"

#include <algorithm>
#include <cmath>

#include "swf/script/Button.h"
#include "swf/script/PlayingMovie.h"
#include "swf/script/MovieClip.h"
#include "swf/script/ScriptHelpers.h"
#include "swf/script/TextField.h"

namespace zodi::swf {

using namespace script_detail;

// --- the fields of a movie -------------------------------------------------------------

TextFields::TextFields(PlayingMovie& player) : player_(player) {}

avm1::Vm& TextFields::Script() { return player_.Script(); }

// The serial stored on the display object is the key into fields_. Zero, or a serial with no entry
// left, means the field has no script object, so a new serial is handed out and a new object
// registered under it. A later call for the same placement finds that object again.
TextFieldObject* TextFields::FieldOf(TimelineState& parent, DisplayObject& o) {
  if (o.kind != CharacterKind::EditText) return nullptr;
  if (o.serial)
    if (auto it = fields_.find(o.serial); it != fields_.end()) return it->second;
  Vm& vm = Script();
  o.serial = nextSerial_++;
  auto* f = vm.Adopt(new TextFieldObject(vm.textFieldProto, *this, player_.ScriptOf(parent), o.serial));
  fields_[o.serial] = f;
  f->ListenToItself();
  const Movie& movie = player_.GetMovie();
  if (o.field) {
    // A picture of a field a script owned (a kept state): its own look.
    f->def = o.field->def;
    f->text.SetParagraphs(o.field->paragraphs);
    f->background = o.field->background;
    f->backgroundColor = o.field->backgroundColor;
    f->borderColor = o.field->borderColor;
    f->newFormat = f->text.FormatAt(0, {});
    f->Changed();
    return f;
  }
  const auto it = movie.editTexts.find(o.character);
  if (it != movie.editTexts.end()) f->def = it->second;
  EditTextDef& d = f->def;
  // The starting look comes from the definition, with the face replaced when the movie holds the
  // named font. It serves as newFormat, and as the base that the text's own tags are read against.
  CharFormat base{d.DefaultFormat(), d.layout};
  if (d.font)
    if (const auto font = movie.fonts.find(*d.font); font != movie.fonts.end()) base.text.face = font->second.name;
  f->newFormat = base;
  f->background = d.border;
  // An auto-sizing field takes its mode from the alignment of its text; an alignment other than
  // right or center counts as left.
  if (d.autoSize)
    f->autoSize = d.layout.align == TextAlign::Right    ? AutoSize::Right
                  : d.layout.align == TextAlign::Center ? AutoSize::Center
                                                        : AutoSize::Left;
  const bool spacing = vm.Version() >= 8;
  // Text stored on the placement takes the place of the definition's text. It passes no flag for
  // an ending line break, so no empty last line is added here.
  if (o.text) {
    f->text.SetParagraphs(TextParagraphs(*o.text, d.html, base.text, base.para, nullptr, true, spacing));
  } else {
    // The field's own text keeps a line break it ends with (an empty last
    // line); up to version 6 the tags of a single line break lines too.
    bool ended = false;
    std::vector<TextParagraph> paragraphs =
        TextParagraphs(d.text, d.html, base.text, base.para, &ended, d.multiline || vm.Version() < 7, spacing);
    // The added empty line copies the format of the paragraph before it. back() relies on
    // TextParagraphs returning at least one paragraph whenever it sets the flag.
    if (ended) paragraphs.push_back({paragraphs.back().format, {}});
    f->text.SetParagraphs(paragraphs);
  }
  f->Changed();
  return f;
}

// Makes the placement and its script object together, so FieldOf later finds the field by its
// serial instead of looking for a definition. Returns null when no object could be inserted at
// that depth.
TextFieldObject* TextFields::Create(TimelineState& parent, const std::string& name, std::int32_t depth, double x,
                                    double y, double width, double height) {
  DisplayObject* o = player_.InsertObject(parent, depth);
  if (!o) return nullptr;
  o->kind = CharacterKind::EditText;
  o->name = name;
  // A value that is not finite becomes 0, and the clamp comes before the scaling so that the twips
  // fit 32 bits: at 20 twips to the pixel, 1e9 pixels is cut to 1e7, or 2e8 twips. A negative
  // width or height is raised to 0 further down.
  auto clampTwips = [](double v) { return std::isfinite(v) ? std::clamp(v, -1e7, 1e7) * kTwipsPerPixel : 0.0; };
  o->matrix.tx = std::round(clampTwips(x));
  o->matrix.ty = std::round(clampTwips(y));
  o->scripted = true;
  Vm& vm = Script();
  o->serial = nextSerial_++;
  auto* f = vm.Adopt(new TextFieldObject(vm.textFieldProto, *this, player_.ScriptOf(parent), o->serial));
  fields_[o->serial] = f;
  f->ListenToItself();
  EditTextDef& d = f->def;
  d.bounds = {0, static_cast<std::int32_t>(std::round(std::max(0.0, clampTwips(width)))), 0,
              static_cast<std::int32_t>(std::round(std::max(0.0, clampTwips(height))))};
  d.readOnly = true;
  d.height = 12 * kTwipsPerPixel;
  d.color = Rgba{0, 0, 0, 255};
  f->newFormat.text = d.DefaultFormat();
  f->newFormat.text.face = kDefaultFace;
  f->Changed();
  return f;
}

void TextFields::Duplicate(TextFieldObject* f, const std::string& name, std::int32_t depth) {
  const DisplayObject* src = f->Display();
  TimelineState* parent = f->ParentClip()->State();
  if (!src || !parent || depth == src->depth) return;
  // What the copy needs is read out of src first. InsertObject changes the list of objects that
  // src points into, so src is not touched after it.
  const std::uint16_t character = src->character;
  // Where the field was placed, before it sized itself.
  Matrix matrix = src->matrix;
  matrix.tx += f->AutoSizeShiftX();
  matrix.ty += f->AutoSizeShiftY();
  const ColorTransform color = src->color;
  const bool readOnly = f->def.readOnly;
  // Character 0 means there is no definition to build the copy from, so the field is made through
  // Create with an empty box, and the matrix, color and readOnly are then carried over. For other
  // characters the placement alone is enough: FieldOf builds the script object when it is first
  // needed.
  if (character == 0) {
    TextFieldObject* copy = Create(*parent, name, depth, 0, 0, 0, 0);
    if (!copy) return;
    copy->def.readOnly = readOnly;
    if (DisplayObject* o = copy->Display()) {
      o->matrix = matrix;
      o->color = color;
    }
    copy->Changed();
    return;
  }
  DisplayObject* o = player_.InsertObject(*parent, depth);
  if (!o) return;
  o->kind = CharacterKind::EditText;
  o->character = character;
  o->name = name;
  o->matrix = matrix;
  o->color = color;
  o->scripted = true;
}

void TextFields::Remove(TextFieldObject* f) {
  DisplayObject* o = f->Display();
  if (!o) return;
  if (focus_ == f) SetFocusObject(nullptr);
  player_.RemoveObject(*f->ParentClip()->State(), o->depth);
}

void TextFields::AddRoots(std::vector<avm1::Object*>& roots) {
  // Fields that have left the stage are dropped from the map while the roots are gathered, so from
  // then on the map no longer keeps them alive; a script that still holds one can.
  for (auto it = fields_.begin(); it != fields_.end();) {
    if (!it->second->OnStage()) {
      it = fields_.erase(it);
      continue;
    }
    roots.push_back(it->second);
    ++it;
  }
  // The focused object is a root of its own, since it may have left the stage, or be a button or a
  // clip, and focus_ would otherwise point at freed memory.
  if (focus_) roots.push_back(focus_);
}

// --- variables ---------------------------------------------------------------------------

void TextFields::SyncVariable(TextFieldObject* f, bool out) {
  // With `out` set the field's text goes to the variable, as after an edit. Without it the
  // variable's value goes to the field, unless the variable does not exist yet: then it is created
  // from the field's text.
  const std::string& name = f->def.variableName;
  if (name.empty() || !f->OnStage()) return;
  Vm& vm = Script();
  // "a.b.c", "/a/b:c", "a/b/c": the holder's path and the variable's name.
  std::string path, var = name;
  // A colon is looked for first, then a dot, then a slash, so "/a/b:c" splits into "/a/b" and "c"
  // and not at its last slash. "/score" leaves an empty path, just as a plain "score" does, and is
  // therefore set to "/"; the plain name is resolved from the field's parent clip.
  if (const std::size_t colon = name.rfind(':'); colon != std::string::npos) {
    path = name.substr(0, colon), var = name.substr(colon + 1);
  } else if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) {
    path = name.substr(0, dot), var = name.substr(dot + 1);
  } else if (const std::size_t slash = name.rfind('/'); slash != std::string::npos) {
    path = name.substr(0, slash), var = name.substr(slash + 1);
    if (path.empty()) path = "/";
  }
  path = ToScript(vm, path);  // the names as the movie's scripts write them
  var = ToScript(vm, var);
  avm1::Object* holder = vm.ResolvePath(f->ParentClip(), path);
  if (!holder || var.empty()) return;
  // A variable of the holder or its prototypes (not a child of the same
  // name: a field is often named as its variable).
  bool exists = false;
  // The limit ends the walk if the chain of prototypes runs in a circle.
  int guard = 0;
  for (avm1::Object* p = holder; p && !exists && guard < 256; p = p->proto, ++guard) exists = p->FindOwn(vm.Key(var));
  if (out || !exists) {
    const std::string text = ToScript(vm, f->HtmlText());
    vm.Set(holder, var, vm.Str(text));
    // Remembering what was written makes the next reading see an equal value and leave the field
    // alone.
    f->bound = text;
    return;
  }
  const std::string value = vm.ToString(vm.Get(holder, var));
  // The value is compared with the last one passed between the two, not with the text now shown.
  // An unchanged variable therefore does not overwrite the field again, which would also be wasted
  // work each time the variables are synced.
  if (f->bound && *f->bound == value) return;
  f->bound = value;
  f->SetText(FromScript(vm, value), f->def.html);
}

// Runs `f` and ends a script error or an abort here, so that one failing getter or setter does not
// stop the caller's loop or the handling of a key. An uncaught throw is reported; an abort passes
// silently.
template <class F>
void TextFields::Guarded(F&& f) {
  // Getters, setters, watches and toString of the variables are scripts.
  try {
    f();
  } catch (const avm1::ScriptThrow&) {
    Script().ReportOnce("uncaught", "Un guion de la película lanzó un error que nadie atrapó.");
  } catch (const avm1::ScriptAbort&) {
  }
}

void TextFields::Collect(TimelineState& s, int nesting, std::vector<TextFieldObject*>& out) {
  // Clips nested deeper than this are left out, which bounds the recursion.
  if (nesting > kMaxSpriteNesting + 4) return;
  const Movie& movie = player_.GetMovie();
  for (DisplayObject& o : s.objects) {
    if (o.sprite) {
      Collect(*o.sprite, nesting + 1, out);
      continue;
    }
    if (o.kind != CharacterKind::EditText) continue;
    TextFieldObject* f = nullptr;
    if (o.serial)
      if (auto it = fields_.find(o.serial); it != fields_.end()) f = it->second;
    if (!f) {
      const auto def = movie.editTexts.find(o.character);
      // A field with neither a script object nor a variable is passed over before FieldOf, so that
      // syncing does not build objects for plain text.
      if (def == movie.editTexts.end() || def->second.variableName.empty()) continue;
      f = FieldOf(s, o);  // runs no script
    }
    if (f && !f->def.variableName.empty()) out.push_back(f);
  }
}

void TextFields::SyncVariables() {
  TimelineState* root = player_.RootObject() ? player_.RootObject()->State() : nullptr;
  if (!root) return;
  // The fields first: the variables' scripts may change the stage.
  std::vector<TextFieldObject*> bound;
  Collect(*root, 0, bound);
  // The script of one variable may take a later field off the stage, so the check is made again
  // just before each field's turn.
  for (TextFieldObject* f : bound)
    if (f->OnStage()) Guarded([&] { SyncVariable(f, false); });
}

// --- focus and typing --------------------------------------------------------------------

avm1::Object* TextFields::FocusObject() {
  // focus_ can go on pointing at an object that has left the stage until CheckFocus clears it;
  // until then it reads as no focus.
  return focus_ && focus_->clip && focus_->clip->OnStage() ? focus_ : nullptr;
}

// Null also when a button or a clip has the focus, so the typing code below needs no check of its
// own for them.
TextFieldObject* TextFields::Focus() { return dynamic_cast<TextFieldObject*>(FocusObject()); }

bool TextFields::Shown(avm1::Object* o) {
  TimelineState* s = nullptr;
  if (auto* f = dynamic_cast<TextFieldObject*>(o)) {
    const DisplayObject* d = f->Display();
    if (!d || !d->visible || !f->ParentClip()) return false;
    s = f->ParentClip()->State();
  } else if (auto* b = dynamic_cast<ButtonObject*>(o)) {
    const DisplayObject* d = b->Placed();
    if (!d || !d->visible || !b->Owner()) return false;
    s = b->Owner()->State();
  } else if (auto* c = dynamic_cast<ClipObject*>(o)) {
    s = c->State();
  }
  // The object's own visibility was tested above for fields and buttons; this walk tests the clips
  // around it, and for a clip the clip itself. One hidden ancestor hides everything inside it.
  for (int guard = 0; s && guard < 256; s = s->parent, ++guard) {
    const DisplayObject* d = player_.ObjectOf(*s);
    if (d && !d->visible) return false;
  }
  // The walk must have come out at the top. Stopping at the limit of 256 levels counts as not
  // shown.
  return s == nullptr;
}

// True when the focused object stands at `depth` in `parent`, or lies somewhere inside the object
// that does.
bool TextFields::FocusIn(const TimelineState& parent, std::int32_t depth) {
  avm1::Object* o = FocusObject();
  const TimelineState* s = nullptr;
  std::int32_t at = 0;
  if (auto* f = dynamic_cast<TextFieldObject*>(o)) {
    if (!f->Display() || !f->ParentClip()) return false;
    s = f->ParentClip()->State();
    at = f->Display()->depth;
  } else if (auto* b = dynamic_cast<ButtonObject*>(o)) {
    if (!b->Owner()) return false;
    s = b->Owner()->State();
    at = b->Depth();
  } else if (auto* c = dynamic_cast<ClipObject*>(o)) {
    if (!c->State()) return false;
    // A clip's own place is a depth in its parent's state, so the walk starts one level up, with
    // the same meaning of `s` and `at` as for fields and buttons.
    s = c->State()->parent;
    at = c->State()->depth;
  }
  // `at` must take the depth of `s` before `s` moves up. For a focused field at depth 3 in a clip
  // at depth 5 of the root, the pairs tried are (clip, 3) and then (root, 5), so asking for depth
  // 5 of the root gives true.
  for (int guard = 0; s && guard < 256; at = s->depth, s = s->parent, ++guard)
    if (s == &parent && at == depth) return true;
  return false;
}

void TextFields::CheckFocus() {
  avm1::Object* had = focus_;
  if (!had) return;
  if (!(had->clip && had->clip->OnStage()) || !Shown(had)) SetFocusObject(nullptr);
}

namespace {

// A clip with pointer handlers (any property under their names, even
// undefined) acts as a button.
bool ActsAsButton(Vm& vm, avm1::Object* clip) {
  for (const char* h : {"onPress", "onRelease", "onReleaseOutside", "onRollOver", "onRollOut", "onDragOver", "onDragOut"})
    if (vm.Has(clip, h)) return true;
  return false;
}

}  // namespace

// Fields and buttons on the stage qualify as they are; a clip must ask for it with focusEnabled or
// have a pointer handler. Reading focusEnabled may run a getter.
bool TextFields::Focusable(avm1::Object* o) {
  if (!o || !o->clip || !o->clip->OnStage()) return false;
  if (dynamic_cast<TextFieldObject*>(o) || dynamic_cast<ButtonObject*>(o)) return true;
  if (!dynamic_cast<ClipObject*>(o)) return false;
  Vm& vm = Script();
  return vm.ToBoolean(vm.Get(o, "focusEnabled")) || ActsAsButton(vm, o);
}

void TextFields::Blink() {
  TextFieldObject* f = Focus();
  if (!f || !f->IsInput()) return;
  // The caret changes every 500 units of the timer, counted from blinkFrom_: 700 after it the
  // quotient is 1, odd, so hidden; at 1200 it is 2, so shown again. Focusing and typing reset
  // blinkFrom_, which makes the caret visible at once.
  const bool shown = static_cast<long long>((player_.Timer() - blinkFrom_) / 500) % 2 == 0;
  // The field is marked as changed only when the caret flips, not at each call.
  if (shown == caretShown_) return;
  caretShown_ = shown;
  f->Changed();
}

void TextFields::SetFocus(TextFieldObject* f) { SetFocusObject(f); }

void TextFields::SetFocusObject(avm1::Object* o) {
  avm1::Object* old = focus_;
  // Giving the focus to its present holder runs no handlers and leaves the selection as it is.
  if (o == old) return;
  // The new focus is in place before the handlers run, so a handler that asks sees the new state,
  // and one that moves the focus on re-enters here with this object as the old one.
  focus_ = o;
  player_.FocusMoved(o);  // in the order of the moves, before their handlers move it on
  blinkFrom_ = player_.Timer();
  caretShown_ = true;
  Vm& vm = Script();
  // Handlers get null, not undefined, where there is no object on the other side of the move.
  const Value oldValue = old ? Value(old) : Value::Null();
  const Value newValue = o ? Value(o) : Value::Null();
  // The one that loses it hears first, then the one that gains it, then
  // Selection's listeners.
  if (old) {
    if (auto* f = dynamic_cast<TextFieldObject*>(old)) f->Changed();  // no caret
    vm.CallHandler(old, "onKillFocus", {newValue});
  }
  if (o) {
    if (auto* f = dynamic_cast<TextFieldObject*>(o)) {
      f->selBegin = 0;  // all of it selected (a click then puts the caret where it was)
      f->selEnd = f->text.Length();
      f->Changed();
    }
    vm.CallHandler(o, "onSetFocus", {oldValue});
  }
  if (selection) vm.Broadcast(selection, "onSetFocus", {oldValue, newValue});
}

// Finds the topmost field under a stage point. `m` takes the coordinates of `s` to the stage. With
// `any` set, fields that cannot be selected count too, as LinkAt needs.
TextFieldObject* TextFields::FieldUnder(TimelineState& s, const Matrix& m, double x, double y, int nesting, bool any) {
  if (nesting > kMaxSpriteNesting + 4) return nullptr;
  // The list is walked from its end because later objects lie over earlier ones. A clip is
  // searched through before the objects beneath it.
  for (std::size_t i = s.objects.size(); i-- > 0;) {
    DisplayObject& o = s.objects[i];
    if (!o.visible) continue;
    const Matrix full = o.matrix.Then(m);
    if (o.sprite) {
      if (TextFieldObject* f = FieldUnder(*o.sprite, full, x, y, nesting + 1, any)) return f;
      continue;
    }
    if (o.kind != CharacterKind::EditText) continue;
    Rect b;
    if (o.field) {
      b = o.field->def.bounds;
    } else {
      const auto def = player_.GetMovie().editTexts.find(o.character);
      if (def == player_.GetMovie().editTexts.end()) continue;
      b = def->second.bounds;
    }
    // The point is taken back into the field's own coordinates instead of moving the box to the
    // stage, so the test also holds for a rotated or skewed field. The edges count as inside.
    const Matrix inv = full.Inverted();
    const double lx = inv.a * x + inv.c * y + inv.tx, ly = inv.b * x + inv.d * y + inv.ty;
    if (lx < b.xmin || lx > b.xmax || ly < b.ymin || ly > b.ymax) continue;
    TextFieldObject* f = FieldOf(s, o);
    if (f && (any || !f->def.noSelect)) return f;  // an input field too only when selectable
  }
  return nullptr;
}

// Gives the place in the text where a caret belongs for a stage point. The field must be on the
// stage, as its placement and its parent's state are used unchecked. The measure gets the field's
// present bounds, not the definition's, and the scroll offset turns the visible height into a
// height in the whole text.
int TextFields::IndexUnder(TextFieldObject* f, double x, double y) {
  const Matrix inv = f->Display()->matrix.Then(player_.StageMatrix(*f->ParentClip()->State())).Inverted();
  EditTextDef d = f->def;
  d.bounds = f->Bounds();
  return Measure().IndexAt(d, f->text.Paragraphs(f->newFormat), inv.a * x + inv.c * y + inv.tx,
                           inv.b * x + inv.d * y + inv.ty + f->ScrollOffset());
}

TextFieldObject* TextFields::FieldAt(double x, double y) {
  TimelineState* root = player_.RootObject() ? player_.RootObject()->State() : nullptr;
  return root ? FieldUnder(*root, player_.StageMatrix(*root), x, y, 0) : nullptr;
}

void TextFields::PointerDown(double x, double y, bool taken) {
  dragging_ = false;
  TextFieldObject* f = taken ? nullptr : FieldAt(x, y);
  // A click taken by something else, or on no selectable field, clears the focus. This call must
  // come before the caret is set, because gaining the focus selects the whole text. Its handlers
  // may also remove the field, hence the check after it.
  SetFocus(f);
  if (!f || !f->OnStage()) return;
  // The caret where the click was; a drag from there selects.
  const int at = IndexUnder(f, x, y);  // -1 without a measure: the end
  f->selBegin = f->selEnd = at < 0 ? f->text.Length() : std::min(static_cast<std::size_t>(at), f->text.Length());
  f->Changed();
  dragging_ = true;
}

// Gives the url of the character under the point, or an empty string when there is no field, no
// character or no link. `field` is set once a character is hit, even if that character carries no
// url.
std::string TextFields::LinkAt(double x, double y, TextFieldObject** field) {
  TimelineState* root = player_.RootObject() ? player_.RootObject()->State() : nullptr;
  TextFieldObject* f = root ? FieldUnder(*root, player_.StageMatrix(*root), x, y, 0, true) : nullptr;
  if (!f || !f->Display() || !f->ParentClip() || !f->ParentClip()->State()) return {};
  const Matrix inv = f->Display()->matrix.Then(player_.StageMatrix(*f->ParentClip()->State())).Inverted();
  EditTextDef d = f->def;
  d.bounds = f->Bounds();
  // CharAt asks which character lies under the point, where IndexUnder asks for the nearest caret
  // position; a negative answer means none.
  const int at = Measure().CharAt(d, f->text.Paragraphs(f->newFormat), inv.a * x + inv.c * y + inv.tx,
                                  inv.b * x + inv.d * y + inv.ty + f->ScrollOffset());
  if (at < 0 || static_cast<std::size_t>(at) >= f->text.Length()) return {};
  if (field) *field = f;
  return f->text.FormatAt(static_cast<std::size_t>(at), f->newFormat).text.url;
}

// Returns whether the point was on a link, so true also when the link led to no call.
bool TextFields::FollowLink(double x, double y) {
  TextFieldObject* f = nullptr;
  const std::string url = LinkAt(x, y, &f);
  if (url.empty() || !f) return false;
  Vm& vm = Script();
  constexpr std::string_view kScheme = "asfunction:";
  // The url's capitals are lowered for the comparison, so "AsFunction:go" matches as well.
  const bool isCall = url.size() >= kScheme.size() &&
                      std::equal(kScheme.begin(), kScheme.end(), url.begin(), [](char a, char b) {
                        return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
                      });
  if (!isCall) {
    vm.ReportOnce("getURL", "La película pidió getURL; no se abre nada fuera del programa.");
    return true;
  }
  // The function's name up to the first comma, its one argument after it.
  const std::string call = url.substr(kScheme.size());
  // Later commas belong to the argument: "asfunction:go,3,4" calls `go` with the single string
  // "3,4". Without a comma the whole rest is the name and no argument is passed.
  const std::size_t comma = call.find(',');
  const std::string name = call.substr(0, comma);
  std::vector<Value> args;
  if (comma != std::string::npos) args.push_back(vm.Str(call.substr(comma + 1)));
  if (name.empty()) return true;
  // A path names the object that holds the function; the function is
  // called as that object's method.
  ClipObject* clip = f->ParentClip();
  // Getters on the way are scripts too.
  Guarded([&] {
    avm1::Object* holder = clip;
    std::string method = name;
    if (const std::size_t dot = name.find_last_of("./:"); dot != std::string::npos) {
      // For "_root.menu.open" the last separator is at 10, which gives the path "_root.menu" and
      // the method "open".
      const std::string path = dot ? name.substr(0, dot) : name.substr(0, 1);  // "/f": the root's
      method = name.substr(dot + 1);
      holder = vm.ResolvePath(clip, path);
      if (!holder) {
        // Through named objects that are not clips (a text field).
        holder = clip;
        std::size_t from = 0;
        // Takes one name at a time between dots: for "menu.box" first 0 to 4, then 5 to 8, after
        // which `from` is 9 and the loop ends. A step that yields no object stops it, and nothing
        // is called.
        while (holder && from <= path.size()) {
          const std::size_t next = std::min(path.find('.', from), path.size());
          holder = vm.Get(holder, path.substr(from, next - from)).AsObject();
          from = next + 1;
        }
      }
    } else if (!vm.Has(clip, name)) {
      // A plain name that the clip does not have is called on the global object.
      holder = vm.global;
    }
    if (holder) vm.CallHandler(holder, method, args);
  });
  return true;
}

void TextFields::PointerMove(double x, double y) {
  // The focus may have moved since the button went down, and then the drag has no field to select
  // in.
  TextFieldObject* f = dragging_ ? Focus() : nullptr;
  if (!f) return;
  const int at = IndexUnder(f, x, y);
  if (at < 0 || static_cast<std::size_t>(at) == f->selEnd) return;
  // The drag moves selEnd alone and selBegin stays as the anchor. A drag to the left leaves selEnd
  // the smaller of the two, which is why readers of the selection sort the pair first.
  f->selEnd = std::min(static_cast<std::size_t>(at), f->text.Length());
  f->Changed();
}

namespace {

// Whether `c` passes a restrict string ("A-Z 0-9", "^aeiou", "\\-" ...).
bool Allowed(const std::u32string& r, char32_t c) {
  if (r.empty()) return false;
  // A string that starts with '^' begins with everything allowed and takes away from that; others
  // begin with nothing allowed. Each '^' switches between adding and taking away, and the last
  // range that matches decides: with "A-Z^M", 'M' is first let in and then shut out, while 'B'
  // stays in.
  bool allowed = r[0] == U'^';
  bool exclude = false;
  for (std::size_t i = 0; i < r.size(); ++i) {
    char32_t a = r[i];
    if (a == U'^') {
      exclude = !exclude;
      continue;
    }
    if (a == U'\\' && i + 1 < r.size()) a = r[++i];
    char32_t b = a;
    // A dash makes a range only when something follows it; at the end of the string it stands for
    // itself. For "A-Z" `i` goes from 0 to 2, and the loop's own step carries it past the 'Z'. An
    // escaped end moves `i` one further.
    if (i + 2 < r.size() && r[i + 1] == U'-') {
      b = r[i + 2];
      if (b == U'\\' && i + 3 < r.size()) b = r[++i + 2];
      i += 2;
    }
    if (c >= a && c <= b) allowed = !exclude;
  }
  return allowed;
}

char32_t Swapped(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  if (c >= U'A' && c <= U'Z') return c + 32;
  // The accented Latin-1 letters also lie 32 apart, so 0xE9 pairs with 0xC9. The division and
  // multiplication signs sit among them and have no case; 0xFF is left out because its capital is
  // not in Latin-1.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

enum Key : int {
  kBackspace = 8, kTab = 9, kEnter = 13, kShift = 16, kControl = 17, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38,
  kRight = 39, kDown = 40, kDelete = 46
};

}  // namespace

// The common end of each edit. The variable is written before onChanged is sent, so a handler
// reads the new value. Writing it can run a setter that removes the field, so the stage is checked
// before the broadcast.
void TextFields::Edited(TextFieldObject* f) {
  f->ScrollToCaret();
  f->Changed();
  Guarded([&] { SyncVariable(f, true); });
  Vm& vm = Script();
  const Value self(static_cast<avm1::Object*>(f));
  // The field is the first of its own listeners.
  if (f->OnStage()) vm.Broadcast(f, "onChanged", {self});
}

void TextFields::TabStops(TimelineState& s, int nesting, std::vector<TabStop>& out) {
  // Both the nesting and the number of stops are bounded, so a huge movie cannot make one Tab run
  // away.
  if (nesting > kMaxSpriteNesting + 4 || out.size() > 100000) return;
  Vm& vm = Script();
  ClipObject* owner = player_.ScriptOf(s);
  const Matrix m = player_.StageMatrix(s);
  for (std::size_t i = 0; i < s.objects.size(); ++i) {
    DisplayObject& o = s.objects[i];
    if (!o.visible) continue;
    // A button's parts (its state's clips) are no stops of their own.
    const bool button = o.kind == CharacterKind::Button;
    TimelineState* child = button ? nullptr : o.sprite.get();
    avm1::Object* object = nullptr;
    bool input = false;
    Rect at;
    if (child) {
      if (IsScriptMask(*child)) continue;
      object = player_.ScriptOf(*child);
      at = player_.StateBounds(*child, player_.StageMatrix(*child));
    } else if (button) {
      object = owner->ButtonAt(o.depth);
      at = ButtonArea(o, m);
    } else if (o.kind == CharacterKind::EditText) {
      TextFieldObject* f = FieldOf(s, o);
      object = f;
      input = f->IsInput();
      const Rect b = f->Bounds();
      const Matrix full = o.matrix.Then(m);
      // The order of the stops uses just top and left, so the field's upper left corner is placed
      // on the stage and the box is left without a size.
      at.xmin = at.xmax = full.a * b.xmin + full.c * b.ymin + full.tx;
      at.ymin = at.ymax = full.b * b.xmin + full.d * b.ymin + full.ty;
    }
    if (!object) continue;
    // Scripts may run from here on (getters): the object is looked up again.
    // A tabIndex counts as a 32-bit integer; -1 is none.
    const Value index = vm.Get(object, "tabIndex");
    // NaN stands for no tabIndex, which keeps 0 and negative numbers usable as indexes.
    double n = std::nan("");
    if (index.IsNumber() && std::isfinite(index.n)) {
      // The remainder is taken first so that the cast to 64 bits stays in range. 4294967297 wraps
      // to 1, and 4294967295 wraps to -1, which counts as none.
      const auto bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::fmod(std::trunc(index.n), 4294967296.0)));
      n = static_cast<std::int32_t>(bits);
      if (n == -1) n = std::nan("");
    }
    // By default: buttons, input fields, and clips that act as buttons or have a tabIndex.
    const bool byDefault = child ? ActsAsButton(vm, object) || !std::isnan(n) : button || input;
    const Value enabled = vm.Get(object, "tabEnabled");
    if (enabled.IsUndefined() ? byDefault : vm.ToBoolean(enabled)) out.push_back({static_cast<double>(at.ymin), static_cast<double>(at.xmin), n, object});
    if (!child) continue;
    const Value children = vm.Get(object, "tabChildren");
    // A clip that is no stop itself still has its children searched; tabChildren stops that only
    // when it is defined and false.
    if (!children.IsUndefined() && !vm.ToBoolean(children)) continue;
    // The getters above may have changed the list, so the clip is entered only if it still stands
    // at this index.
    if (i < s.objects.size() && s.objects[i].sprite.get() == child) TabStops(*child, nesting + 1, out);
  }
}

Rect TextFields::ButtonArea(const DisplayObject& o, const Matrix& parentToStage) {
  const Matrix full = o.matrix.Then(parentToStage);
  // The clamp keeps the cast within 32 bits, and a value that is not finite becomes 0.
  auto twips = [](double d) { return std::isfinite(d) ? static_cast<std::int32_t>(std::clamp(d, -2e9, 2e9)) : 0; };
  const std::int32_t x = twips(full.tx), y = twips(full.ty);
  Rect at{x, x, y, y};
  const Movie& movie = player_.GetMovie();
  const auto def = movie.buttons.find(o.character);
  if (def == movie.buttons.end()) return at;
  bool first = true;
  for (const ButtonRecord& rec : def->second.records) {
    // The area is built from the shapes whose record has the lowest state bit; other kinds of
    // characters do not add to it.
    if (!(rec.states & 1) || !movie.shapes.count(rec.character)) continue;
    DisplayObject shape;
    shape.character = rec.character;
    shape.kind = CharacterKind::Shape;
    shape.matrix = rec.matrix;
    const Rect r = player_.BoundsOf(shape, full);
    if (r.xmin > r.xmax) continue;
    // The first shape replaces the origin point, so the origin does not stretch the area when the
    // shapes lie away from it. With no such shape the result stays that single point.
    if (first) at = r;
    at.xmin = std::min(at.xmin, r.xmin), at.ymin = std::min(at.ymin, r.ymin);
    at.xmax = std::max(at.xmax, r.xmax), at.ymax = std::max(at.ymax, r.ymax);
    first = false;
  }
  return at;
}

std::optional<Rect> TextFields::FocusRectangle() {
  avm1::Object* o = FocusObject();
  // A text field shows its focus by its caret and selection, so it gets no rectangle.
  if (!o || dynamic_cast<TextFieldObject*>(o) || !Shown(o)) return std::nullopt;
  Rect r;
  if (auto* b = dynamic_cast<ButtonObject*>(o)) {
    if (!FocusRectShown(player_, b->focusRect)) return std::nullopt;
    const DisplayObject* d = b->Placed();
    if (!d || !b->Owner() || !b->Owner()->State()) return std::nullopt;
    r = ButtonArea(*d, player_.StageMatrix(*b->Owner()->State()));
    // A button that shows nothing gets a box ten pixels wide round its origin.
    if (r.xmin == r.xmax && r.ymin == r.ymax) r = {r.xmin - 100, r.xmax + 100, r.ymin - 100, r.ymax + 100};
  } else if (auto* c = dynamic_cast<ClipObject*>(o); c && c->State()) {
    if (!FocusRectShown(player_, c->focusRect)) return std::nullopt;
    r = player_.StateBounds(*c->State(), player_.StageMatrix(*c->State()));
  } else {
    return std::nullopt;
  }
  if (r.xmin > r.xmax) return std::nullopt;
  return r;
}

// Names the object that Tab should reach from the present focus, or the one before it with `back`;
// moving the focus is left to the caller.
avm1::Object* TextFields::TabTarget(bool back) {
  TimelineState* root = player_.RootObject() ? player_.RootObject()->State() : nullptr;
  if (!root) return nullptr;
  std::vector<TabStop> stops;
  TabStops(*root, 0, stops);
  avm1::Object* now = FocusObject();
  // Once any object has a tabIndex, only those with one go, by their index.
  if (std::any_of(stops.begin(), stops.end(), [](const TabStop& t) { return !std::isnan(t.index); })) {
    std::vector<TabStop> indexed;
    for (const TabStop& t : stops)
      if (!std::isnan(t.index)) indexed.push_back(t);
    // The sort is stable, so stops with equal indexes keep their display order.
    std::stable_sort(indexed.begin(), indexed.end(), [](const TabStop& a, const TabStop& b) { return a.index < b.index; });
    const std::size_t n = indexed.size();
    std::size_t at = n;
    for (std::size_t i = 0; i < n; ++i)
      if (indexed[i].object == now) at = i;
    // at == n means that the focus is on none of these stops: Tab then starts at the first and
    // backward Tab at the last. Otherwise it goes round: with three stops, forward from 2 gives 0,
    // and back from 0 gives (0 + 2) % 3 = 2.
    const std::size_t next = at == n ? (back ? n - 1 : 0) : (back ? (at + n - 1) % n : (at + 1) % n);
    return indexed[next].object;
  }
  // Otherwise in reading order: top to bottom, then left to right; of
  // objects at the same place only the first in display order is reached.
  if (stops.empty()) return nullptr;
  auto before = [](const TabStop& a, const TabStop& b) { return a.top < b.top || (a.top == b.top && a.left < b.left); };
  const TabStop* current = nullptr;
  for (const TabStop& t : stops)
    if (t.object == now) current = &t;
  const TabStop* best = nullptr;
  for (const TabStop& t : stops) {
    // Keeps the stops strictly beyond the current one, from which the nearest is chosen. With
    // stops at (top 0, left 0), (0, 50) and (20, 0), Tab from the second gives the third; from the
    // third nothing is left, and the last loop starts over at the first.
    if (current && (back ? !before(t, *current) : !before(*current, t))) continue;
    if (!best || (back ? before(*best, t) : before(t, *best))) best = &t;
  }
  if (!best)  // round again
    for (const TabStop& t : stops)
      if (!best || (back ? before(*best, t) : before(t, *best))) best = &t;
  return best ? best->object : nullptr;
}

void TextFields::KeyDown(int code, int ascii) {
  TextFieldObject* f = Focus();
  if (!f || !f->IsInput()) return;
  blinkFrom_ = player_.Timer();
  caretShown_ = true;
  const std::u32string& chars = f->text.Chars();
  const std::size_t length = chars.size();
  std::size_t b = std::min(std::min(f->selBegin, f->selEnd), length);
  std::size_t e = std::min(std::max(f->selBegin, f->selEnd), length);
  // A line here is what lies between two U'\r' characters; the places where the measure wraps long
  // text are not considered, so Home, End, Up and Down go by these breaks.
  auto lineStart = [&](std::size_t i) {
    while (i > 0 && chars[i - 1] != U'\r') --i;
    return i;
  };
  auto lineEnd = [&](std::size_t i) {
    while (i < length && chars[i] != U'\r') ++i;
    return i;
  };
  // With Shift held the caret moves and the selection's other end stays.
  const bool extend = Script().input.keys[kShift];
  auto moveTo = [&](std::size_t i) {
    // Callers may ask for one past the end, as Right does; the position is cut to the length here.
    f->selEnd = std::min(i, length);
    if (!extend) f->selBegin = f->selEnd;
    f->ScrollToCaret();
    f->Changed();
  };
  if (Script().input.keys[kControl] && code == 'A') {
    f->selBegin = 0;  // Ctrl+A: all of it
    f->selEnd = length;
    f->Changed();
    return;
  }
  // New text takes the look of the character before the caret or selection, or of the first
  // character at the very start. An empty text has none to copy, so newFormat is used.
  const CharFormat format = length ? f->text.FormatAt(b > 0 ? b - 1 : 0, f->newFormat) : f->newFormat;
  switch (code) {
    case kBackspace:
      // With nothing to delete the key returns before Edited, so no onChanged is sent.
      if (b == e && b == 0) return;
      f->ReplaceRange(b == e ? b - 1 : b, e, U"", format);
      Edited(f);
      return;
    case kDelete:
      if (b == e && e >= length) return;
      f->ReplaceRange(b, b == e ? e + 1 : e, U"", format);
      Edited(f);
      return;
    // Without Shift a selection collapses to its edge instead of moving the caret by one: with 2
    // to 5 selected, Left goes to 2 and Right to 5. With no selection, a caret at 3 goes to 2 or
    // 4.
    case kLeft: moveTo(extend ? (f->selEnd > 0 ? f->selEnd - 1 : 0) : b != e ? b : (b > 0 ? b - 1 : 0)); return;
    case kRight: moveTo(extend ? f->selEnd + 1 : b != e ? e : e + 1); return;
    case kHome: moveTo(lineStart(f->selEnd)); return;
    case kEnd: moveTo(lineEnd(f->selEnd)); return;
    case kUp:
    case kDown: {
      const std::size_t at = std::min(f->selEnd, length);
      const std::size_t column = at - lineStart(at);
      if (code == kUp) {
        const std::size_t start = lineStart(at);
        if (start == 0) return moveTo(0);
        const std::size_t prev = lineStart(start - 1);
        // The column is cut to the length of the line above. In "ab\rcdef" with the caret at 6 the
        // column is 3 and the line starts at 3, so the target is min(0 + 3, 2) = 2, the end of
        // "ab".
        return moveTo(std::min(prev + column, start - 1));
      }
      const std::size_t end = lineEnd(at);
      if (end >= length) return moveTo(length);
      // The same cut for the line below: in "cdef\rab" with the caret at 3 the target is min(4 + 1
      // + 3, 7) = 7, the end of "ab".
      return moveTo(std::min(end + 1 + column, lineEnd(end + 1)));
    }
    default: break;
  }
  char32_t c = 0;
  if (code == kEnter) {
    if (!f->def.multiline) return;
    c = U'\r';
  } else if (ascii >= 32 && ascii != 127) {
    c = static_cast<char32_t>(ascii);
  } else {
    return;
  }
  // A character that the restrict string refuses is tried in its other case, so typing 'b' under
  // "A-Z" enters 'B'. Line breaks are not subject to it.
  if (c != U'\r' && f->restrict) {
    if (!Allowed(*f->restrict, c)) {
      const char32_t other = Swapped(c);
      if (other == c || !Allowed(*f->restrict, other)) return;
      c = other;
    }
  }
  // A maxLength of 0 means no limit. The selected characters are about to be replaced and do not
  // count: in a full field of 5 with 2 selected, 3 remain and the key is accepted.
  if (f->def.maxLength > 0 && length - (e - b) >= static_cast<std::size_t>(f->def.maxLength)) return;
  f->ReplaceRange(b, e, std::u32string(1, c), format);
  Edited(f);
}

// Enters a whole string over the selection under the same rules as KeyDown, but a refused
// character is skipped and the rest still goes in. It counts as one edit, with a single onChanged.
void TextFields::Insert(const std::u32string& text) {
  TextFieldObject* f = Focus();
  if (!f || !f->IsInput()) return;
  blinkFrom_ = player_.Timer();
  caretShown_ = true;
  const std::size_t length = f->text.Length();
  const std::size_t b = std::min(std::min(f->selBegin, f->selEnd), length);
  const std::size_t e = std::min(std::max(f->selBegin, f->selEnd), length);
  std::u32string kept;
  for (char32_t c : text) {
    if (c == U'\n') c = U'\r';
    if (c == U'\r' && !f->def.multiline) continue;
    if (c != U'\r' && c < 32) continue;
    if (c != U'\r' && f->restrict && !Allowed(*f->restrict, c)) {
      const char32_t other = Swapped(c);
      if (other == c || !Allowed(*f->restrict, other)) continue;
      c = other;
    }
    kept.push_back(c);
  }
  if (f->def.maxLength > 0) {
    // The sizes are unsigned, so they are compared before subtracting; a text already over the
    // limit leaves room for 0. With a limit of 10, a length of 8 and 3 selected, the room is 10 -
    // 5 = 5, and what exceeds it is cut from the end.
    const std::size_t room = static_cast<std::size_t>(f->def.maxLength) > length - (e - b)
                                 ? static_cast<std::size_t>(f->def.maxLength) - (length - (e - b)) : 0;
    if (kept.size() > room) kept.resize(room);
  }
  // When nothing is left to enter, a selection is still removed; without one there is no edit to
  // report.
  if (kept.empty() && b == e) return;
  const CharFormat format = length ? f->text.FormatAt(b > 0 ? b - 1 : 0, f->newFormat) : f->newFormat;
  f->ReplaceRange(b, e, kept, format);
  Edited(f);
}

// Works for read-only fields too, since it asks for no input field. The ends are cut to the text's
// length because the text may have become shorter since the selection was made.
std::u32string TextFields::SelectedText() {
  TextFieldObject* f = Focus();
  if (!f) return {};
  const std::u32string& chars = f->text.Chars();
  const std::size_t b = std::min(std::min(f->selBegin, f->selEnd), chars.size());
  const std::size_t e = std::min(std::max(f->selBegin, f->selEnd), chars.size());
  return chars.substr(b, e - b);
}

}  // namespace zodi::swf

#include "swf/script/TextField.h"

#include <algorithm>
#include <cmath>

#include "base/AnsiString.h"
#include "swf/script/PlayingMovie.h"
#include "swf/script/MovieClip.h"
#include "swf/file/SwfListing.h"

namespace zodi::swf {

using avm1::Value;
using avm1::Vm;

namespace {

constexpr double kGutter = 2 * kTwipsPerPixel;
constexpr const char* kDefaultFace = "Times New Roman";


Rgba ColorOf(Vm& vm, const Value& v) {
  const auto n = static_cast<std::uint32_t>(avm1::ToInt32(vm.ToNumber(v)));
  return {static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n), 255};
}

double ColorNumber(const Rgba& c) { return static_cast<double>((c.r << 16) | (c.g << 8) | c.b); }

std::size_t IndexArg(Vm& vm, const Value& v, std::size_t length) {
  const double d = vm.ToNumber(v);
  if (!(d > 0)) return 0;
  return static_cast<std::size_t>(std::min<double>(d, static_cast<double>(length)));
}

// Script strings are UTF-8 from version 6 on, code page 1252 bytes before;
// a field's text is UTF-8.
std::string FromScript(Vm& vm, const std::string& s) { return MovieText(s, vm.Version()); }
std::string ToScript(Vm& vm, const std::string& utf8) {
  return vm.Version() >= 6 ? utf8 : std::string(Utf8ToCp1252(utf8));
}

}  // namespace

// --- the field object ----------------------------------------------------------------

TextFieldObject::TextFieldObject(avm1::Object* proto, TextFields& fields, ClipObject* parent, std::uint64_t serial)
    : Object(proto, avm1::ObjectKind::TextField), fields_(fields), parent_(parent), serial_(serial) {
  clip = this;
}

DisplayObject* TextFieldObject::Display() const {
  TimelineState* s = parent_ ? parent_->State() : nullptr;
  if (!s) return nullptr;
  for (auto& o : s->objects)
    if (o.serial == serial_) return &o;
  return nullptr;
}

avm1::Object* TextFieldObject::ParentObject() { return parent_ && parent_->State() ? parent_ : nullptr; }

void TextFieldObject::Trace(std::vector<avm1::Cell*>& out) {
  Object::Trace(out);
  if (parent_) out.push_back(parent_);
}

std::string TextFieldObject::TargetPath(bool slash) {
  const DisplayObject* o = Display();
  if (!o) return "";
  std::string base = parent_->TargetPath(slash);
  if (slash) return (base == "/" ? "" : base) + "/" + o->name;
  return base + "." + o->name;
}

Value TextFieldObject::GetClipProperty(int index) {
  Vm& vm = fields_.Script();
  DisplayObject* o = Display();
  if (!o) return {};
  const Matrix& m = o->matrix;
  switch (index) {
    case avm1::kPropX:
    case avm1::kPropY:
    case avm1::kPropXScale:
    case avm1::kPropYScale:
    case avm1::kPropAlpha:
    case avm1::kPropVisible:
    case avm1::kPropRotation:
    case avm1::kPropName:
    case avm1::kPropXMouse:
    case avm1::kPropYMouse:
    case avm1::kPropQuality: {
      Matrix full = o->matrix;
      if (parent_->State()) full = full.Then(fields_.Player().StageMatrix(*parent_->State()));
      return PlacedProperty(fields_.Player(), o, full, index);
    }
    // A field's size is its bounds as shown, scaled.
    case avm1::kPropWidth: return Value(shown_.Width() * std::hypot(m.a, m.b) / kTwipsPerPixel);
    case avm1::kPropHeight: return Value(shown_.Height() * std::hypot(m.c, m.d) / kTwipsPerPixel);
    case avm1::kPropTarget: return vm.Str(TargetPath(true));
    case avm1::kPropHighQuality: return Value(1);
    default: return {};
  }
}

void TextFieldObject::SetClipProperty(int index, const Value& v) {
  Vm& vm = fields_.Script();
  DisplayObject* o = Display();
  if (!o) return;
  switch (index) {
    case avm1::kPropX:
    case avm1::kPropY:
    case avm1::kPropXScale:
    case avm1::kPropYScale:
    case avm1::kPropAlpha:
    case avm1::kPropVisible:
    case avm1::kPropRotation:
    case avm1::kPropName: SetPlacedProperty(fields_.Player(), o, index, v); return;
    case avm1::kPropWidth:
    case avm1::kPropHeight: {
      // A field's size is its bounds, not a scale.
      const double d = std::clamp(vm.ToNumber(v), -1e8, 1e8);
      if (!std::isfinite(d) || d < 0) return;
      const Matrix& m = o->matrix;
      const double scale = index == avm1::kPropWidth ? std::hypot(m.a, m.b) : std::hypot(m.c, m.d);
      if (scale <= 0) return;
      const auto twips = static_cast<std::int32_t>(std::round(d * kTwipsPerPixel / scale));
      if (index == avm1::kPropWidth) def.bounds.xmax = def.bounds.xmin + twips;
      else def.bounds.ymax = def.bounds.ymin + twips;
      Changed();
      return;
    }
    default: return;
  }
}

void TextFieldObject::SetText(const std::string& utf8, bool html) {
  if (html) {
    text.SetParagraphs(TextParagraphs(utf8, true, newFormat.text, newFormat.para));
  } else {
    text = FieldText();
    text.Replace(0, 0, Utf8ToCodePoints(utf8), newFormat);
  }
  selBegin = std::min(selBegin, text.Length());
  selEnd = std::min(selEnd, text.Length());
  Changed();
}

std::string TextFieldObject::HtmlText() const { return def.html ? text.Html(newFormat) : text.Utf8(); }

void TextFieldObject::ReplaceRange(std::size_t begin, std::size_t end, const std::u32string& s, const CharFormat& f) {
  begin = std::min(begin, text.Length());
  end = std::clamp(end, begin, text.Length());
  const std::size_t before = text.Length();
  text.Replace(begin, end, s, f);
  selBegin = selEnd = std::min(begin + (text.Length() + (end - begin) - before), text.Length());
  Changed();
}

TextExtent TextFieldObject::Extent() {
  EditTextDef d = def;
  d.autoSize = false;
  return fields_.Measure().Measure(d, text.Paragraphs(newFormat));
}

namespace {

// The first line (0-based) from which the rest of the text fits in `visible` twips.
int LastFirstLine(const TextExtent& e, double visible) {
  if (e.lines.empty()) return 0;
  int k = static_cast<int>(e.lines.size()) - 1;
  while (k > 0 && e.lines.back().second - e.lines[static_cast<std::size_t>(k - 1)].first <= visible) --k;
  return k;
}

}  // namespace

int TextFieldObject::MaxScroll() { return LastFirstLine(Extent(), def.bounds.Height() - 2 * kGutter) + 1; }

int TextFieldObject::BottomScroll() {
  const TextExtent e = Extent();
  const double visible = def.bounds.Height() - 2 * kGutter;
  const std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(scroll - 1), e.lines.size());
  std::size_t last = first;
  while (last + 1 < e.lines.size() && e.lines[last + 1].second - e.lines[first].first <= visible) ++last;
  return static_cast<int>(last) + 1;
}

void TextFieldObject::ScrollToCaret() {
  if (selEnd >= text.Length()) scroll = MaxScroll();
  else if (selEnd == 0) scroll = 1;
}

void TextFieldObject::Changed() {
  DisplayObject* o = Display();
  auto view = std::make_shared<FieldView>();
  view->paragraphs = text.Paragraphs(newFormat);
  std::optional<TextExtent> extent;
  if (autoSize != AutoSize::None || scroll > 1) {
    EditTextDef d = def;
    d.autoSize = false;
    extent = fields_.Measure().Measure(d, view->paragraphs);
  }
  if (autoSize != AutoSize::None) {
    // As high as the text, and as wide when it does not wrap: the edge its
    // kind names stays where it is (the field moves in its parent).
    const TextExtent& e = *extent;
    def.bounds.ymax = def.bounds.ymin + static_cast<std::int32_t>(std::ceil(e.height + 2 * kGutter));
    if (!def.wordWrap) {
      const auto width = static_cast<std::int32_t>(std::ceil(e.width + 2 * kGutter));
      const double grow = width - def.bounds.Width();
      def.bounds.xmax = def.bounds.xmin + width;
      if (o && autoSize != AutoSize::Left && grow != 0) {
        const double shift = autoSize == AutoSize::Right ? grow : grow / 2;
        o->matrix.tx -= std::round(shift * o->matrix.a);
        o->matrix.ty -= std::round(shift * o->matrix.b);
        o->scripted = true;  // the timeline no longer moves it back
      }
    }
  }
  shown_ = def.bounds;
  scrollOffset_ = 0;
  if (scroll > 1 && extent && !extent->lines.empty()) {
    scroll = std::min(scroll, LastFirstLine(*extent, def.bounds.Height() - 2 * kGutter) + 1);
    scrollOffset_ = extent->lines[static_cast<std::size_t>(scroll - 1)].first - extent->lines.front().first;
  } else {
    scroll = 1;
  }
  if (!o) return;
  view->def = def;
  view->def.autoSize = false;
  view->background = background;
  view->backgroundColor = backgroundColor;
  view->borderColor = borderColor;
  view->scroll = scrollOffset_;
  if (fields_.Focus() == this) {
    if (IsInput() && fields_.CaretShown()) view->caret = static_cast<int>(std::min(selEnd, text.Length()));
    view->selBegin = static_cast<int>(std::min({selBegin, selEnd, text.Length()}));
    view->selEnd = static_cast<int>(std::min(std::max(selBegin, selEnd), text.Length()));
  }
  view->serial = NextFieldViewSerial();
  o->field = std::move(view);
}

// --- the fields of a movie -------------------------------------------------------------

TextFields::TextFields(PlayingMovie& player) : player_(player) {}

avm1::Vm& TextFields::Script() { return player_.Script(); }

TextFieldObject* TextFields::FieldOf(TimelineState& parent, DisplayObject& o) {
  if (o.kind != CharacterKind::EditText) return nullptr;
  if (o.serial)
    if (auto it = fields_.find(o.serial); it != fields_.end()) return it->second;
  Vm& vm = Script();
  o.serial = nextSerial_++;
  auto* f = vm.Adopt(new TextFieldObject(vm.textFieldProto, *this, player_.ScriptOf(parent), o.serial));
  fields_[o.serial] = f;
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
  CharFormat base{d.DefaultFormat(), d.layout};
  if (d.font)
    if (const auto font = movie.fonts.find(*d.font); font != movie.fonts.end()) base.text.face = font->second.name;
  f->newFormat = base;
  f->background = d.border;
  if (d.autoSize)
    f->autoSize = d.layout.align == TextAlign::Right    ? AutoSize::Right
                  : d.layout.align == TextAlign::Center ? AutoSize::Center
                                                        : AutoSize::Left;
  f->text.SetParagraphs(TextParagraphs(o.text ? *o.text : d.text, d.html, base.text, base.para));
  f->Changed();
  return f;
}

TextFieldObject* TextFields::Create(TimelineState& parent, const std::string& name, std::int32_t depth, double x,
                                    double y, double width, double height) {
  DisplayObject* o = player_.InsertObject(parent, depth);
  if (!o) return nullptr;
  o->kind = CharacterKind::EditText;
  o->name = name;
  auto clampTwips = [](double v) { return std::isfinite(v) ? std::clamp(v, -1e7, 1e7) * kTwipsPerPixel : 0.0; };
  o->matrix.tx = std::round(clampTwips(x));
  o->matrix.ty = std::round(clampTwips(y));
  o->scripted = true;
  Vm& vm = Script();
  o->serial = nextSerial_++;
  auto* f = vm.Adopt(new TextFieldObject(vm.textFieldProto, *this, player_.ScriptOf(parent), o->serial));
  fields_[o->serial] = f;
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

void TextFields::Remove(TextFieldObject* f) {
  DisplayObject* o = f->Display();
  if (!o) return;
  if (focus_ == f) SetFocus(nullptr);
  player_.RemoveObject(*f->ParentClip()->State(), o->depth);
}

void TextFields::AddRoots(std::vector<avm1::Object*>& roots) {
  for (auto it = fields_.begin(); it != fields_.end();) {
    if (!it->second->OnStage()) {
      it = fields_.erase(it);
      continue;
    }
    roots.push_back(it->second);
    ++it;
  }
  if (focus_) roots.push_back(focus_);
  if (otherFocus) roots.push_back(otherFocus);
}

// --- variables ---------------------------------------------------------------------------

void TextFields::SyncVariable(TextFieldObject* f, bool out) {
  const std::string& name = f->def.variableName;
  if (name.empty() || !f->OnStage()) return;
  Vm& vm = Script();
  // "a.b.c", "/a/b:c", "a/b/c": the holder's path and the variable's name.
  std::string path, var = name;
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
  int guard = 0;
  for (avm1::Object* p = holder; p && !exists && guard < 256; p = p->proto, ++guard) exists = p->FindOwn(vm.Key(var));
  if (out || !exists) {
    const std::string text = ToScript(vm, f->HtmlText());
    vm.Set(holder, var, vm.Str(text));
    f->bound = text;
    return;
  }
  const std::string value = vm.ToString(vm.Get(holder, var));
  if (f->bound && *f->bound == value) return;
  f->bound = value;
  f->SetText(FromScript(vm, value), f->def.html);
}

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
  for (TextFieldObject* f : bound)
    if (f->OnStage()) Guarded([&] { SyncVariable(f, false); });
}

// --- focus and typing --------------------------------------------------------------------

TextFieldObject* TextFields::Focus() {
  if (focus_ && !focus_->OnStage()) focus_ = nullptr;
  return focus_;
}

void TextFields::Blink() {
  TextFieldObject* f = Focus();
  if (!f || !f->IsInput()) return;
  const bool shown = static_cast<long long>((player_.Timer() - blinkFrom_) / 500) % 2 == 0;
  if (shown == caretShown_) return;
  caretShown_ = shown;
  f->Changed();
}

void TextFields::SetFocus(TextFieldObject* f) {
  TextFieldObject* old = Focus();
  if (f == old) return;
  focus_ = f;
  otherFocus = nullptr;
  blinkFrom_ = player_.Timer();
  caretShown_ = true;
  Vm& vm = Script();
  const Value oldValue = old ? Value(static_cast<avm1::Object*>(old)) : Value::Null();
  const Value newValue = f ? Value(static_cast<avm1::Object*>(f)) : Value::Null();
  if (old) {
    old->Changed();  // no caret
    vm.CallHandler(old, "onKillFocus", {newValue});
  }
  if (f) {
    f->selBegin = 0;  // all of it selected (a click then puts the caret where it was)
    f->selEnd = f->text.Length();
    f->Changed();
    vm.CallHandler(f, "onSetFocus", {oldValue});
  }
  if (selection) vm.Broadcast(selection, "onSetFocus", {oldValue, newValue});
}

TextFieldObject* TextFields::FieldUnder(TimelineState& s, const Matrix& m, double x, double y, int nesting) {
  if (nesting > kMaxSpriteNesting + 4) return nullptr;
  for (std::size_t i = s.objects.size(); i-- > 0;) {
    DisplayObject& o = s.objects[i];
    if (!o.visible) continue;
    const Matrix full = o.matrix.Then(m);
    if (o.sprite) {
      if (TextFieldObject* f = FieldUnder(*o.sprite, full, x, y, nesting + 1)) return f;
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
    const Matrix inv = full.Inverted();
    const double lx = inv.a * x + inv.c * y + inv.tx, ly = inv.b * x + inv.d * y + inv.ty;
    if (lx < b.xmin || lx > b.xmax || ly < b.ymin || ly > b.ymax) continue;
    TextFieldObject* f = FieldOf(s, o);
    if (f && (f->IsInput() || !f->def.noSelect)) return f;
  }
  return nullptr;
}

int TextFields::IndexUnder(TextFieldObject* f, double x, double y) {
  const Matrix inv = f->Display()->matrix.Then(player_.StageMatrix(*f->ParentClip()->State())).Inverted();
  EditTextDef d = f->def;
  d.bounds = f->Bounds();
  return Measure().IndexAt(d, f->text.Paragraphs(f->newFormat), inv.a * x + inv.c * y + inv.tx,
                           inv.b * x + inv.d * y + inv.ty + f->ScrollOffset());
}

TextFieldObject* TextFields::FieldAt(double x, double y) {
  TimelineState* root = player_.RootObject() ? player_.RootObject()->State() : nullptr;
  return root ? FieldUnder(*root, Matrix{}, x, y, 0) : nullptr;
}

void TextFields::PointerDown(double x, double y, bool taken) {
  dragging_ = false;
  TextFieldObject* f = taken ? nullptr : FieldAt(x, y);
  SetFocus(f);
  if (!f || !f->OnStage()) return;
  // The caret where the click was; a drag from there selects.
  const int at = IndexUnder(f, x, y);  // -1 without a measure: the end
  f->selBegin = f->selEnd = at < 0 ? f->text.Length() : std::min(static_cast<std::size_t>(at), f->text.Length());
  f->Changed();
  dragging_ = true;
}

void TextFields::PointerMove(double x, double y) {
  TextFieldObject* f = dragging_ ? Focus() : nullptr;
  if (!f) return;
  const int at = IndexUnder(f, x, y);
  if (at < 0 || static_cast<std::size_t>(at) == f->selEnd) return;
  f->selEnd = std::min(static_cast<std::size_t>(at), f->text.Length());
  f->Changed();
}

namespace {

// Whether `c` passes a restrict string ("A-Z 0-9", "^aeiou", "\\-" ...).
bool Allowed(const std::u32string& r, char32_t c) {
  if (r.empty()) return false;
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
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

enum Key : int {
  kBackspace = 8, kTab = 9, kEnter = 13, kShift = 16, kControl = 17, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38,
  kRight = 39, kDown = 40, kDelete = 46
};

}  // namespace

void TextFields::Edited(TextFieldObject* f) {
  f->ScrollToCaret();
  f->Changed();
  Guarded([&] { SyncVariable(f, true); });
  Vm& vm = Script();
  const Value self(static_cast<avm1::Object*>(f));
  vm.CallHandler(f, "onChanged", {self});
  if (f->OnStage()) vm.Broadcast(f, "onChanged", {self});
}

void TextFields::InputFields(TimelineState& s, const Matrix& m, int nesting,
                             std::vector<std::pair<std::pair<double, double>, TextFieldObject*>>& out) {
  if (nesting > kMaxSpriteNesting + 4) return;
  const Movie& movie = player_.GetMovie();
  for (DisplayObject& o : s.objects) {
    if (!o.visible) continue;
    const Matrix full = o.matrix.Then(m);
    if (o.sprite) {
      InputFields(*o.sprite, full, nesting + 1, out);
      continue;
    }
    if (o.kind != CharacterKind::EditText) continue;
    bool input = false;
    if (o.serial)
      if (auto it = fields_.find(o.serial); it != fields_.end()) input = it->second->IsInput();
    if (!o.serial) {
      const auto def = movie.editTexts.find(o.character);
      input = def != movie.editTexts.end() && !def->second.readOnly;
    }
    if (!input) continue;
    TextFieldObject* f = FieldOf(s, o);
    const Rect b = f->Bounds();
    out.push_back({{full.b * b.xmin + full.d * b.ymin + full.ty, full.a * b.xmin + full.c * b.ymin + full.tx}, f});
  }
}

void TextFields::Tab(bool back) {
  TimelineState* root = player_.RootObject() ? player_.RootObject()->State() : nullptr;
  if (!root) return;
  // Input fields in reading order: top to bottom, left to right.
  std::vector<std::pair<std::pair<double, double>, TextFieldObject*>> order;
  InputFields(*root, Matrix{}, 0, order);
  // Once any field has a tabIndex, the fields with one go by it.
  Vm& vm = Script();
  if (std::any_of(order.begin(), order.end(), [&vm](const auto& e) { return vm.Get(e.second, "tabIndex").IsNumber(); })) {
    std::vector<std::pair<std::pair<double, double>, TextFieldObject*>> indexed;
    for (const auto& e : order)
      if (const Value v = vm.Get(e.second, "tabIndex"); v.IsNumber()) indexed.push_back({{v.n, 0}, e.second});
    order = std::move(indexed);
  }
  if (order.empty()) return;
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::size_t at = order.size();
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i].second == Focus()) at = i;
  const std::size_t n = order.size();
  const std::size_t next = at == n ? (back ? n - 1 : 0) : (back ? (at + n - 1) % n : (at + 1) % n);
  SetFocus(order[next].second);
}

void TextFields::KeyDown(int code, int ascii) {
  if (code == kTab) {
    Guarded([&] { Tab(Script().input.keys[kShift]); });  // tabIndex may be a getter
    return;
  }
  TextFieldObject* f = Focus();
  if (!f || !f->IsInput()) return;
  blinkFrom_ = player_.Timer();
  caretShown_ = true;
  const std::u32string& chars = f->text.Chars();
  const std::size_t length = chars.size();
  std::size_t b = std::min(std::min(f->selBegin, f->selEnd), length);
  std::size_t e = std::min(std::max(f->selBegin, f->selEnd), length);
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
  const CharFormat format = length ? f->text.FormatAt(b > 0 ? b - 1 : 0, f->newFormat) : f->newFormat;
  switch (code) {
    case kBackspace:
      if (b == e && b == 0) return;
      f->ReplaceRange(b == e ? b - 1 : b, e, U"", format);
      Edited(f);
      return;
    case kDelete:
      if (b == e && e >= length) return;
      f->ReplaceRange(b, b == e ? e + 1 : e, U"", format);
      Edited(f);
      return;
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
        return moveTo(std::min(prev + column, start - 1));
      }
      const std::size_t end = lineEnd(at);
      if (end >= length) return moveTo(length);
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
  if (c != U'\r' && f->restrict) {
    if (!Allowed(*f->restrict, c)) {
      const char32_t other = Swapped(c);
      if (other == c || !Allowed(*f->restrict, other)) return;
      c = other;
    }
  }
  if (f->def.maxLength > 0 && length - (e - b) >= static_cast<std::size_t>(f->def.maxLength)) return;
  f->ReplaceRange(b, e, std::u32string(1, c), format);
  Edited(f);
}

// --- script methods ---------------------------------------------------------------------

namespace {

using Args = const Value*;

Value Arg(Args a, int n, int i) { return i < n ? a[i] : Value(); }

TextFieldObject* Field(const Value& self) {
  auto* f = dynamic_cast<TextFieldObject*>(self.AsObject());
  return f && f->OnStage() ? f : nullptr;
}

TextFields* FieldsOf(Vm& vm) {
  auto* root = dynamic_cast<ClipObject*>(vm.GetHost().Level(0));
  return root ? &root->Player()->Fields() : nullptr;
}

enum Prop {
  kText, kHtmlText, kHtml, kTextColor, kTextWidth, kTextHeight, kLength, kVariable, kAutoSize, kBorder, kBorderColor,
  kBackground, kBackgroundColor, kMultiline, kWordWrap, kSelectable, kType, kMaxChars, kPassword, kEmbedFonts,
  kRestrict, kScroll, kMaxScroll, kHScroll, kMaxHScroll, kBottomScroll, kCondenseWhite
};
constexpr const char* kPropNames[] = {
    "text", "htmlText", "html", "textColor", "textWidth", "textHeight", "length", "variable", "autoSize", "border",
    "borderColor", "background", "backgroundColor", "multiline", "wordWrap", "selectable", "type", "maxChars",
    "password", "embedFonts", "restrict", "scroll", "maxscroll", "hscroll", "maxhscroll", "bottomScroll",
    "condenseWhite"};

Value GetProp(Vm& vm, const Value& self, Args, int, avm1::Object* fn) {
  TextFieldObject* f = Field(self);
  if (!f) return {};
  switch (static_cast<avm1::Function*>(fn)->magic) {
    case kText:
      f->Fields().SyncVariable(f, false);
      return vm.Str(ToScript(vm, f->text.Utf8()));
    case kHtmlText:
      f->Fields().SyncVariable(f, false);
      return vm.Str(ToScript(vm, f->HtmlText()));
    case kHtml: return Value(f->def.html);
    case kTextColor: return Value(ColorNumber(f->text.FormatAt(0, f->newFormat).text.color));
    case kTextWidth: return Value(std::round(f->Extent().width / kTwipsPerPixel));
    case kTextHeight: return Value(std::round(f->Extent().height / kTwipsPerPixel));
    case kLength: return Value(static_cast<double>(f->text.Length()));
    case kVariable: return f->def.variableName.empty() ? Value::Null() : vm.Str(ToScript(vm, f->def.variableName));
    case kAutoSize: {
      static constexpr const char* names[] = {"none", "left", "center", "right"};
      return vm.Str(names[static_cast<int>(f->autoSize)]);
    }
    case kBorder: return Value(f->def.border);
    case kBorderColor: return Value(ColorNumber(f->borderColor));
    case kBackground: return Value(f->background);
    case kBackgroundColor: return Value(ColorNumber(f->backgroundColor));
    case kMultiline: return Value(f->def.multiline);
    case kWordWrap: return Value(f->def.wordWrap);
    case kSelectable: return Value(!f->def.noSelect);
    case kType: return vm.Str(f->IsInput() ? "input" : "dynamic");
    case kMaxChars: return f->def.maxLength > 0 ? Value(f->def.maxLength) : Value::Null();
    case kPassword: return Value(f->def.password);
    case kEmbedFonts: return Value(f->def.useOutlines);
    case kRestrict: return f->restrict ? vm.Str(ToScript(vm, CodePointsToUtf8(*f->restrict))) : Value::Null();
    case kScroll: return Value(f->scroll);
    case kMaxScroll: return Value(f->MaxScroll());
    case kBottomScroll: return Value(f->BottomScroll());
    case kHScroll:
    case kMaxHScroll: return Value(0);
    case kCondenseWhite: return Value(false);
  }
  return {};
}

Value SetProp(Vm& vm, const Value& self, Args a, int n, avm1::Object* fn) {
  TextFieldObject* f = Field(self);
  if (!f) return {};
  const Value v = Arg(a, n, 0);
  EditTextDef& d = f->def;
  switch (static_cast<avm1::Function*>(fn)->magic) {
    case kText:
      f->SetText(FromScript(vm, vm.ToString(v)), false);
      f->Fields().SyncVariable(f, true);
      return {};
    case kHtmlText:
      f->SetText(FromScript(vm, vm.ToString(v)), d.html);
      f->Fields().SyncVariable(f, true);
      return {};
    case kHtml: d.html = vm.ToBoolean(v); break;
    case kTextColor: {
      FormatPatch p;
      p.color = ColorOf(vm, v);
      f->newFormat.text.color = *p.color;
      f->text.Format(0, f->text.Length(), p);
      break;
    }
    case kVariable: {
      const std::string name = v.IsNullish() ? "" : FromScript(vm, vm.ToString(v));
      d.variableName = name;
      f->bound.reset();
      f->Fields().SyncVariable(f, false);
      return {};
    }
    case kAutoSize: {
      AutoSize s = f->autoSize;
      if (v.type == avm1::Type::Boolean) {
        s = v.b ? AutoSize::Left : AutoSize::None;
      } else {
        const std::string t = vm.ToString(v);
        if (t == "left") s = AutoSize::Left;
        else if (t == "center") s = AutoSize::Center;
        else if (t == "right") s = AutoSize::Right;
        else if (t == "none") s = AutoSize::None;
      }
      f->autoSize = s;  // turned off, the field keeps its size
      break;
    }
    case kBorder: d.border = vm.ToBoolean(v); break;
    case kBorderColor: f->borderColor = ColorOf(vm, v); break;
    case kBackground: f->background = vm.ToBoolean(v); break;
    case kBackgroundColor: f->backgroundColor = ColorOf(vm, v); break;
    case kMultiline: d.multiline = vm.ToBoolean(v); break;
    case kWordWrap: d.wordWrap = vm.ToBoolean(v); break;
    case kSelectable: d.noSelect = !vm.ToBoolean(v); break;
    case kType: {
      const std::string t = vm.ToString(v);
      if (t == "input") d.readOnly = false;
      else if (t == "dynamic") d.readOnly = true;
      break;
    }
    case kMaxChars: {
      const double m = vm.ToNumber(v);
      d.maxLength = v.IsNullish() || !(m > 0) ? 0 : static_cast<int>(std::min(m, 65535.0));
      break;
    }
    case kPassword: d.password = vm.ToBoolean(v); break;
    case kEmbedFonts: d.useOutlines = vm.ToBoolean(v); break;
    case kRestrict:
      if (v.IsNullish()) f->restrict.reset();
      else f->restrict = Utf8ToCodePoints(FromScript(vm, vm.ToString(v)));
      return {};
    case kScroll: {
      const double line = vm.ToNumber(v);
      if (!std::isfinite(line)) return {};
      f->scroll = static_cast<int>(std::clamp(line, 1.0, static_cast<double>(f->MaxScroll())));
      break;
    }
    default: return {};  // read-only
  }
  f->Changed();
  return {};
}

// --- TextFormat ---

constexpr const char* kFormatNames[] = {"font", "size", "color", "bold", "italic", "underline", "url", "target",
                                        "align", "leftMargin", "rightMargin", "indent", "leading", "blockIndent",
                                        "bullet", "kerning", "letterSpacing", "tabStops"};

const char* AlignText(TextAlign a) {
  switch (a) {
    case TextAlign::Right: return "right";
    case TextAlign::Center: return "center";
    case TextAlign::Justify: return "justify";
    default: return "left";
  }
}

// A TextFormat object with the patch's properties (null where unset).
Value FormatObject(Vm& vm, TextFields& fields, const FormatPatch& p) {
  avm1::Object* o = vm.NewObject(fields.textFormatProto);
  auto px = [](const std::optional<double>& t) { return t ? Value(*t / kTwipsPerPixel) : Value::Null(); };
  auto flag = [](const std::optional<bool>& b) { return b ? Value(*b) : Value::Null(); };
  auto text = [&vm](const std::optional<std::string>& s) { return s ? vm.Str(*s) : Value::Null(); };
  vm.Set(o, "font", p.font ? vm.Str(p.font->empty() ? kDefaultFace : *p.font) : Value::Null());
  vm.Set(o, "size", px(p.size));
  vm.Set(o, "color", p.color ? Value(ColorNumber(*p.color)) : Value::Null());
  vm.Set(o, "bold", flag(p.bold));
  vm.Set(o, "italic", flag(p.italic));
  vm.Set(o, "underline", flag(p.underline));
  vm.Set(o, "url", text(p.url));
  vm.Set(o, "target", text(p.target));
  vm.Set(o, "align", p.align ? vm.Str(AlignText(*p.align)) : Value::Null());
  vm.Set(o, "leftMargin", px(p.leftMargin));
  vm.Set(o, "rightMargin", px(p.rightMargin));
  vm.Set(o, "indent", px(p.indent));
  vm.Set(o, "leading", px(p.leading));
  vm.Set(o, "blockIndent", px(p.blockIndent));
  vm.Set(o, "bullet", flag(p.bullet));
  vm.Set(o, "kerning", flag(p.kerning));
  vm.Set(o, "letterSpacing", px(p.letterSpacing));
  // A field's format has its (empty) tab stops; a new TextFormat null.
  vm.Set(o, "tabStops", Value(static_cast<avm1::Object*>(vm.NewArray())));
  return Value(o);
}

FormatPatch PatchOf(Vm& vm, avm1::Object* o) {
  FormatPatch p;
  if (!o) return p;
  auto get = [&](const char* name) { return vm.Get(o, name); };
  auto twips = [&](const char* name, std::optional<double>& out) {
    const Value v = get(name);
    const double d = vm.ToNumber(v);
    if (!v.IsNullish() && std::isfinite(d)) out = std::clamp(d, -4000.0, 4000.0) * kTwipsPerPixel;
  };
  auto flag = [&](const char* name, std::optional<bool>& out) {
    const Value v = get(name);
    if (!v.IsNullish()) out = vm.ToBoolean(v);
  };
  auto text = [&](const char* name, std::optional<std::string>& out) {
    const Value v = get(name);
    if (!v.IsNullish()) out = vm.ToString(v);
  };
  text("font", p.font);
  twips("size", p.size);
  if (p.size) p.size = std::clamp(*p.size, 20.0, 2000.0 * kTwipsPerPixel);
  if (const Value c = get("color"); !c.IsNullish()) p.color = ColorOf(vm, c);
  flag("bold", p.bold);
  flag("italic", p.italic);
  flag("underline", p.underline);
  text("url", p.url);
  text("target", p.target);
  if (const Value al = get("align"); !al.IsNullish()) {
    const std::string s = vm.ToString(al);
    if (s == "left") p.align = TextAlign::Left;
    else if (s == "right") p.align = TextAlign::Right;
    else if (s == "center") p.align = TextAlign::Center;
    else if (s == "justify") p.align = TextAlign::Justify;
  }
  twips("leftMargin", p.leftMargin);
  twips("rightMargin", p.rightMargin);
  twips("indent", p.indent);
  twips("leading", p.leading);
  twips("blockIndent", p.blockIndent);
  flag("bullet", p.bullet);
  flag("kerning", p.kerning);
  twips("letterSpacing", p.letterSpacing);
  return p;
}

Value TextFormatCtor(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  avm1::Object* o = self.AsObject();
  if (!o) return {};
  for (std::size_t i = 0; i < std::size(kFormatNames); ++i) vm.Set(o, kFormatNames[i], Value::Null());
  // font, size, color, bold, italic, underline, url, target, align, leftMargin, rightMargin, indent, leading
  static constexpr int order[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (int i = 0; i < n && i < 13; ++i)
    if (!a[i].IsUndefined()) vm.Set(o, kFormatNames[order[i]], a[i]);
  return {};
}

Value TextFormatExtent(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  TextFields* fields = FieldsOf(vm);
  if (!fields) return {};
  CharFormat f;
  f.text.face = kDefaultFace;
  f.text.size = 12 * kTwipsPerPixel;
  PatchOf(vm, self.AsObject()).ApplyTo(f);
  EditTextDef d;
  d.height = f.text.size;
  std::optional<double> width;
  if (n > 1 && !a[1].IsNullish()) {
    width = std::max(0.0, vm.ToNumber(a[1]));
    d.wordWrap = true;
    d.bounds = {0, static_cast<std::int32_t>(*width * kTwipsPerPixel + 2 * kGutter), 0, 0};
  }
  FieldText t;
  t.Replace(0, 0, Utf8ToCodePoints(FromScript(vm, vm.ToString(Arg(a, n, 0)))), f);
  const TextExtent e = fields->Measure().Measure(d, t.Paragraphs(f));
  avm1::Object* o = vm.NewObject();
  const double w = std::round(e.width / kTwipsPerPixel), h = std::round(e.height / kTwipsPerPixel);
  vm.Set(o, "width", Value(w));
  vm.Set(o, "height", Value(h));
  vm.Set(o, "ascent", Value(std::round(f.text.size * 0.9 / kTwipsPerPixel)));
  vm.Set(o, "descent", Value(std::round(f.text.size * 0.22 / kTwipsPerPixel)));
  vm.Set(o, "textFieldWidth", Value(width ? *width + 4 : w + 4));
  vm.Set(o, "textFieldHeight", Value(h + 4));
  return Value(o);
}

// --- TextField methods ---

// [begin, end) from (begin, end) arguments before `skip` trailing ones: none
// is the whole text, one a single character.
std::pair<std::size_t, std::size_t> RangeArgs(Vm& vm, TextFieldObject* f, Args a, int count) {
  const std::size_t length = f->text.Length();
  if (count <= 0) return {0, length};
  const double b = vm.ToNumber(a[0]);
  if (!(b >= 0)) return {0, length};  // a negative index: the whole text
  const std::size_t begin = IndexArg(vm, a[0], length);
  if (count == 1) return {begin, std::min(begin + 1, length)};
  const double e = vm.ToNumber(a[1]);
  const std::size_t end = !(e >= 0) ? length : IndexArg(vm, a[1], length);
  return {begin, std::max(begin, end)};
}

Value SetTextFormat(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  TextFieldObject* f = Field(self);
  if (!f || n == 0) return {};
  const FormatPatch p = PatchOf(vm, a[n - 1].AsObject());
  const auto [b, e] = RangeArgs(vm, f, a, std::min(n - 1, 2));
  f->text.Format(b, e, p);
  f->Changed();
  return {};
}

Value GetTextFormat(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  TextFieldObject* f = Field(self);
  if (!f) return {};
  const auto [b, e] = RangeArgs(vm, f, a, std::min(n, 2));
  return FormatObject(vm, f->Fields(), f->text.Common(b, e, f->newFormat));
}

Value SetNewTextFormat(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  TextFieldObject* f = Field(self);
  if (f) PatchOf(vm, Arg(a, n, 0).AsObject()).ApplyTo(f->newFormat);
  return {};
}

Value GetNewTextFormat(Vm& vm, const Value& self, Args, int, avm1::Object*) {
  TextFieldObject* f = Field(self);
  return f ? FormatObject(vm, f->Fields(), FormatPatch::Of(f->newFormat)) : Value();
}

Value ReplaceSel(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  TextFieldObject* f = Field(self);
  if (!f) return {};
  const std::size_t b = std::min(f->selBegin, f->selEnd), e = std::max(f->selBegin, f->selEnd);
  const CharFormat format = f->text.Length() ? f->text.FormatAt(b > 0 ? b - 1 : 0, f->newFormat) : f->newFormat;
  f->ReplaceRange(b, e, Utf8ToCodePoints(FromScript(vm, vm.ToString(Arg(a, n, 0)))), format);
  return {};
}

Value ReplaceText(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  TextFieldObject* f = Field(self);
  if (!f || n < 3) return {};
  const std::size_t length = f->text.Length();
  const std::size_t b = IndexArg(vm, a[0], length), e = std::max(b, IndexArg(vm, a[1], length));
  const CharFormat format = length ? f->text.FormatAt(b, f->newFormat) : f->newFormat;
  const std::size_t selB = f->selBegin, selE = f->selEnd;
  f->ReplaceRange(b, e, Utf8ToCodePoints(FromScript(vm, vm.ToString(a[2]))), format);
  f->selBegin = std::min(selB, f->text.Length());
  f->selEnd = std::min(selE, f->text.Length());
  return {};
}

Value RemoveTextField(Vm&, const Value& self, Args, int, avm1::Object*) {
  TextFieldObject* f = Field(self);
  if (f && f->Display()->depth >= kScriptDepthBase) f->Fields().Remove(f);
  return {};
}

Value FieldGetDepth(Vm&, const Value& self, Args, int, avm1::Object*) {
  TextFieldObject* f = Field(self);
  return f ? Value(f->Display()->depth - kScriptDepthBase) : Value();
}

Value FontList(Vm& vm, const Value&, Args, int, avm1::Object*) {
  avm1::ArrayObject* list = vm.NewArray();
  for (const char* name : {"_sans", "_serif", "_typewriter", "Arial", "Courier New", "Times New Roman", "Verdana"})
    list->items.push_back(vm.Str(name));
  return Value(static_cast<avm1::Object*>(list));
}

Value CreateTextField(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  auto* c = dynamic_cast<ClipObject*>(self.AsObject());
  if (!c || !c->State() || n < 6) return {};
  const double depth = vm.ToNumber(a[1]);
  const auto stored = static_cast<std::int32_t>(std::clamp(std::isfinite(depth) ? depth : 0.0, -16384.0, 2130690045.0)) +
                      kScriptDepthBase;
  TextFieldObject* f = c->Player()->Fields().Create(*c->State(), vm.ToString(a[0]), stored, vm.ToNumber(a[2]),
                                                    vm.ToNumber(a[3]), vm.ToNumber(a[4]), vm.ToNumber(a[5]));
  if (!f || vm.Version() < 8) return {};
  return Value(static_cast<avm1::Object*>(f));
}

// --- Selection ---

Value SelGetFocus(Vm& vm, const Value&, Args, int, avm1::Object*) {
  TextFields* fields = FieldsOf(vm);
  TextFieldObject* f = fields ? fields->Focus() : nullptr;
  if (f) return vm.Str(f->TargetPath(false));
  avm1::Object* other = fields ? fields->otherFocus : nullptr;
  return other && other->clip && other->clip->OnStage() ? vm.Str(other->clip->TargetPath(false)) : Value::Null();
}

Value SelSetFocus(Vm& vm, const Value&, Args a, int n, avm1::Object*) {
  TextFields* fields = FieldsOf(vm);
  if (!fields) return Value(false);
  const Value v = Arg(a, n, 0);
  if (v.IsNullish()) {
    fields->SetFocus(nullptr);
    fields->otherFocus = nullptr;
    return Value(true);
  }
  avm1::Object* o = v.AsObject();
  if (!o && v.IsString()) {
    avm1::Object* from = vm.CurrentTarget() ? vm.CurrentTarget() : fields->Player().RootObject();
    o = vm.ResolvePath(from, v.s->text);
  }
  auto* f = dynamic_cast<TextFieldObject*>(o);
  if (f && f->OnStage()) {
    fields->SetFocus(f);
    return Value(true);
  }
  // A clip or button on stage takes the focus from the fields.
  if (!o || !o->clip || !o->clip->OnStage()) return Value(false);
  fields->SetFocus(nullptr);
  fields->otherFocus = o;
  return Value(true);
}

Value SelGet(Vm& vm, const Value&, Args, int, avm1::Object* fn) {
  TextFields* fields = FieldsOf(vm);
  TextFieldObject* f = fields ? fields->Focus() : nullptr;
  if (!f) return Value(-1);
  const std::size_t b = std::min(f->selBegin, f->selEnd), e = std::max(f->selBegin, f->selEnd);
  switch (static_cast<avm1::Function*>(fn)->magic) {
    case 0: return Value(static_cast<double>(b));
    case 1: return Value(static_cast<double>(e));
    default: return Value(static_cast<double>(f->selEnd));
  }
}

Value SelSetSelection(Vm& vm, const Value&, Args a, int n, avm1::Object*) {
  TextFields* fields = FieldsOf(vm);
  TextFieldObject* f = fields ? fields->Focus() : nullptr;
  if (!f) return {};
  const std::size_t length = f->text.Length();
  f->selBegin = IndexArg(vm, Arg(a, n, 0), length);
  f->selEnd = n > 1 ? IndexArg(vm, a[1], length) : f->selBegin;
  f->Changed();
  return {};
}

}  // namespace

void InstallTextFieldMethods(Vm& vm, TextFields& fields) {
  avm1::Object* proto = vm.NewObject();
  vm.textFieldProto = proto;
  avm1::Function* ctor = vm.DefineClass(
      vm.global, "TextField", [](Vm&, const Value& self, const Value*, int, avm1::Object*) { return self; }, proto);
  vm.Method(ctor, "getFontList", FontList);
  for (int i = 0; i < static_cast<int>(std::size(kPropNames)); ++i) {
    avm1::Property& p = proto->Put(vm.Key(kPropNames[i]), kPropNames[i], Value(), avm1::kDontEnum);
    p.getter = vm.NewNative(GetProp, i);
    p.setter = vm.NewNative(SetProp, i);
  }
  vm.Method(proto, "setTextFormat", SetTextFormat);
  vm.Method(proto, "getTextFormat", GetTextFormat);
  vm.Method(proto, "setNewTextFormat", SetNewTextFormat);
  vm.Method(proto, "getNewTextFormat", GetNewTextFormat);
  vm.Method(proto, "replaceSel", ReplaceSel);
  vm.Method(proto, "replaceText", ReplaceText);
  vm.Method(proto, "removeTextField", RemoveTextField);
  vm.Method(proto, "getDepth", FieldGetDepth);
  avm1::Object* broadcaster = vm.Get(vm.global, "AsBroadcaster").AsObject();
  for (const char* name : {"addListener", "removeListener"})
    if (broadcaster) vm.Hidden(proto, name, vm.Get(broadcaster, name));
  vm.Method(vm.clipProto, "createTextField", CreateTextField);

  avm1::Object* formatProto = vm.NewObject();
  fields.textFormatProto = formatProto;
  vm.DefineClass(vm.global, "TextFormat", TextFormatCtor, formatProto);
  vm.Method(formatProto, "getTextExtent", TextFormatExtent);
  vm.KeepAlive(formatProto);

  avm1::Object* selection = vm.NewObject();
  fields.selection = selection;
  vm.Hidden(vm.global, "Selection", Value(selection));
  vm.Method(selection, "getFocus", SelGetFocus);
  vm.Method(selection, "setFocus", SelSetFocus);
  vm.Method(selection, "getBeginIndex", SelGet, 0);
  vm.Method(selection, "getEndIndex", SelGet, 1);
  vm.Method(selection, "getCaretIndex", SelGet, 2);
  vm.Method(selection, "setSelection", SelSetSelection);
  if (broadcaster) {
    const Value init = vm.Get(broadcaster, "initialize");
    const Value arg(selection);
    vm.Call(init, Value(broadcaster), &arg, 1);
  }
  vm.KeepAlive(selection);
}

}  // namespace zodi::swf

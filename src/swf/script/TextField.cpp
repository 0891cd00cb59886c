// SPDX-License-Identifier: GPL-3.0-or-later
// The TextField script object: the field's display object and placed
// properties, its text and selection, sizing itself and scrolling, and
// TextField.prototype (the field's properties as getters and setters, its
// methods, TextField.getFontList) with MovieClip's createTextField.
#include "swf/script/TextField.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "base/AnsiString.h"
#include "swf/script/PlayingMovie.h"
#include "swf/script/MovieClip.h"
#include "swf/script/ScriptHelpers.h"
#include "swf/script/Selection.h"
#include "swf/script/StyleSheet.h"
#include "swf/script/TextFormat.h"
#include "swf/file/SwfListing.h"

namespace zodi::swf {

using namespace script_detail;

// --- the field object ----------------------------------------------------------------

namespace {

// Bytes outside A to Z pass unchanged, so UTF-8 sequences stay intact and the result has the
// length of the input.
std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

// The field remembers its display object by serial, not by pointer, and Display() looks it up
// again whenever it is needed.
TextFieldObject::TextFieldObject(avm1::Object* proto, TextFields& fields, ClipObject* parent, std::uint64_t serial)
    : Object(proto, avm1::ObjectKind::TextField), fields_(fields), parent_(parent), serial_(serial) {
  clip = this;
}

// Searches the parent's current objects on each call. The result points into that list, so use it
// at once and do not hold it over a step that may add or remove objects. A result other than
// nullptr also proves that parent_ and its State() exist, which the methods below rely on.
DisplayObject* TextFieldObject::Display() const {
  TimelineState* s = parent_ ? parent_->State() : nullptr;
  if (!s) return nullptr;
  for (auto& o : s->objects)
    if (o.serial == serial_) return &o;
  return nullptr;
}

// A parent that has itself lost its state counts as no parent.
avm1::Object* TextFieldObject::ParentObject() { return parent_ && parent_->State() ? parent_ : nullptr; }

void TextFieldObject::Trace(std::vector<avm1::Cell*>& out) {
  Object::Trace(out);
  if (parent_) out.push_back(parent_);
  // Only objects and strings lead to collected cells; a number, a boolean or undefined in these
  // members has nothing to report.
  for (const Value* v : {&filters, &styleSheet}) {
    if (v->type == avm1::Type::Object) out.push_back(v->o);
    else if (v->type == avm1::Type::String) out.push_back(v->s);
  }
}

std::string TextFieldObject::TargetPath(bool slash) {
  const DisplayObject* o = Display();
  if (!o) return "";
  std::string base = parent_->TargetPath(slash);
  // The root's slash path is already "/", so it is dropped before joining: a field t on the root
  // gives "/t", and one in "/a" gives "/a/t". The dot form needs no such case.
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
      // The field's own matrix comes first and the parent's stage matrix second, which takes a
      // point from the field's space to the stage.
      if (parent_->State()) full = full.Then(fields_.Player().StageMatrix(*parent_->State()));
      return PlacedProperty(fields_.Player(), o, full, index);
    }
    // A field's size is that of its bounds as shown, transformed, in whole twips.
    case avm1::kPropWidth:
    case avm1::kPropHeight: {
      // The size of the upright box around the transformed field. A field of 2000 by 400 twips
      // turned a quarter (a = 0, b = 1, c = -1, d = 0) has the width 0 * 2000 + 1 * 400 = 400
      // twips, which reads as 20 pixels.
      const double w = shown_.Width(), h = shown_.Height();
      const double along = index == avm1::kPropWidth ? std::abs(m.a) * w + std::abs(m.c) * h
                                                      : std::abs(m.b) * w + std::abs(m.d) * h;
      return Value(std::round(std::min(along, 4e9)) / kTwipsPerPixel);
    }
    case avm1::kPropTarget: return vm.Str(TargetPath(true));
    case avm1::kPropHighQuality: return Value(1);
    case avm1::kPropFocusRect: return FocusRectProperty(fields_.Player(), focusRect, false);
    default: return {};
  }
}

void TextFieldObject::SetClipProperty(int index, const Value& v) {
  Vm& vm = fields_.Script();
  DisplayObject* o = Display();
  if (!o) return;
  switch (index) {
    case avm1::kPropX:
    case avm1::kPropY: {
      // A field's position is kept in whole twips cut toward zero (3.94
      // pixels are 78 twips); what does not fit 32 bits gives the lowest value.
      const double raw = vm.ToNumber(v);
      // NaN leaves the field where it is, while an infinity goes on and ends as the lowest value.
      // Moving needs no Changed(), as the view is laid out in the field's own space.
      if (std::isnan(raw)) return;
      const double t = std::trunc(raw * kTwipsPerPixel);
      (index == avm1::kPropX ? o->matrix.tx : o->matrix.ty) =
          std::isfinite(t) && t >= INT32_MIN && t <= INT32_MAX ? t : double(INT32_MIN);
      o->scripted = true;
      return;
    }
    case avm1::kPropXScale:
    case avm1::kPropYScale:
    case avm1::kPropAlpha:
    case avm1::kPropVisible:
    case avm1::kPropRotation:
    case avm1::kPropName: SetPlacedProperty(fields_.Player(), o, index, v); return;
    case avm1::kPropFocusRect: SetFocusRectProperty(fields_.Player(), focusRect, false, v); return;
    case avm1::kPropWidth:
    case avm1::kPropHeight: {
      // A field's size is its bounds, not a scale, in whole twips.
      const double d = std::clamp(vm.ToNumber(v), -1e8, 1e8);
      // The clamp lets NaN through and this test stops it; an infinite size has already become
      // plus or minus 1e8. A refused value leaves the size as it was.
      if (!std::isfinite(d) || d < 0) return;
      const Matrix& m = o->matrix;
      // The bounds are in the field's own space, so the matrix's stretch is divided out. With a =
      // 2 and b = 0, a width of 100 pixels becomes 100 * 20 / 2 = 1000 twips of bounds, which show
      // as 100 pixels again. A scale of zero has no such answer and is refused.
      const double scale = index == avm1::kPropWidth ? std::hypot(m.a, m.b) : std::hypot(m.c, m.d);
      if (scale <= 0) return;
      const auto twips = static_cast<std::int32_t>(d * kTwipsPerPixel / scale);  // cut toward zero
      if (index == avm1::kPropWidth) def.bounds.xmax = def.bounds.xmin + twips;
      else def.bounds.ymax = def.bounds.ymin + twips;
      // A new width may wrap the lines elsewhere, so the layout is made again. While the field
      // sizes itself, this call also overrides the height just set, and the width too unless the
      // text wraps.
      Changed();
      return;
    }
    default: return;
  }
}

// The list is a hidden property of the field itself, so listeners added to one field are not
// shared with others through the prototype.
void TextFieldObject::ListenToItself() {
  Vm& vm = fields_.Script();
  avm1::ArrayObject* listeners = vm.NewArray();
  listeners->items.push_back(Value(static_cast<avm1::Object*>(this)));
  vm.Hidden(this, "_listeners", Value(static_cast<avm1::Object*>(listeners)));
  // The field is made for the player as often as for a script: a spent
  // budget leaves it whole (the charge stands, the script stops later).
  try {
    vm.ChargeItems(listeners);
  } catch (const avm1::ScriptAbort&) {
  }
}

// Replaces the whole text and ends in Changed(), so callers need no call of their own. It does not
// write the field's variable; a caller that sets text for a script calls SyncVariable afterwards.
void TextFieldObject::SetText(const std::string& utf8, bool html) {
  if (html) {
    // A break it ends with is kept (an empty last line); a single line has
    // none (up to version 6 its tags still break lines).
    bool ended = false;
    const int version = fields_.Script().Version();
    // A style sheet formats the tags it has styles for (by name, then by
    // class; names in any case).
    const std::vector<SheetStyle> styles = SheetStyles(fields_.Script(), styleSheet);
    // Names that differ just in case, such as "P" and "p", share an entry and apply in the order
    // of the sheet. The pointers lead into `styles`, which must therefore outlive this map and the
    // styler.
    std::unordered_map<std::string, std::vector<const SheetStyle*>> byName;
    for (const SheetStyle& s : styles) byName[LowerAscii(s.name)].push_back(&s);
    const TagStyler styler = [&byName](const std::string& tag, const std::string& cls, TextFormat& text,
                                       ParagraphFormat& paragraph) {
      TagDisplay display = TagDisplay::Default;
      // For a p tag of class note this tries "p" and then ".note", so the class has the last word
      // where both set the same attribute. A tag without a class gives an empty name, which is
      // skipped.
      for (const std::string& name : {tag, cls.empty() ? std::string() : LowerAscii("." + cls)}) {
        const auto it = name.empty() ? byName.end() : byName.find(name);
        if (it == byName.end()) continue;
        for (const SheetStyle* s : it->second) {
          // A patch works on a whole CharFormat, so the two halves the parser handed over are
          // joined, patched and written back.
          CharFormat f{text, paragraph};
          s->format.ApplyTo(f);
          text = f.text;
          paragraph = f.para;
          // The last matching style that names a display decides. Text other than "none" and
          // "inline" counts as a block, and a style without a display leaves the earlier choice
          // alone.
          if (s->display) display = *s->display == "none"     ? TagDisplay::None
                                    : *s->display == "inline" ? TagDisplay::Inline
                                                              : TagDisplay::Block;
        }
      }
      return display;
    };
    std::vector<TextParagraph> paragraphs =
        TextParagraphs(utf8, true, newFormat.text, newFormat.para, &ended, def.multiline || version < 7,
                       version >= 8, styles.empty() ? nullptr : &styler, condenseWhite);
    // The empty last line takes the format of the paragraph before it, since it has no characters
    // to take one from.
    if (ended) paragraphs.push_back({paragraphs.back().format, {}});
    text.SetParagraphs(paragraphs);
  } else {
    // Starting from an empty FieldText drops the old formats, so the new characters all get
    // newFormat.
    text = FieldText();
    text.Replace(0, 0, Utf8ToCodePoints(utf8), newFormat);
  }
  // A shorter text pulls the selection in: with the caret at 10, setting "abc" leaves it at 3.
  selBegin = std::min(selBegin, text.Length());
  selEnd = std::min(selEnd, text.Length());
  Changed();
}

// With html off the text is given without markup. The htmlText setter uses the same flag, so tags
// assigned then are stored as plain characters and read back as they were.
std::string TextFieldObject::HtmlText() const { return def.html ? text.Html(newFormat) : text.Utf8(); }

// Out of range positions are drawn in, and an end before the beginning makes an insertion. The
// selection collapses to a caret behind the new text; a caller that wants the old one must save it
// first, as ReplaceText does.
void TextFieldObject::ReplaceRange(std::size_t begin, std::size_t end, const std::u32string& s, const CharFormat& f) {
  begin = std::min(begin, text.Length());
  end = std::clamp(end, begin, text.Length());
  const std::size_t before = text.Length();
  text.Replace(begin, end, s, f);
  // The count of characters inserted comes from the lengths and not from `s`. Replacing [1, 3) of
  // a text of 5 by 4 characters gives a length of 7, so 7 + 2 - 5 = 4 went in and the caret stands
  // at 1 + 4 = 5.
  selBegin = selEnd = std::min(begin + (text.Length() + (end - begin) - before), text.Length());
  Changed();
}

// Laid out on first use and kept until Changed() drops it, so the reference must not be held
// across a change. Measuring works on a copy of the definition with its own sizing turned off.
const TextExtent& TextFieldObject::Extent() {
  if (!extent_) {
    EditTextDef d = def;
    d.autoSize = false;
    extent_ = fields_.Measure().Measure(d, text.Paragraphs(newFormat));
  }
  return *extent_;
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

// The gutter is taken off at top and bottom, and the 0-based line becomes the 1-based number that
// scripts see.
int TextFieldObject::MaxScroll() { return LastFirstLine(Extent(), def.bounds.Height() - 2 * kGutter) + 1; }

// Counts down from the first line shown while whole lines fit. With five lines of 240 twips, 500
// visible and scroll at 2, the third line ends 480 below the top and fits, the fourth ends at 720
// and does not, so the result is 3. The first line counts even when it is too high, and an empty
// layout gives 1.
int TextFieldObject::BottomScroll() {
  const TextExtent& e = Extent();
  const double visible = def.bounds.Height() - 2 * kGutter;
  const std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(scroll - 1), e.lines.size());
  std::size_t last = first;
  while (last + 1 < e.lines.size() && e.lines[last + 1].second - e.lines[first].first <= visible) ++last;
  return static_cast<int>(last) + 1;
}

// Sets `scroll` alone; the picture follows at the next Changed(). A caret inside the text leaves
// the scroll as it is, and in an empty text the end is what counts.
void TextFieldObject::ScrollToCaret() {
  if (selEnd >= text.Length()) scroll = MaxScroll();
  else if (selEnd == 0) scroll = 1;
}

// Must follow a change to anything the view shows. The order matters: the old layout is dropped
// first, then the field is sized, then the scroll is limited by the new height, and the view is
// filled last from the results. Sizing and memory are kept up even when the field has left the
// stage; only the view is then left out.
void TextFieldObject::Changed() {
  extent_.reset();
  // The text (code points and their formats) counts against the movie's memory.
  const std::size_t charge = text.Length() * (sizeof(char32_t) + sizeof(void*));
  // Just the difference from the last charge is reported, and it is negative when the text
  // shrinks. With 4-byte characters and 8-byte pointers a character counts 12 bytes, so going from
  // 10 characters to 4 gives -72.
  const std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(charge) - static_cast<std::ptrdiff_t>(textCharge_);
  textCharge_ = charge;
  fields_.Script().ChargeContents(this, delta);
  DisplayObject* o = Display();
  auto view = std::make_shared<FieldView>();
  view->paragraphs = text.Paragraphs(newFormat);
  // Sizing to the text does not move its lines, so one layout serves both.
  const TextExtent* extent = autoSize != AutoSize::None || scroll > 1 ? &Extent() : nullptr;
  if (autoSize != AutoSize::None) {
    // As high as the text, and as wide when it does not wrap: the edge its
    // kind names stays where it is (the field moves in its parent).
    const TextExtent& e = *extent;
    // Rounded up to whole twips, so that the last line is not cut by a fraction. The top edge
    // stays in place.
    def.bounds.ymax = def.bounds.ymin + static_cast<std::int32_t>(std::ceil(e.height + 2 * kGutter));
    if (!def.wordWrap) {
      // The small amount taken off keeps rounding noise from adding a twip: 1040.00000001 stays
      // 1040 and does not become 1041.
      const auto width = static_cast<std::int32_t>(std::ceil(e.fitWidth + 2 * kGutter - 1e-7));
      const double grow = width - def.bounds.Width();
      def.bounds.xmax = def.bounds.xmin + width;
      if (o && autoSize != AutoSize::Left && grow != 0) {
        // Growing from 1000 to 1200 twips moves a right-aligned field back by 200 and a centred
        // one by 100. The shift runs along the field's own x axis, so in a rotated field it is
        // split over x and y by the matrix. The sums kept below let the place before sizing be
        // worked out again.
        const double shift = autoSize == AutoSize::Right ? grow : grow / 2;
        const double dx = std::round(shift * o->matrix.a), dy = std::round(shift * o->matrix.b);
        o->matrix.tx -= dx;
        o->matrix.ty -= dy;
        autoShiftX_ += dx;
        autoShiftY_ += dy;
        o->scripted = true;  // the timeline no longer moves it back
      }
    }
  }
  shown_ = def.bounds;
  scrollOffset_ = 0;
  if (scroll > 1 && extent && !extent->lines.empty()) {
    // A shorter text or a higher field may leave fewer lines to scroll, so the position is pulled
    // back first. The offset is the distance between line tops: with lines of 240 twips and scroll
    // at 3 it is 480.
    scroll = std::min(scroll, LastFirstLine(*extent, def.bounds.Height() - 2 * kGutter) + 1);
    scrollOffset_ = extent->lines[static_cast<std::size_t>(scroll - 1)].first - extent->lines.front().first;
  } else {
    scroll = 1;
  }
  if (!o) return;
  view->def = def;
  // The bounds copied here are already final, so the view must not ask to be sized again.
  view->def.autoSize = false;
  view->background = background;
  view->backgroundColor = backgroundColor;
  view->borderColor = borderColor;
  view->scroll = scrollOffset_;
  // A field without the focus shows neither caret nor selection. The selection may have been made
  // backwards, with selEnd before selBegin, so the view gets the two in order while the caret
  // stays at selEnd.
  if (fields_.Focus() == this) {
    if (IsInput() && fields_.CaretShown()) view->caret = static_cast<int>(std::min(selEnd, text.Length()));
    view->selBegin = static_cast<int>(std::min({selBegin, selEnd, text.Length()}));
    view->selEnd = static_cast<int>(std::min(std::max(selBegin, selEnd), text.Length()));
  }
  view->serial = NextFieldViewSerial();
  // The view is replaced whole and not edited, so a holder of the former one keeps a consistent
  // picture.
  o->field = std::move(view);
}

// --- script methods ---------------------------------------------------------------------

namespace {

// The gate for the script functions below: another kind of object, or a field that has left the
// stage, gives nullptr, and they then return undefined without an error. Past it, Display() is not
// nullptr at that moment.
TextFieldObject* Field(const Value& self) {
  auto* f = dynamic_cast<TextFieldObject*>(self.AsObject());
  return f && f->OnStage() ? f : nullptr;
}

// In the order they were added to TextField.prototype (a for-in visits the
// newest first); the first five exist for movies of version 8 on.
enum Prop {
  kGridFitType, kAntiAliasType, kThickness, kSharpness, kFilters, kScroll, kMaxScroll, kBorderColor,
  kBackgroundColor, kTextColor, kTabIndex, kAutoSize, kText, kType, kHtmlText, kVariable, kHScroll, kMaxHScroll,
  kMaxChars, kEmbedFonts, kHtml, kBorder, kBackground, kWordWrap, kPassword, kMultiline, kSelectable, kLength,
  kBottomScroll, kTextWidth, kTextHeight, kRestrict, kCondenseWhite, kMouseWheelEnabled, kStyleSheet
};
// The order must match Prop entry for entry, because the index of a name here is the number its
// getter and setter switch on. A property inserted in one list alone would shift those after it.
constexpr const char* kPropNames[] = {
    "gridFitType", "antiAliasType", "thickness", "sharpness", "filters", "scroll", "maxscroll", "borderColor",
    "backgroundColor", "textColor", "tabIndex", "autoSize", "text", "type", "htmlText", "variable", "hscroll",
    "maxhscroll", "maxChars", "embedFonts", "html", "border", "background", "wordWrap", "password", "multiline",
    "selectable", "length", "bottomScroll", "textWidth", "textHeight", "restrict", "condenseWhite",
    "mouseWheelEnabled", "styleSheet"};
// Properties numbered below this one are marked for version 8 when installed, so where a new
// property is placed also decides its version.
constexpr int kFirstVersion6Prop = kScroll;

std::string AsciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// gridFitType holds an index into this list; its initial 1 reads as "pixel".
constexpr const char* kGridFitNames[] = {"none", "pixel", "subpixel"};

// A copy of the objects in an array (what filters holds and gives).
Value ObjectsOf(Vm& vm, const Value& v) {
  // The array is new but the filter objects in it are shared. A script that adds to the array it
  // read must assign it back to change the field. A value that is not an array gives an empty one,
  // so filters not yet set read as an empty array.
  avm1::ArrayObject* copy = vm.NewArray();
  if (auto* a = dynamic_cast<avm1::ArrayObject*>(v.AsObject()))
    for (const Value& item : a->items)
      if (item.IsObject()) copy->items.push_back(item);
  vm.ChargeItems(copy);
  return Value(static_cast<avm1::Object*>(copy));
}

// One function serves all the properties; the number given when the getter was made tells which is
// asked for.
Value GetProp(Vm& vm, const Value& self, Args, int, avm1::Object* fn) {
  TextFieldObject* f = Field(self);
  if (!f) return {};
  switch (static_cast<avm1::Function*>(fn)->magic) {
    case kText:
      // The field is brought up to date with its variable before its text is read, so a script
      // that has just set the variable sees the new text here.
      f->Fields().SyncVariable(f, false);
      return vm.Str(ToScript(vm, f->text.Utf8()));
    case kHtmlText:
      f->Fields().SyncVariable(f, false);
      return vm.Str(ToScript(vm, f->HtmlText()));
    case kHtml: return Value(f->def.html);
    // The colour of the first character stands for the whole text, even when later characters
    // differ.
    case kTextColor: return Value(ColorNumber(f->text.FormatAt(0, f->newFormat).text.color));
    case kTextWidth: return Value(WholePixelsOf(f->Extent().width));
    case kTextHeight: return Value(WholePixelsOf(f->Extent().height));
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
    // A stored 0 means no limit, which scripts see as null.
    case kMaxChars: return f->def.maxLength > 0 ? Value(f->def.maxLength) : Value::Null();
    case kPassword: return Value(f->def.password);
    case kEmbedFonts: return Value(f->def.useOutlines);
    case kRestrict: return f->restrict ? vm.Str(ToScript(vm, CodePointsToUtf8(*f->restrict))) : Value::Null();
    case kScroll: return Value(f->scroll);
    case kMaxScroll: return Value(f->MaxScroll());
    case kBottomScroll: return Value(f->BottomScroll());
    case kHScroll:
    case kMaxHScroll: return Value(0);
    case kCondenseWhite: return Value(f->condenseWhite);
    case kMouseWheelEnabled: return Value(f->mouseWheelEnabled);
    case kStyleSheet: return f->styleSheet;
    case kTabIndex: return f->tabIndex ? Value(static_cast<double>(*f->tabIndex)) : Value();
    case kAntiAliasType: return vm.Str(f->advancedAntiAlias ? "advanced" : "normal");
    case kGridFitType: return vm.Str(kGridFitNames[f->gridFitType]);
    case kSharpness: return Value(f->sharpness);
    case kThickness: return Value(f->thickness);
    case kFilters: return ObjectsOf(vm, f->filters);
  }
  return {};
}

// Cases that alter what is shown break, to reach Changed() at the end. Those that return have
// either redrawn through SetText, left the work to SyncVariable, or stored something the view does
// not carry. A new case must choose accordingly.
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
      // The new text format takes the colour as well, so text added later matches. The patch
      // carries the colour alone and leaves fonts and sizes as they are.
      f->newFormat.text.color = *p.color;
      f->text.Format(0, f->text.Length(), p);
      break;
    }
    case kVariable: {
      const std::string name = v.IsNullish() ? "" : FromScript(vm, vm.ToString(v));
      d.variableName = name;
      // `bound` is the text last shown from the former variable, so it is forgotten before the new
      // one is read. A null or undefined name unbinds the field.
      f->bound.reset();
      f->Fields().SyncVariable(f, false);
      return {};
    }
    case kAutoSize: {
      // true is "left"; a name in any case; anything else is "none".
      AutoSize s = AutoSize::None;
      if (v.type == avm1::Type::Boolean) {
        s = v.b ? AutoSize::Left : AutoSize::None;
      } else {
        const std::string t = AsciiLower(vm.ToString(v));
        if (t == "left") s = AutoSize::Left;
        else if (t == "center") s = AutoSize::Center;
        else if (t == "right") s = AutoSize::Right;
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
      const std::string t = AsciiLower(vm.ToString(v));
      if (t == "input") d.readOnly = false;
      else if (t == "dynamic") d.readOnly = true;
      break;
    }
    case kMaxChars: {
      const double m = vm.ToNumber(v);
      // Written so that NaN fails the comparison too and means no limit, as zero and negative
      // numbers do. Fractions are cut: 12.7 gives 12, and 0.5 gives 0, again no limit.
      d.maxLength = v.IsNullish() || !(m > 0) ? 0 : static_cast<int>(std::min(m, 65535.0));
      break;
    }
    case kPassword: d.password = vm.ToBoolean(v); break;
    case kEmbedFonts: d.useOutlines = vm.ToBoolean(v); break;
    case kRestrict:
      // Null removes the restriction, while an empty string is kept as a set one and reads back as
      // a string.
      if (v.IsNullish()) f->restrict.reset();
      else f->restrict = Utf8ToCodePoints(FromScript(vm, vm.ToString(v)));
      return {};
    case kScroll: {
      // A 32-bit line number made 0-based (wrapping), then kept in range.
      const auto line = static_cast<std::int32_t>(static_cast<std::uint32_t>(avm1::ToInt32(vm.ToNumber(v))) - 1u);
      f->scroll = std::clamp(line, 0, std::max(0, f->MaxScroll() - 1)) + 1;
      break;
    }
    case kCondenseWhite: f->condenseWhite = vm.ToBoolean(v); return {};
    case kMouseWheelEnabled: f->mouseWheelEnabled = vm.ToBoolean(v); return {};
    // Text already in the field is not formatted again; the sheet is read the next time SetText
    // parses HTML.
    case kStyleSheet: f->styleSheet = v; return {};
    case kTabIndex:
      // Kept unsigned, so -1 reads back as 4294967295.
      if (v.IsNullish()) f->tabIndex.reset();
      else f->tabIndex = static_cast<std::uint32_t>(avm1::ToInt32(vm.ToNumber(v)));
      return {};
    case kAntiAliasType: {
      // The word must match in exact case here, unlike autoSize and type, and an unknown one
      // leaves the setting alone. gridFitType below follows the same rule.
      const std::string t = vm.ToString(v);
      if (t == "advanced" || t == "normal") f->advancedAntiAlias = t == "advanced";
      return {};
    }
    case kGridFitType: {
      const std::string t = vm.ToString(v);
      for (std::uint8_t i = 0; i < std::size(kGridFitNames); ++i)
        if (t == kGridFitNames[i]) f->gridFitType = i;
      return {};
    }
    case kSharpness: f->sharpness = vm.ToNumber(v); return {};
    case kThickness: f->thickness = vm.ToNumber(v); return {};
    case kFilters: f->filters = ObjectsOf(vm, v); return {};
    default: return {};  // read-only
  }
  f->Changed();
  return {};
}

// --- TextField methods ---

// [begin, end) from (begin, end) arguments before `skip` trailing ones: none
// is the whole text, one a single character.
std::pair<std::size_t, std::size_t> RangeArgs(Vm& vm, TextFieldObject* f, Args a, int count) {
  // In a text of 5 characters, (1, 3) is [1, 3), (2) is [2, 3), (-1) is all of it and (1, -1) is
  // [1, 5). An end before the beginning, as in (3, 1), gives the empty [3, 3). NaN counts as
  // negative in both places.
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
  // The format is the last argument whatever their number, so only those before it can be
  // positions, and at most two are read.
  const auto [b, e] = RangeArgs(vm, f, a, std::min(n - 1, 2));
  f->text.Format(b, e, p);
  f->Changed();
  return {};
}

Value GetTextFormat(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  TextFieldObject* f = Field(self);
  if (!f) return {};
  const auto [b, e] = RangeArgs(vm, f, a, std::min(n, 2));
  // No characters in the range (an empty field too): nothing is set.
  if (std::min(e, f->text.Length()) <= b) return FormatObject(vm, f->Fields(), FormatPatch{}, false);
  return FormatObject(vm, f->Fields(), f->text.Common(b, e, f->newFormat));
}

Value SetNewTextFormat(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  TextFieldObject* f = Field(self);
  // Characters already in the field keep their formats, so no new view is made.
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
  // New text continues the format of the character before the selection, or of the first character
  // when the selection starts at 0. With a bold second letter in "ab" and the caret at 2, the
  // insertion is bold.
  const CharFormat format = f->text.Length() ? f->text.FormatAt(b > 0 ? b - 1 : 0, f->newFormat) : f->newFormat;
  f->ReplaceRange(b, e, Utf8ToCodePoints(FromScript(vm, vm.ToString(Arg(a, n, 0)))), format);
  return {};
}

Value ReplaceText(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  TextFieldObject* f = Field(self);
  if (!f || n < 3) return {};
  const std::size_t length = f->text.Length();
  const std::size_t b = IndexArg(vm, a[0], length), e = std::max(b, IndexArg(vm, a[1], length));
  // Here the format comes from the character at the start of the range, not from the one before it
  // as in ReplaceSel.
  const CharFormat format = length ? f->text.FormatAt(b, f->newFormat) : f->newFormat;
  const std::size_t selB = f->selBegin, selE = f->selEnd;
  f->ReplaceRange(b, e, Utf8ToCodePoints(FromScript(vm, vm.ToString(a[2]))), format);
  // Puts back the selection that ReplaceRange collapsed. The positions are the old numbers,
  // limited to the new length; they do not move along with text inserted before them.
  f->selBegin = std::min(selB, f->text.Length());
  f->selEnd = std::min(selE, f->text.Length());
  return {};
}

Value RemoveTextField(Vm&, const Value& self, Args, int, avm1::Object*) {
  TextFieldObject* f = Field(self);
  // Fields at depths below the script range, such as a timeline uses, stay; the call does nothing
  // to them.
  if (f && f->Display()->depth >= kScriptDepthBase) f->Fields().Remove(f);
  return {};
}

Value FieldGetDepth(Vm&, const Value& self, Args, int, avm1::Object*) {
  TextFieldObject* f = Field(self);
  // Undoes the offset that CreateTextField adds, so a field made at depth 5 reports 5.
  return f ? Value(f->Display()->depth - kScriptDepthBase) : Value();
}

Value FontList(Vm& vm, const Value&, Args, int, avm1::Object*) {
  avm1::ArrayObject* list = vm.NewArray();
  // A fixed list; the fonts of the machine are not looked up.
  for (const char* name : {"_sans", "_serif", "_typewriter", "Arial", "Courier New", "Times New Roman", "Verdana"})
    list->items.push_back(vm.Str(name));
  return Value(static_cast<avm1::Object*>(list));
}

Value CreateTextField(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  auto* c = dynamic_cast<ClipObject*>(self.AsObject());
  if (!c || !c->State() || n < 6) return {};
  const double depth = vm.ToNumber(a[1]);
  // NaN and the infinities become depth 0. The clamp comes before the cast, since converting a
  // double outside the range of the integer is undefined.
  const auto stored = static_cast<std::int32_t>(std::clamp(std::isfinite(depth) ? depth : 0.0, -16384.0, 2130690045.0)) +
                      kScriptDepthBase;
  // Whole pixels (cut toward zero); a negative size is the same size the other way.
  auto whole = [&vm](const Value& v) { return static_cast<double>(avm1::ToInt32(vm.ToNumber(v))); };
  TextFieldObject* f = c->Player()->Fields().Create(*c->State(), vm.ToString(a[0]), stored, whole(a[2]), whole(a[3]),
                                                    std::abs(whole(a[4])), std::abs(whole(a[5])));
  // The field has been made in either case; movies before version 8 just get undefined back and
  // reach it by its name.
  if (!f || vm.Version() < 8) return {};
  return Value(static_cast<avm1::Object*>(f));
}

}  // namespace

// Needs the global object, AsBroadcaster and clipProto to be in place already, since it reads or
// extends them.
void InstallTextFieldMethods(Vm& vm, TextFields& fields) {
  avm1::Object* proto = vm.NewObject();
  vm.textFieldProto = proto;
  // The constructor hands the object back untouched. It does not put a field on the stage; that is
  // done by createTextField or a timeline.
  avm1::Function* ctor = vm.DefineClass(
      vm.global, "TextField", [](Vm&, const Value& self, const Value*, int, avm1::Object*) { return self; }, proto);
  vm.Method(ctor, "getFontList", FontList);
  InstallStyleSheet(vm, fields, ctor);
  for (int i = 0; i < static_cast<int>(std::size(kPropNames)); ++i) {
    avm1::Property& p = proto->Put(vm.Key(kPropNames[i]), kPropNames[i], Value());
    // The loop index becomes the `magic` that GetProp and SetProp switch on. Read-only properties
    // get a setter as well, whose default case ignores the assignment.
    p.getter = vm.NewNative(GetProp, i);
    p.setter = vm.NewNative(SetProp, i);
    if (i < kFirstVersion6Prop) p.flags |= avm1::kFromVersion8;
  }
  vm.Method(proto, "setTextFormat", SetTextFormat);
  vm.Method(proto, "getTextFormat", GetTextFormat);
  vm.Method(proto, "setNewTextFormat", SetNewTextFormat);
  vm.Method(proto, "getNewTextFormat", GetNewTextFormat);
  vm.Method(proto, "replaceSel", ReplaceSel);
  vm.Method(proto, "replaceText", ReplaceText);
  if (avm1::Property* p = proto->FindOwn(vm.Key("replaceText"))) p->flags |= avm1::kFromVersion7;
  vm.Method(proto, "removeTextField", RemoveTextField);
  vm.Method(proto, "getDepth", FieldGetDepth);
  avm1::Object* broadcaster = vm.Get(vm.global, "AsBroadcaster").AsObject();
  // The methods are shared through the prototype, while the list they work on is the `_listeners`
  // that ListenToItself gives the field. Without AsBroadcaster the three are left out.
  for (const char* name : {"addListener", "removeListener", "broadcastMessage"})
    if (broadcaster) vm.Hidden(proto, name, vm.Get(broadcaster, name));
  vm.Method(vm.clipProto, "createTextField", CreateTextField);

  InstallTextFormat(vm, fields);
  InstallSelection(vm, fields);
}

}  // namespace zodi::swf

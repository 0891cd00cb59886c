#pragma once
// Text fields for scripts: the TextField script object of an edit text on
// stage (placed by a timeline, or made by createTextField), its properties
// and methods, the TextFormat class, the Selection object, text shown from
// a variable (and the variable set from the text the learner types), fields
// that size themselves, and the editing of an input field with the focus.
//
// A field's script object is made when first needed (a script reaches it
// by name, its variable is to be shown, the learner clicks it). From then on
// it holds the field's state and gives its display object a FieldView,
// which the renderer draws instead of the movie's definition.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "swf/stage/DisplayList.h"
#include "swf/stage/FieldText.h"
#include "swf/stage/TextMeasure.h"
#include "swf/avm1/DisplayClip.h"
#include "swf/avm1/Vm.h"

namespace zodi::swf {

class PlayingMovie;
class ClipObject;
class TextFields;

enum class AutoSize : std::uint8_t { None, Left, Center, Right };

class TextFieldObject final : public avm1::Object, public avm1::StillClip {
 public:
  TextFieldObject(avm1::Object* proto, TextFields& fields, ClipObject* parent, std::uint64_t serial);

  TextFields& Fields() const { return fields_; }
  ClipObject* ParentClip() const { return parent_; }
  // Its display object, nullptr once the field has left the stage.
  DisplayObject* Display() const;

  bool OnStage() const override { return Display() != nullptr; }
  avm1::Object* ParentObject() override;
  avm1::Value GetClipProperty(int index) override;
  void SetClipProperty(int index, const avm1::Value& v) override;
  std::string TargetPath(bool slash) override;
  void Trace(std::vector<avm1::Cell*>& out) override;

  // --- the field's state ---
  EditTextDef def;  // flags, font, maximum length, variable; bounds as placed (before sizing itself)
  FieldText text;
  CharFormat newFormat;  // of text set or typed
  AutoSize autoSize = AutoSize::None;
  bool background = false;
  Rgba backgroundColor{255, 255, 255, 255};
  Rgba borderColor{0, 0, 0, 255};
  std::optional<std::u32string> restrict;
  std::size_t selBegin = 0, selEnd = 0;  // the caret is at selEnd
  std::optional<std::string> bound;      // the variable's text last shown
  int scroll = 1;                        // the first line shown (1-based)

  bool IsInput() const { return !def.readOnly; }
  // The whole text replaced, plain or as HTML (the new text format).
  void SetText(const std::string& utf8, bool html);
  std::string HtmlText() const;
  // [begin, end) replaced by `s` (typed or by replaceSel/replaceText).
  void ReplaceRange(std::size_t begin, std::size_t end, const std::u32string& s, const CharFormat& f);
  // Sizes the field again when it sizes itself and gives its display object
  // a new view.
  void Changed();
  // The bounds shown (twips, the field's own space).
  Rect Bounds() const { return shown_; }
  TextExtent Extent();
  // The last value `scroll` may take, and the last line shown in full.
  int MaxScroll();
  int BottomScroll();
  // Twips the text is moved up by the scroll.
  double ScrollOffset() const { return scrollOffset_; }
  // Scrolled so that a caret at either end of the text shows.
  void ScrollToCaret();

 private:
  TextFields& fields_;
  ClipObject* parent_;
  std::uint64_t serial_;
  Rect shown_{};
  double scrollOffset_ = 0;
};

class TextFields {
 public:
  explicit TextFields(PlayingMovie& player);
  PlayingMovie& Player() { return player_; }
  avm1::Vm& Script();

  // The script object of an edit text on stage, made when first asked.
  TextFieldObject* FieldOf(TimelineState& parent, DisplayObject& o);
  // A field made by script at a stored depth, bounds in twips.
  TextFieldObject* Create(TimelineState& parent, const std::string& name, std::int32_t depth, double x, double y,
                          double width, double height);
  void Remove(TextFieldObject* f);

  // Every field with a variable shows its value (a variable that does not
  // exist yet takes the field's text). Run after scripts.
  void SyncVariables();
  // One field: from its variable, or the variable from the field (`out`);
  // the variable's scripts (getters, toString) may throw through.
  void SyncVariable(TextFieldObject* f, bool out);

  // The learner's input: a click focuses the field under it (or takes the
  // focus from a field); keys edit the focused input field.
  // `taken`: something above every field there took the press (a button,
  // a clip with handlers): the focus only leaves.
  void PointerDown(double xTwips, double yTwips, bool taken = false);
  // The topmost field a click at the point would focus, nullptr for none.
  TextFieldObject* FieldAt(double xTwips, double yTwips);
  // While the button is held after a click on a field, the selection follows.
  void PointerMove(double xTwips, double yTwips);
  void PointerUp() { dragging_ = false; }
  void KeyDown(int code, int ascii);
  // Focus moves (handlers and Selection listeners run); nullptr: none.
  void SetFocus(TextFieldObject* f);
  TextFieldObject* Focus();
  // The caret blinks (half a second shown, half hidden, shown again on
  // every key); called once a frame.
  void Blink();
  bool CaretShown() const { return caretShown_; }

  void AddRoots(std::vector<avm1::Object*>& roots);
  void SetMeasure(std::shared_ptr<TextMeasure> m) { measure_ = std::move(m); }
  TextMeasure& Measure() { return measure_ ? *measure_ : estimate_; }

  avm1::Object* textFormatProto = nullptr;
  avm1::Object* selection = nullptr;
  avm1::Object* otherFocus = nullptr;  // a clip or button Selection.setFocus chose

 private:
  void Collect(TimelineState& s, int nesting, std::vector<TextFieldObject*>& out);
  TextFieldObject* FieldUnder(TimelineState& s, const Matrix& m, double x, double y, int nesting);
  void Edited(TextFieldObject* f);
  int IndexUnder(TextFieldObject* f, double x, double y);
  // Tab and Shift+Tab: the next or previous input field in reading order.
  void Tab(bool back);
  void InputFields(TimelineState& s, const Matrix& m, int nesting,
                   std::vector<std::pair<std::pair<double, double>, TextFieldObject*>>& out);
  template <class F>
  void Guarded(F&& f);

  PlayingMovie& player_;
  std::unordered_map<std::uint64_t, TextFieldObject*> fields_;
  std::uint64_t nextSerial_ = 1;
  TextFieldObject* focus_ = nullptr;
  double blinkFrom_ = 0;
  bool caretShown_ = true;
  bool dragging_ = false;
  std::shared_ptr<TextMeasure> measure_;
  EstimatedTextMeasure estimate_;
};

// TextField.prototype (properties and methods), MovieClip's createTextField,
// the TextFormat class and the Selection object.
void InstallTextFieldMethods(avm1::Vm& vm, TextFields& fields);

}  // namespace zodi::swf

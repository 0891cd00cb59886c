// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text fields of a playing movie, as the player holds them: the script
// objects of its edit texts (made when first asked, kept by the serial of
// their display objects), text shown from a variable (and the variable set
// from the text the learner types), the focus, and the editing of an input
// field with the focus (keys, the caret and selecting with the pointer, Tab
// between input fields). The field object itself is in TextField.h.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "swf/stage/DisplayList.h"
#include "swf/stage/TextMeasure.h"
#include "swf/avm1/Vm.h"

namespace zodi::swf {

class PlayingMovie;
class TextFieldObject;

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
  // duplicateMovieClip of a field: a new field from the same character (a
  // blank one for a field made by script) at `depth`, placed, coloured and
  // of the type the original is; nothing else of the original is copied.
  void Duplicate(TextFieldObject* f, const std::string& name, std::int32_t depth);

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
  // A click on a link of a field (a character with a URL) follows it:
  // "asfunction:name,text" calls the function `name` (a path from the
  // field's clip, else a global) with the text after the first comma as
  // its one argument; other URLs are asked of the host. Returns whether
  // there was a link under the point.
  bool FollowLink(double xTwips, double yTwips);
  // The URL of the link under the point ("" for none), and its field.
  std::string LinkAt(double xTwips, double yTwips, TextFieldObject** field = nullptr);
  // While the button is held after a click on a field, the selection follows.
  void PointerMove(double xTwips, double yTwips);
  void PointerUp() { dragging_ = false; }
  void KeyDown(int code, int ascii);
  // Text put in place of the focused input field's selection at once (a
  // paste: what restrict and maxChars let through), and the selected text.
  void Insert(const std::u32string& text);
  std::u32string SelectedText();
  // Focus moves (handlers and Selection listeners run); nullptr: none.
  // Fields, buttons and clips take the focus alike.
  void SetFocus(TextFieldObject* f);
  void SetFocusObject(avm1::Object* o);
  // The focused field (nullptr when the focus is elsewhere or nowhere), and
  // the focused object of any kind (nullptr once it left the stage).
  TextFieldObject* Focus();
  avm1::Object* FocusObject();
  // The focused object that has left the stage or is hidden (itself or a
  // clip it is in) loses the focus, its handlers and listeners told.
  void CheckFocus();
  // Whether the focused object is the object at `depth` of `parent` or inside it.
  bool FocusIn(const TimelineState& parent, std::int32_t depth);
  // Whether Selection.setFocus may give `o` the focus: a field, a button, or
  // a clip that acts as a button or has focusEnabled.
  bool Focusable(avm1::Object* o);
  // The stage bounds (twips) of the focused button or clip, round which
  // the player draws its yellow focus rectangle; nullopt when the focus is
  // on a field or nowhere.
  std::optional<Rect> FocusRectangle();
  // Where Tab or Shift+Tab would move the focus, nullptr for nowhere (the
  // tab order's scripts, getters, may throw through).
  avm1::Object* TabTarget(bool back);
  // The caret blinks (half a second shown, half hidden, shown again on
  // every key); called once a frame.
  void Blink();
  bool CaretShown() const { return caretShown_; }

  void AddRoots(std::vector<avm1::Object*>& roots);
  void SetMeasure(std::shared_ptr<TextMeasure> m) { measure_ = std::move(m); }
  TextMeasure& Measure() { return measure_ ? *measure_ : estimate_; }

  avm1::Object* textFormatProto = nullptr;
  avm1::Object* selection = nullptr;

 private:
  void Collect(TimelineState& s, int nesting, std::vector<TextFieldObject*>& out);
  // `any`: also fields that cannot be selected.
  TextFieldObject* FieldUnder(TimelineState& s, const Matrix& m, double x, double y, int nesting, bool any = false);
  void Edited(TextFieldObject* f);
  int IndexUnder(TextFieldObject* f, double x, double y);
  // What Tab goes through, in display order: each with where it stands on
  // the stage (top, left) and its tabIndex (NaN for none).
  struct TabStop {
    double top, left;
    double index;
    avm1::Object* object;
  };
  void TabStops(TimelineState& s, int nesting, std::vector<TabStop>& out);
  bool Shown(avm1::Object* o);
  // Where a button's up state is on the stage; its origin when it has no shapes.
  Rect ButtonArea(const DisplayObject& o, const Matrix& parentToStage);
  template <class F>
  void Guarded(F&& f);

  PlayingMovie& player_;
  std::unordered_map<std::uint64_t, TextFieldObject*> fields_;
  std::uint64_t nextSerial_ = 1;
  avm1::Object* focus_ = nullptr;
  double blinkFrom_ = 0;
  bool caretShown_ = true;
  bool dragging_ = false;
  std::shared_ptr<TextMeasure> measure_;
  EstimatedTextMeasure estimate_;
};

}  // namespace zodi::swf

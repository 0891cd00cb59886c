// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The TextField script object of an edit text on stage (placed by a
// timeline, or made by createTextField): the field's state, its properties
// and methods, and fields that size themselves and scroll. The fields of a
// movie, the focus and the editing of input fields are in TextFields.h, the
// TextFormat class in TextFormat.h, the Selection object in Selection.h.
//
// A field's script object is made when first needed (a script reaches it
// by name, its variable is to be shown, the learner clicks it). From then on
// it holds the field's state and gives its display object a FieldView,
// which the renderer draws instead of the movie's definition.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "swf/stage/DisplayList.h"
#include "swf/stage/FieldText.h"
#include "swf/stage/TextMeasure.h"
#include "swf/avm1/DisplayClip.h"
#include "swf/avm1/Vm.h"
#include "swf/script/TextFields.h"

namespace zodi::swf {

class ClipObject;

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
  // Kept for scripts (the renderer does not use them).
  bool mouseWheelEnabled = true;
  bool condenseWhite = false;
  bool advancedAntiAlias = false;
  std::uint8_t gridFitType = 1;  // none, pixel, subpixel
  double sharpness = 0, thickness = 0;
  std::optional<std::uint32_t> tabIndex;
  avm1::Value filters;     // an array of the filter objects, or undefined
  avm1::Value focusRect;   // _focusrect as set on the field (undefined: never)
  avm1::Value styleSheet;  // undefined unless set

  // A field is a broadcaster with itself as its first listener.
  void ListenToItself();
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
  // The text's lines and size as laid out, kept until the next change.
  const TextExtent& Extent();
  // The last value `scroll` may take, and the last line shown in full.
  int MaxScroll();
  int BottomScroll();
  // Twips the field was moved in its parent by sizing itself (back to where it was placed).
  double AutoSizeShiftX() const { return autoShiftX_; }
  double AutoSizeShiftY() const { return autoShiftY_; }
  // Twips the text is moved up by the scroll.
  double ScrollOffset() const { return scrollOffset_; }
  // Scrolled so that a caret at either end of the text shows.
  void ScrollToCaret();

 private:
  TextFields& fields_;
  ClipObject* parent_;
  std::uint64_t serial_;
  std::size_t textCharge_ = 0;  // bytes of the text counted against the movie's memory
  Rect shown_{};
  std::optional<TextExtent> extent_;  // Extent(), none since the last change
  double scrollOffset_ = 0;
  double autoShiftX_ = 0, autoShiftY_ = 0;
};

// TextField.prototype (properties and methods), MovieClip's createTextField,
// the TextFormat class and the Selection object.
void InstallTextFieldMethods(avm1::Vm& vm, TextFields& fields);

}  // namespace zodi::swf

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The script object of a button on stage (an instance of DefineButton or
// DefineButton2 with a name): a Button for the interpreter. It finds its
// button through the clip that holds it and the depth it sits at, so it
// stays a plain object once the button has left the stage.
#include <cstdint>
#include <string>

#include "swf/avm1/DisplayClip.h"
#include "swf/avm1/Vm.h"

namespace zodi::swf {

class PlayingMovie;
class ClipObject;
struct DisplayObject;

class ButtonObject final : public avm1::Object, public avm1::StillClip {
 public:
  ButtonObject(avm1::Object* proto, PlayingMovie& player, ClipObject* owner, std::int32_t depth,
               std::uint16_t character);

  ClipObject* Owner() const { return owner_; }
  std::int32_t Depth() const { return depth_; }
  // The button was moved to another depth of its clip (swapDepths).
  void MovedTo(std::int32_t depth) { depth_ = depth; }
  // The button on stage, nullptr once it has gone.
  DisplayObject* Placed() const;

  bool OnStage() const override { return Placed() != nullptr; }
  avm1::Object* ParentObject() override;
  // Its parts by instance name (the clips of the state it shows).
  avm1::Object* ChildObject(const std::string& name) override;
  avm1::Value GetClipProperty(int index) override;
  void SetClipProperty(int index, const avm1::Value& v) override;
  std::string TargetPath(bool slash) override;

  void Trace(std::vector<avm1::Cell*>& out) override;

  avm1::Value focusRect;  // _focusrect as set on the button (undefined: never)

 private:
  PlayingMovie& player_;
  ClipObject* owner_;
  std::int32_t depth_;
  std::uint16_t character_;
};

// Button and Button.prototype (getDepth; enabled and useHandCursor are
// plain properties, true until a script says otherwise).
void InstallButtonClass(avm1::Vm& vm);

}  // namespace zodi::swf

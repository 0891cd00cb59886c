// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the interpreter sees of an object on the stage (a movie clip, a
// button, a text field): the display-list side that the movie player
// implements. A clip's script object points at its DisplayClip; the player
// tells the clip when its object leaves the stage.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "swf/avm1/Value.h"

namespace zodi::swf::avm1 {

// The numbered properties of GetProperty/SetProperty (SWF 4), in the
// format's order.
enum ClipProperty : int {
  kPropX, kPropY, kPropXScale, kPropYScale, kPropCurrentFrame, kPropTotalFrames, kPropAlpha, kPropVisible,
  kPropWidth, kPropHeight, kPropRotation, kPropTarget, kPropFramesLoaded, kPropName, kPropDropTarget, kPropUrl,
  kPropHighQuality, kPropFocusRect, kPropSoundBufTime, kPropQuality, kPropXMouse, kPropYMouse, kPropCount
};
// "_x" ... "_ymouse" by index.
const char* ClipPropertyName(int index);
// The index of a property name ("_X" too), or -1.
int ClipPropertyIndex(const std::string& name);

// The 0-based frame a script's frame number names: the number wraps to 32
// bits as Flash Player's integers do (4294967298 is frame 2), -1 when it
// names no frame (0, negative, NaN).
inline int FrameIndexOf(double number) {
  if (!std::isfinite(number)) return -1;
  const double t = std::trunc(number);
  double m = t - 4294967296.0 * std::floor(t / 4294967296.0);  // 0 .. 2^32
  if (!(m >= 0 && m < 4294967296.0)) m = 0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(m) - 1u);
}

class DisplayClip {
 public:
  virtual ~DisplayClip() = default;
  // False once the object has left the stage.
  virtual bool OnStage() const = 0;
  // Once off the stage: the object now at the path this one was made at
  // (a clip of the same name made again there), nullptr when there is none.
  // A reference to a removed clip reaches that one.
  virtual Object* Successor() { return nullptr; }
  // The parent's script object, nullptr for a level.
  virtual Object* ParentObject() = 0;
  // A child of this clip by instance name (names compare as the movie's
  // version says), nullptr when there is none.
  virtual Object* ChildObject(const std::string& name) = 0;
  // The names of the children ChildObject reaches, the highest depth first.
  virtual std::vector<std::string> ChildNames() { return {}; }
  virtual Value GetClipProperty(int index) = 0;
  virtual void SetClipProperty(int index, const Value& v) = 0;
  // "_level0.a.b" (dot) or "/a/b" (slash).
  virtual std::string TargetPath(bool slash) = 0;
  // Timeline control; frames 0-based. A clip without a timeline ignores it.
  virtual void GotoFrame(int frame, bool play) = 0;
  virtual int FindLabel(const std::string& label) = 0;  // -1 when there is none
  virtual void SetPlaying(bool on) = 0;
  virtual bool Playing() = 0;
  virtual int CurrentFrame() = 0;  // 0-based
  virtual int TotalFrames() = 0;
  // Runs the frame's actions now (the Call action).
  virtual void CallFrame(int frame) = 0;
};

// A stage object without a timeline or children of its own (buttons,
// text fields): the timeline operations do nothing.
class StillClip : public DisplayClip {
 public:
  Object* ChildObject(const std::string&) override { return nullptr; }
  void GotoFrame(int, bool) override {}
  int FindLabel(const std::string&) override { return -1; }
  void SetPlaying(bool) override {}
  bool Playing() override { return false; }
  int CurrentFrame() override { return 0; }
  int TotalFrames() override { return 1; }
  void CallFrame(int) override {}
};

}  // namespace zodi::swf::avm1

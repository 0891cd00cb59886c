// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The script object of a movie clip on stage (the root, sprites, clips
// made by script): a MovieClip for the interpreter, reaching its display
// object through the movie player. It stays a plain object once its clip
// leaves the stage.
#include <cstdint>
#include <map>
#include <string>

#include "swf/avm1/DisplayClip.h"
#include "swf/avm1/Vm.h"
#include "swf/file/SwfTypes.h"
#include "swf/stage/DisplayList.h"

namespace zodi::swf {

class PlayingMovie;
class ButtonObject;
struct TimelineState;
struct Timeline;
struct DisplayObject;

class ClipObject final : public avm1::Object, public avm1::DisplayClip, public ClipLink {
 public:
  ClipObject(avm1::Object* proto, PlayingMovie& player, TimelineState* state);

  PlayingMovie* Player() const { return &player_; }

  bool OnStage() const override { return state_ != nullptr; }
  avm1::Object* Successor() override;
  avm1::Object* ParentObject() override;
  avm1::Object* ChildObject(const std::string& name) override;
  std::vector<std::string> ChildNames() override;
  avm1::Value GetClipProperty(int index) override;
  void SetClipProperty(int index, const avm1::Value& v) override;
  std::string TargetPath(bool slash) override;
  void GotoFrame(int frame, bool play) override;
  int FindLabel(const std::string& label) override;
  void SetPlaying(bool on) override;
  bool Playing() override;
  int CurrentFrame() override;
  int TotalFrames() override;
  void CallFrame(int frame) override;

  std::string Name();
  // The player calls it as the clip leaves the stage: a reference to the
  // removed clip still prints as the clip's path.
  void KeepPath() {
    if (state_) keptPath_ = TargetPath(false);
  }
  // The script object of the button at `depth` in this clip: made on first
  // use (ButtonAt), or nullptr when no script has asked for it yet.
  ButtonObject* ButtonAt(std::int32_t depth);
  ButtonObject* ExistingButton(std::int32_t depth) const;
  // Two of its depths traded their objects: the buttons' script objects go
  // with them.
  void ButtonsMoved(std::int32_t a, std::int32_t b);
  // Bytes of its drawing by script counted against the movie's memory.
  std::size_t drawingCharge = 0;
  // _droptarget: what the clip was last dropped on (a slash path, "" for nothing).
  void SetDropTarget(std::string path) { dropTarget_ = std::move(path); }
  // A clip keeps the script objects of the clips on stage inside it alive.
  void Trace(std::vector<avm1::Cell*>& out) override;
  // _focusrect as set on this clip (undefined: never set); the root's is
  // the movie's own.
  avm1::Value focusRect;
  bool lockRoot = false;  // _lockroot
  // _soundbuftime, kept on the root's object.
  std::int32_t soundBufTime = 5;

 private:
  PlayingMovie& player_;
  std::map<std::int32_t, ButtonObject*> buttons_;
  std::string dropTarget_;
  std::string keptPath_;
  // The names from the root down to the clip when it was made: a
  // reference to it follows them once it has left the stage.
  std::vector<std::string> bornPath_;
};

// The script object of a clip's state, nullptr while none has been made.
inline ClipObject* ExistingScript(const TimelineState& s) { return static_cast<ClipObject*>(s.script); }

// What every placed object shows scripts (clips, buttons): position,
// scales, alpha, visibility, size, rotation, name, the pointer in its own
// space (`toStage` its whole transform) and the movie's quality. Writing
// marks the object as moved by script.
avm1::Value PlacedProperty(PlayingMovie& player, const DisplayObject* o, const Matrix& toStage, int index);
void SetPlacedProperty(PlayingMovie& player, DisplayObject* o, int index, const avm1::Value& v);

// _focusrect. The movie's setting (held by the root, true at first) reads
// as a Boolean (a number up to version 5); a number or text sets it by
// whether it is 0 (NaN and null or undefined leave it), an object clears it.
// From version 6 each other clip, button and text field has its own, null
// until set (to a Boolean; null or undefined: null again) and then shown
// instead of the movie's.
avm1::Value FocusRectProperty(PlayingMovie& player, const avm1::Value& own, bool root);
void SetFocusRectProperty(PlayingMovie& player, avm1::Value& own, bool root, const avm1::Value& v);
// Whether the focus rectangle shows round an object with this own setting.
bool FocusRectShown(PlayingMovie& player, const avm1::Value& own);

// removeMovieClip and RemoveSprite: a clip, a text field or a button at a
// depth scripts may remove from leaves the stage; anything else stays.
void RemoveByScript(avm1::Object* o);

// MovieClip.prototype's methods (timeline, depths, attach/duplicate/remove,
// bounds, hit tests, coordinates) and the MovieClip constructor.
void InstallClipMethods(avm1::Vm& vm);

}  // namespace zodi::swf

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The playing movie as the stage's script objects see it (MovieClip,
// Button, TextField, Sound, drag and drawing): its file, its interpreter,
// the display objects behind the clips, the clips' timelines and sounds.
// The movie player implements it; the script objects never reach the
// player itself.
#include <cstdint>
#include <memory>
#include <string>

#include "swf/avm1/Vm.h"
#include "swf/file/SwfMovie.h"
#include "swf/file/SwfSound.h"
#include "swf/stage/DisplayList.h"

namespace zodi::swf {

class ClipObject;
class SoundObject;
class TextFields;
struct DrawingBudget;

class PlayingMovie {
 public:
  virtual const Movie& GetMovie() const = 0;
  // The root's timeline.
  virtual const TimelineState& State() const = 0;
  virtual avm1::Vm& Script() = 0;
  // Milliseconds of movie time (frames shown × frame interval).
  virtual double Timer() const = 0;
  // The movie's quality as scripts set it ("LOW", "MEDIUM", "HIGH", "BEST").
  virtual const std::string& Quality() const = 0;
  virtual void SetQuality(const std::string& q) = 0;
  // The text fields' script side.
  virtual TextFields& Fields() = 0;
  // Where the movie came from (_url).
  virtual const std::string& Url() const = 0;

  // --- clips ---
  // The display object of a clip's state (nullptr for the root).
  virtual DisplayObject* ObjectOf(const TimelineState& s) = 0;
  virtual const Timeline* TimelineOf(const TimelineState& s) const = 0;
  virtual ClipObject* RootObject() = 0;
  virtual ClipObject* ScriptOf(TimelineState& s) = 0;
  virtual void ScriptGoto(TimelineState& s, int frame, bool play) = 0;
  virtual void CallFrame(TimelineState& s, int frame) = 0;
  // A new clip by script: a sprite from the library (character 0: empty).
  virtual ClipObject* CreateClip(TimelineState& parent, std::uint16_t character, const std::string& name,
                                 std::int32_t depth) = 0;
  virtual ClipObject* DuplicateClip(TimelineState& s, const std::string& name, std::int32_t depth) = 0;
  virtual void RemoveClip(TimelineState& s) = 0;
  // Object.registerClass: clips of the sprite exported as `linkage` take
  // the class `ctor` (nullptr: none again); false when nothing is exported so.
  virtual bool RegisterClass(const std::string& linkage, avm1::Object* ctor) = 0;
  // A new clip becomes what it is: the registered class's prototype, the
  // init object's properties (attachMovie, duplicateMovieClip), its
  // initialize and construct clip events, then the class's constructor.
  virtual void Construct(TimelineState& s, avm1::Object* init) = 0;
  // A new, empty object placed by script at `depth` of `parent` (what was
  // there goes), nullptr when the stage is full; and an object taken off
  // the stage (the unload events of the clips in it queued).
  virtual DisplayObject* InsertObject(TimelineState& parent, std::int32_t depth) = 0;
  virtual void RemoveObject(TimelineState& parent, std::int32_t depth) = 0;
  virtual bool SwapDepths(TimelineState& s, std::int32_t depth) = 0;

  // --- sounds ---
  // The channel of a clip's sounds (0 for none: the movie's).
  virtual int SoundChannelOf(avm1::Object* target) = 0;
  // The sound exported under a linkage name, 0 when there is none.
  virtual std::uint16_t SoundNamed(const std::string& linkage) const = 0;
  virtual double SoundLengthMs(std::uint16_t sound) const = 0;
  virtual void StartScriptSound(SoundObject& s, double offsetSeconds, int loops) = 0;
  // Stops the sounds of a channel (0: all), or only one sound of it.
  virtual void StopScriptSounds(int channel, std::uint16_t only) = 0;
  virtual SoundLevels Levels(int channel) const = 0;
  virtual void SetLevels(int channel, const SoundLevels& levels) = 0;

  // --- geometry ---
  // Bounds in twips of a display object in its parent's space (or with `m`).
  virtual Rect BoundsOf(const DisplayObject& o, const Matrix& m, int nesting = 0) const = 0;
  virtual Rect StateBounds(const TimelineState& s, const Matrix& m, int nesting = 0) const = 0;
  // The whole transform from a clip's space to the stage.
  virtual Matrix StageMatrix(const TimelineState& s) const = 0;
  // What the clips' drawings by script hold together.
  virtual const std::shared_ptr<DrawingBudget>& Drawings() const = 0;

  // --- input ---
  // The focus moved to `to` (nullptr: nowhere): a button or clip that takes
  // it is rolled over once the event or frame's scripts are done.
  virtual void FocusMoved(avm1::Object* to) = 0;

 protected:
  ~PlayingMovie() = default;
};

}  // namespace zodi::swf

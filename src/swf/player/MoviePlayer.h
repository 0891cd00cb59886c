// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a movie: the root display list frame by frame, sprites stepping on
// their own, and its ActionScript through the interpreter (swf/avm1):
// frame actions, init actions once per sprite definition, clip events of
// placements, onEnterFrame and the other handlers, intervals. Seeking from
// outside (Seek) builds the display list of a frame from the nearest kept
// state and runs no actions.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "swf/avm1/Vm.h"
#include "swf/file/SwfMovie.h"
#include "swf/script/Drag.h"
#include "swf/script/PlayingMovie.h"
#include "swf/stage/DisplayList.h"

namespace zodi::swf {

class ClipObject;
class SoundObject;
class TextFields;
class TextMeasure;

// What one tick started or stopped: event sounds of the frames entered.
struct TickResult {
  bool rootEntered = false;  // the root showed a new frame (or the same again after a jump)
  std::vector<SoundStart> sounds;
};

class MoviePlayer final : public PlayingMovie {
 public:
  // Shows frame 0, stopped; its actions run with the first Start or Tick.
  explicit MoviePlayer(std::shared_ptr<const Movie> movie);
  ~MoviePlayer();

  const Movie& GetMovie() const override { return *movie_; }
  const TimelineState& State() const override { return root_; }
  int CurrentFrame() const { return std::max(root_.frame, 0); }
  int FrameCount() const { return movie_->FrameCount(); }
  bool Playing() const { return root_.playing; }
  void SetPlaying(bool on) { root_.playing = on; }

  // The display list of `frame` (clamped to the movie) as shown when played
  // from the start without actions; the play state stays.
  void Seek(int frame);
  // Runs the first frame's actions (once; Tick does it when not done yet).
  TickResult Start();
  // One frame's time: the timelines move on (the root back to frame 0
  // after the last while playing), then clip events, frame actions and
  // intervals run.
  TickResult Tick();

  // Stops the script that runs, and every later one, at once (from any
  // thread): for a movie that is going away while a script still runs.
  // The timelines go on; the movie plays on without its scripts.
  void Interrupt() { vm_->Interrupt(); }

  // Sounds that scripts and buttons started, stopped or made louder since
  // the last call, in order (the timeline's own are in TickResult).
  std::vector<SoundCommand> TakeSoundCommands() { return std::exchange(soundCommands_, {}); }

  // The learner's input: the pointer in stage twips, buttons and keys
  // (Flash key codes: the Windows virtual-key numbers; `ascii` the
  // character typed, 0 for none). Handlers run at once.
  void PointerMove(double x, double y);
  void PointerDown();
  void PointerUp();
  // `edits`: the key also edits the focused input field (what it types, an
  // arrow moving the caret); false when what a key writes arrives on its
  // own through TextInput and TextEdit.
  void KeyDown(int code, int ascii, bool edits = true);
  void KeyUp(int code);
  // A character typed into the focused input field.
  void TextInput(char32_t c);
  // An editing command on the focused input field.
  enum class TextCommand { Backspace, Delete, Left, Right, LineStart, LineEnd, Up, Down, Enter, SelectAll, Copy, Cut, Paste };
  void TextEdit(TextCommand command);
  // What Paste inserts and Copy/Cut replace (UTF-8).
  void SetClipboard(std::string text) { clipboard_ = std::move(text); }
  const std::string& Clipboard() const { return clipboard_; }
  // The wheel turned by `lines` (up positive): Mouse listeners' onMouseWheel.
  void MouseWheel(int lines);
  // The player's window gained or lost the keyboard.
  void WindowFocus(bool gained) { windowFocus_ = gained; }
  // The pointer is over (or holds) a button or a clip with pointer
  // handlers whose useHandCursor is on: it shows as a hand.
  bool PointerShowsHand();
  // The stage bounds (twips) of the focused button or clip, drawn round
  // with the yellow focus rectangle; nullopt when there is none to draw or
  // the pointer moved since the focus did.
  std::optional<Rect> FocusRectangle();
  // Mouse.hide() is in force: the pointer is hidden over the movie.
  bool PointerHidden() const { return vm_->input.pointerHidden; }

  // Where trace lines and problems (once per kind) go.
  void SetTraceHandler(std::function<void(const std::string&)> f) { onTrace_ = std::move(f); }
  void SetProblemHandler(std::function<void(const std::string&)> f) { onProblem_ = std::move(f); }
  // Wall-clock milliseconds since 1970 for Date (tests fix it); 0: the system clock.
  void SetWallClock(double ms) { wallClock_ = ms; }
  // Milliseconds of movie time (frames shown × frame interval).
  double Timer() const override { return elapsedMs_; }
  avm1::Vm& Script() override { return *vm_; }
  // The movie's quality as scripts set it ("LOW", "MEDIUM", "HIGH", "BEST").
  const std::string& Quality() const override { return quality_; }
  void SetQuality(const std::string& q) override { quality_ = q; }
  // The movie's URL as scripts read it (_url): its file's name, without the
  // folder it was played from ("file:///name.swf").
  const std::string& Url() const override { return url_; }
  // The window the movie plays in, in pixels (Stage.width and height in
  // the scale mode noScale; a change a script sees comes as onResize).
  void SetWindowSize(int width, int height);
  // The screen it plays on, in pixels (System.capabilities).
  void SetScreenSize(int width, int height);
  void SetFileName(const std::string& name) { url_ = "file:///" + name; }

  // Limits that keep a damaged movie's work bounded.
  static constexpr std::size_t kMaxObjects = 20000;        // in one display list, nested included
  static constexpr std::size_t kMaxSnapshotObjects = 2000000;  // kept for seeking, all together

  // The text fields' script side (swf/script/TextField).
  TextFields& Fields() override { return *fields_; }
  // How texts measure (the drawing side's layout); an estimate when unset.
  void SetTextMeasure(std::shared_ptr<TextMeasure> measure);

  // --- for the stage's script objects (PlayingMovie) ---
  // The display object of a clip's state (for the root, its own placement).
  DisplayObject* ObjectOf(const TimelineState& s) override;
  const Timeline* TimelineOf(const TimelineState& s) const override;
  ClipObject* RootObject() override { return rootObject_; }
  ClipObject* ScriptOf(TimelineState& s) override;
  void ScriptGoto(TimelineState& s, int frame, bool play) override;
  void CallFrame(TimelineState& s, int frame) override;
  // A new clip by script: a sprite from the library (character 0: empty).
  ClipObject* CreateClip(TimelineState& parent, std::uint16_t character, const std::string& name, std::int32_t depth) override;
  ClipObject* DuplicateClip(TimelineState& s, const std::string& name, std::int32_t depth) override;
  void RemoveClip(TimelineState& s) override;
  bool RegisterClass(const std::string& linkage, avm1::Object* ctor) override;
  void Construct(TimelineState& s, avm1::Object* init) override;
  // A new, empty object placed by script at `depth` of `parent` (what was
  // there goes), nullptr when the stage is full; and an object taken off
  // the stage (the unload events of the clips in it queued).
  DisplayObject* InsertObject(TimelineState& parent, std::int32_t depth) override;
  void RemoveObject(TimelineState& parent, std::int32_t depth) override;
  // The object totals of `s` and of every state above it after a change.
  static void RecountUp(TimelineState* s);
  bool SwapDepths(TimelineState& s, std::int32_t depth) override;
  // --- for Sound objects ---
  // The channel of a clip's sounds (0 for none: the movie's).
  int SoundChannelOf(avm1::Object* target) override;
  // The sound exported under a linkage name, 0 when there is none.
  std::uint16_t SoundNamed(const std::string& linkage) const override;
  double SoundLengthMs(std::uint16_t sound) const override;
  void StartScriptSound(SoundObject& s, double offsetSeconds, int loops) override;
  // Stops the sounds of a channel (0: all), or only one sound of it.
  void StopScriptSounds(int channel, std::uint16_t only) override;
  SoundLevels Levels(int channel) const override;
  void SetLevels(int channel, const SoundLevels& levels) override;

  // Bounds in twips of a display object in its parent's space (or with `m`).
  Rect BoundsOf(const DisplayObject& o, const Matrix& m, int nesting = 0) const override;
  Rect StateBounds(const TimelineState& s, const Matrix& m, int nesting = 0) const override;
  void FocusMoved(avm1::Object* to) override;
  // The whole transform from a clip's space to the stage.
  Matrix StageMatrix(const TimelineState& s) const override;
  // What the clips' drawings by script hold together.
  const std::shared_ptr<DrawingBudget>& Drawings() const override { return drawings_; }

 private:
  struct Pending {
    ClipObject* clip;  // nullptr once gone
    TimelineState* state;
    const Timeline* timeline;
    const Frame* frame;
    bool construct = false;  // the clip's construction (Construct), not a frame
    bool unload = false;     // the clip's unload events (it is leaving the stage)
    // Of a frame: the DoAction blocks to run, and whether its init actions
    // and sounds come first.
    std::uint32_t first = 0;
    std::uint32_t end = UINT32_MAX;
    bool frameStart = true;
  };
  class Host;

  void Advance(TimelineState& s, const Timeline& t, int nesting, bool collect);
  // One timeline's own step (its children step on their own).
  void Step(TimelineState& s, const Timeline& t, int nesting, bool collect);
  // The clips on stage in the order Flash runs them: the newest first.
  std::vector<ClipObject*> ClipsInOrder();
  static void RecountAll(TimelineState& s, int nesting = 0);
  void StepChildren(TimelineState& s, int nesting, bool collect);
  void ApplyFrame(TimelineState& s, const Timeline& t, int frame, int nesting, bool collect, bool own = true);
  // The frames `s` and the clips in it show, queued as if entered now, in
  // the order ApplyFrame queues them; with `fresh`, only the clips in it
  // (and all of theirs) besides the frame of `s`.
  void QueueShown(TimelineState& s, int nesting, const std::unordered_set<const TimelineState*>* fresh = nullptr);
  // Moves the constructions queued from `from` on before the rest, keeping
  // their order.
  void ConstructsFirst(std::size_t from);
  // Construct in two halves: the class's prototype, the init object and
  // onClipEvent(initialize); then onClipEvent(construct) and the class's
  // constructor.
  void Initialize(TimelineState& s, avm1::Object* init);
  void Constructed(TimelineState& s);
  // The class Object.registerClass gave the clip's sprite, nullptr for none.
  avm1::Object* ClassOf(TimelineState& s);
  void Place(TimelineState& s, const PlaceOp& op, int nesting, bool collect);
  // A timeline's new sprite is constructed in turn with the frames
  // entered; one made by script is constructed by its maker.
  void StartSprite(TimelineState& parent, DisplayObject& o, int nesting, bool collect, bool timeline = true);
  // A button's parts: the characters of the records of the state it shows,
  // as children of its own (`o.sprite`), clips among them with names and
  // timelines; the parts of another state go when the state changes.
  void ShowButtonParts(TimelineState& parent, DisplayObject& o, int nesting, bool collect);
  // With `queue`, the frame's actions and the new clips' frames are queued.
  void Rewind(TimelineState& s, const Timeline& t, int frame, int nesting, bool queue);
  static void Recount(TimelineState& s);
  int Nesting(const TimelineState& s) const;
  void Adopt(TimelineState& s, int nesting);
  void RunPending(TickResult& result);
  void ClipEvent(ClipObject* clip, std::uint32_t event, const char* handler);
  // An object leaving the stage while the movie plays: the unload events of
  // the clips in it are queued (they run once it has gone).
  void Unloading(DisplayObject& o, int nesting = 0);
  void RunUnloads();
  // A clip the timeline removes while it (or a clip in it) has unload
  // handlers stays on stage for the rest of the frame at depth -1 - depth
  // (a script depth of -16385 - its file depth), its unload events queued
  // with the frame's actions; it goes with the next frame.
  bool KeepLeaving(TimelineState& s, std::vector<DisplayObject>::iterator at);
  void QueueUnloads(DisplayObject& o, int nesting);
  void RemoveLeaving();
  void QueueSound(SoundCommand c);
  // Sounds started by Sound objects that have not ended: their
  // onSoundComplete runs when their time is up.
  void FinishSounds();
  void CollectClips(TimelineState& s, std::vector<ClipObject*>& out);
  void MaybeCollect();
  // What the pointer acts on: a clip with pointer handlers, or a button
  // (its owner clip and depth).
  struct Target {
    ClipObject* clip = nullptr;
    ClipObject* owner = nullptr;
    std::int32_t depth = 0;
    bool operator==(const Target&) const = default;
    explicit operator bool() const { return clip || owner; }
  };
  Target ClipUnderPointer();
  Target ClipUnder(TimelineState& s, double x, double y, int nesting);
  bool TakesPointer(ClipObject* clip);
  // Whether the object at `depth` of `parent` is painted above the target.
  bool PaintsAbove(const TimelineState& parent, std::int32_t depth, const Target& t);
  // A button or clip that takes a press carried onto it (track as menu).
  bool TracksAsMenu(const Target& t);
  void AfterInput();
  // What the focus moved to since the last call rolls over in turn (what
  // was over rolls out), as if Tab had reached it.
  void FocusHovers();
  // Tab moves the focus; a button or clip reached by it takes the place of
  // what is under the pointer (roll out, roll over) until the pointer moves.
  void TabFocus(bool back);
  // Runs an input handler's work so that nothing it throws leaves the player.
  template <class F>
  void GuardInput(F&& f);
  Target TargetOf(avm1::Object* o);
  // A pointer event on a target: the clip's handler and clip actions, or
  // the button's new state and the actions of the condition.
  void PointerEvent(const Target& t, std::uint32_t clipEvent, const char* handler, std::uint16_t condition,
                    std::uint8_t state);
  int SnapshotStep() const;

  std::shared_ptr<const Movie> movie_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<avm1::Vm> vm_;
  std::unique_ptr<TextFields> fields_;
  TimelineState root_;
  ClipObject* rootObject_ = nullptr;
  bool started_ = false;
  bool clean_ = true;  // root_ is what Seek would build (no actions ran)
  std::vector<std::unique_ptr<TimelineState>> snapshots_;  // root at frames k × SnapshotStep()
  std::size_t snapshotObjects_ = 0;
  std::size_t budget_ = 0;  // objects the current operation may still create
  std::vector<Pending> pending_;     // frames entered whose actions are still to run
  std::vector<ClipObject*> loaded_;  // clips placed whose load event is still to run
  struct Unload {
    ClipObject* clip;
    std::vector<avm1::Code> code;  // its onClipEvent(unload) blocks
  };
  std::vector<Unload> unloads_;
  std::vector<ClipObject*> leaving_;  // clips kept on stage for their unload events
  std::vector<SoundCommand> soundCommands_;
  struct ScriptSound {
    SoundObject* owner;
    std::uint16_t sound;
    double endMs;
  };
  std::vector<ScriptSound> scriptSounds_;
  std::map<avm1::Object*, int> soundChannels_;
  std::map<int, SoundLevels> levels_;
  std::set<std::uint16_t> initDone_;  // sprites whose init actions ran
  std::map<std::uint16_t, avm1::Object*> classes_;  // Object.registerClass: sprite -> constructor
  // Unnamed clips, buttons and edit texts are named instance1, instance2...
  // in the order they are made, across the whole movie.
  std::uint32_t instances_ = 0;
  std::uint64_t births_ = 0;  // clips made so far (TimelineState::born)
  ClipDrag drag_;   // the clip scripts drag
  std::shared_ptr<DrawingBudget> drawings_ = std::make_shared<DrawingBudget>();
  Target hovered_;  // what is under the pointer
  Target pressed_;  // what the pointer's button went down on
  bool keyTaken_ = false;  // a keyPress of a button or clip took the last key pressed
  bool tabHover_ = false;  // hovered_ is what Tab reached, not what is under the pointer
  std::vector<Target> focusHovers_;  // what the focus moved to, to be rolled over
  bool focusShown_ = false;  // the focus moved since the pointer last did: its rectangle is drawn
  bool pressedInside_ = false;  // the pointer is over what it pressed
  double elapsedMs_ = 0;
  double wallClock_ = 0;
  std::string quality_ = "HIGH";
  std::string url_ = "file:///movie.swf";
  std::string clipboard_;
  bool windowFocus_ = true;
  std::function<void(const std::string&)> onTrace_;
  std::function<void(const std::string&)> onProblem_;
};

}  // namespace zodi::swf

#pragma once
// Runs a movie's timelines: the root display list frame by frame, sprites
// stepping on their own, frame actions of the root and of sprites, and
// seeking to any root frame from the nearest kept state. Frames set from
// outside (Seek) run no actions and start no sounds.
#include <cstddef>
#include <memory>
#include <vector>

#include "swf/DisplayList.h"
#include "swf/SwfMovie.h"

namespace zodi::swf {

// What one tick started or stopped: event sounds of the frames entered.
struct TickResult {
  bool rootEntered = false;  // the root showed a new frame (or the same again after a jump)
  std::vector<SoundStart> sounds;
};

class MoviePlayer {
 public:
  // Shows frame 0 (no actions run), stopped.
  explicit MoviePlayer(std::shared_ptr<const Movie> movie);

  const Movie& GetMovie() const { return *movie_; }
  const TimelineState& State() const { return root_; }
  int CurrentFrame() const { return std::max(root_.frame, 0); }
  int FrameCount() const { return movie_->FrameCount(); }
  bool Playing() const { return root_.playing; }
  void SetPlaying(bool on) { root_.playing = on; }

  // The display list of `frame` (clamped to the movie) as shown when played
  // from the start without actions; the play state stays.
  void Seek(int frame);
  // One frame's time: sprites step, the root moves on while playing (back to
  // frame 0 after the last), and the entered frames' actions run.
  TickResult Tick();

  // Limits that keep a damaged movie's work bounded.
  static constexpr std::size_t kMaxObjects = 20000;        // in one display list, nested included
  static constexpr std::size_t kMaxSnapshotObjects = 2000000;  // kept for seeking, all together
  static constexpr int kMaxJumpsPerTick = 8;

 private:
  struct Pending {
    TimelineState* state;
    const Timeline* timeline;
    const Frame* frame;
    int nesting;
  };

  void Rebuild(TimelineState& s, const Timeline& t, int frame, int nesting, std::vector<Pending>* pending);
  void Advance(TimelineState& s, const Timeline& t, int nesting, std::vector<Pending>* pending);
  void StepChildren(TimelineState& s, int nesting, std::vector<Pending>* pending);
  void ApplyFrame(TimelineState& s, const Timeline& t, int frame, int nesting, std::vector<Pending>* pending);
  void Place(TimelineState& s, const PlaceOp& op, int nesting, std::vector<Pending>* pending);
  void StartSprite(DisplayObject& o, int nesting, std::vector<Pending>* pending);
  static void Recount(TimelineState& s);
  void RunActions(TimelineState& s, const Timeline& t, const Frame& f, int nesting, bool root, int& jumps,
                  TickResult& result);
  void Jump(TimelineState& s, const Timeline& t, int frame, int nesting, bool root);
  int SnapshotStep() const;

  std::shared_ptr<const Movie> movie_;
  TimelineState root_;
  bool clean_ = true;  // root_ is what Seek would build (no actions ran)
  std::vector<std::unique_ptr<TimelineState>> snapshots_;  // root at frames k × SnapshotStep()
  std::size_t snapshotObjects_ = 0;
  std::size_t budget_ = 0;  // objects the current operation may still create
};

}  // namespace zodi::swf

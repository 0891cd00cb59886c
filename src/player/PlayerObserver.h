// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the player tells an observer about a lesson being played: a scene
// shown, the task done, a wrong attempt, a limit reached, the solution shown,
// the window closed. The observer only listens: it cannot change the play.
// One observer at most is installed process-wide; with none (the default)
// the player behaves exactly as without this interface.
namespace zodi {

class IPlayerObserver {
 public:
  virtual ~IPlayerObserver() = default;
  // `hasTask`: the scene waits for a learner action (an interactivity other
  // than the plain one without a task).
  virtual void SceneShown(int index, int sceneCount, bool hasTask) = 0;
  virtual void Correct(int index) = 0;
  virtual void Wrong(int index) = 0;
  virtual void LimitReached(int index, bool isTime) = 0;
  virtual void SolutionShown(int index) = 0;
  virtual void Closed(int index) = 0;
};

// The installed observer, or nullptr. Not owned.
IPlayerObserver* PlayerObserver();
void SetPlayerObserver(IPlayerObserver* observer);

}  // namespace zodi

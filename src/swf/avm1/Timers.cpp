// SPDX-License-Identifier: GPL-3.0-or-later
// Intervals of setInterval and timeouts of setTimeout, run by the player once a frame, and the
// listeners of Key, Mouse and Stage.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "swf/avm1/Vm.h"

namespace zodi::swf::avm1 {

// --- timers and listeners -------------------------------------------------------------

int Vm::AddTimer(const Value& fn, Object* self, const std::string& method, double intervalMs,
                 std::vector<Value> args, bool once) {
  if (timers_.size() >= 10000) return 0;
  const double now = host_.Timer();
  const double interval = std::max(std::isnan(intervalMs) ? 0.0 : intervalMs, 10.0);
  timers_.push_back({nextTimer_, fn, self, method, interval, now + interval, std::move(args), once});
  return nextTimer_++;
}

void Vm::RemoveTimer(int id) {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; }),
                timers_.end());
}

void Vm::RunTimers(double nowMs) {
  if (scriptsOff_) return;
  // A timer runs as many times as it fell due since the last frame, in
  // the order they fall due; one far behind (the clock jumped) catches up
  // at most kCatchUp times and then counts from now; all together run at
  // most kMaxCalls times a frame.
  constexpr int kCatchUp = 1000, kMaxCalls = 10000;
  std::unordered_map<int, int> runs;  // calls so far by timer id
  for (int calls = 0; calls < kMaxCalls; ++calls) {
    const Timer* next = nullptr;
    for (const auto& t : timers_)
      if (t.due <= nowMs && (!next || t.due < next->due)) next = &t;
    if (!next) break;
    const int id = next->id;
    auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
    it->due = ++runs[id] < kCatchUp ? it->due + it->interval : nowMs + it->interval;
    const Timer t = *it;
    if (t.once) timers_.erase(it);
    handlerBudget_ = handlerBudgetSize_;
    try {
      if (t.self)
        Call(Get(t.self, t.method), Value(t.self), t.args);
      else
        Call(t.fn, Value(), t.args);
    } catch (const ScriptThrow&) {
    } catch (const ScriptAbort&) {
    }
    stack_.clear();
    if (scriptsOff_) return;
  }
}

void Vm::Broadcast(Object* source, const std::string& event, const std::vector<Value>& args) {
  const Value listeners = Get(source, "_listeners");
  auto* list = dynamic_cast<ArrayObject*>(listeners.AsObject());
  if (!list) return;
  const std::vector<Value> copy = list->items;
  for (const auto& l : copy)
    if (Object* o = l.AsObject()) CallHandler(o, event, args);
}

}  // namespace zodi::swf::avm1

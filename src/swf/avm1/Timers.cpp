// Intervals of setInterval, run by the player once a frame, and the
// listeners of Key, Mouse and Stage.
#include <algorithm>

#include "swf/avm1/Vm.h"

namespace zodi::swf::avm1 {

// --- timers and listeners -------------------------------------------------------------

int Vm::AddTimer(const Value& fn, Object* self, const std::string& method, double intervalMs,
                 std::vector<Value> args) {
  if (timers_.size() >= 10000) return 0;
  const double now = host_.Timer();
  const double interval = std::max(intervalMs, 10.0);
  timers_.push_back({nextTimer_, fn, self, method, interval, now + interval, std::move(args)});
  return nextTimer_++;
}

void Vm::RemoveTimer(int id) {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; }),
                timers_.end());
}

void Vm::RunTimers(double nowMs) {
  if (scriptsOff_) return;
  std::vector<int> due;
  for (auto& t : timers_)
    if (t.due <= nowMs) due.push_back(t.id);
  for (int id : due) {
    auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
    if (it == timers_.end()) continue;
    // At most one call a frame, as the player's frame-bound timers run.
    it->due = std::max(it->due + it->interval, nowMs);
    const Timer t = *it;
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

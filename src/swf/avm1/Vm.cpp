// SPDX-License-Identifier: GPL-3.0-or-later
// The interpreter's heap and limits: construction, the cells and their
// collection, making strings, objects, arrays and natives, classes and
// methods of the built-ins, problems reported once, the action budget and
// the random numbers. The rest of Vm is in the files beside it:
// Conversions, Properties, Scopes, Calls, Timers and the Actions files.
#include "swf/avm1/Vm.h"

#include <algorithm>

namespace zodi::swf::avm1 {

Vm::Vm(int version, Host& host)
    : version_(std::clamp(version, 1, 255)), hiddenFlags_(FlagsHidingFrom(version_)), host_(host) {
  stack_.reserve(256);
  InitBuiltins();
}

Vm::~Vm() {
  for (Cell* c = cells_head_; c;) {
    Cell* next = c->nextCell;
    delete c;
    c = next;
  }
}

void Vm::Link(Cell* c) {
  c->nextCell = cells_head_;
  cells_head_ = c;
  ++cells_;
  ++allocatedSinceCollect_;
}

void Vm::Charge(Cell* c, std::size_t bytes) {
  c->charge += bytes;
  heapBytes_ += bytes;
  if (heapBytes_ > kMemoryBudget) OutOfMemory();
}

void Vm::ChargeContents(Cell* c, std::ptrdiff_t delta) {
  if (delta >= 0) {
    Charge(c, static_cast<std::size_t>(delta));
    return;
  }
  const std::size_t freed = std::min(c->charge, static_cast<std::size_t>(-delta));
  c->charge -= freed;
  heapBytes_ -= std::min(heapBytes_, freed);
}

void Vm::ChargeItems(ArrayObject* a) {
  const std::size_t now = a->items.capacity() * sizeof(Value);
  const std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(now) - static_cast<std::ptrdiff_t>(a->chargedItems);
  a->chargedItems = now;
  ChargeContents(a, delta);
  if (delta > 0) Spend(delta / static_cast<std::ptrdiff_t>(sizeof(Value)));
}

void Vm::OutOfMemory() {
  scriptsOff_ = true;
  ReportOnce("memory", "Un guion de la película usaba demasiada memoria y se detuvo; la película sigue sin guiones.");
  if (running_ > 0) throw ScriptAbort{};
}

void Vm::TooDeep() {
  ReportOnce("recursion", "Un guion de la película se llamó a sí mismo demasiadas veces y se detuvo.");
  throw ScriptAbort{};
}

void Vm::SetScriptLimits(int maxCallDepth, int timeoutSeconds) {
  maxCallDepth_ = std::clamp(maxCallDepth, 1, kMaxCallDepth);
  const std::int64_t budget = kWorkPerSecond * std::clamp(timeoutSeconds, 1, 3600);
  SetBudgets(budget, budget);
}

String* Vm::NewString(std::string text) {
  bytesSinceCollect_ += text.size();
  if (text.size() > kMaxStringBytes) {
    ReportOnce("string", "Un guion de la película creó un texto demasiado largo y se detuvo.");
    throw ScriptAbort{};
  }
  SpendOnText(text.size());
  String* s = Adopt(new String(std::move(text)));
  Charge(s, s->text.capacity());
  return s;
}

Object* Vm::NewObject(Object* proto) { return Adopt(new Object(proto)); }

ArrayObject* Vm::NewArray() { return Adopt(new ArrayObject(arrayProto)); }

Function* Vm::NewNative(NativeFn fn, int magic) {
  auto* f = Adopt(new Function(functionProto));
  f->native = fn;
  f->magic = magic;
  return f;
}

Function* Vm::Method(Object* o, const std::string& name, NativeFn fn, int magic) {
  Function* f = NewNative(fn, magic);
  Hidden(o, name, Value(static_cast<Object*>(f)));
  return f;
}

Function* Vm::DefineClass(Object* package, const std::string& name, NativeFn ctor, Object* proto) {
  Function* f = NewNative(ctor);
  Hidden(f, "prototype", Value(proto), kDontEnum | kDontDelete);
  Hidden(proto, "constructor", Value(static_cast<Object*>(f)));
  Hidden(package, name, Value(static_cast<Object*>(f)));
  return f;
}

void Vm::Collect(const std::vector<Object*>& roots) {
  std::vector<Cell*> work;
  auto add = [&work](const Value& v) {
    if (v.type == Type::String) work.push_back(v.s);
    else if (v.type == Type::Object) work.push_back(v.o);
  };
  work.insert(work.end(), roots.begin(), roots.end());
  work.insert(work.end(), extraRoots_.begin(), extraRoots_.end());
  for (Object* o : {global, objectProto, functionProto, arrayProto, stringProto, numberProto, booleanProto,
                    dateProto, errorProto, clipProto, buttonProto, textFieldProto, soundProto, colorProto, keyObject,
                    mouseObject, stageObject})
    if (o) work.push_back(o);
  for (const auto& v : stack_) add(v);
  for (const auto& [id, state] : accessorNesting_) add(state->lastGot);
  for (const auto& t : timers_) {
    add(t.fn);
    if (t.self) work.push_back(t.self);
    for (const auto& v : t.args) add(v);
  }
  while (!work.empty()) {
    Cell* c = work.back();
    work.pop_back();
    if (!c || c->marked) continue;
    c->marked = true;
    if (auto* o = dynamic_cast<Object*>(c)) o->Trace(work);
  }
  literals_.clear();
  // No accessor runs between scripts: what is left are the counts of
  // properties whose accessors stay passed over; those of freed objects go.
  for (auto it = accessorNesting_.begin(); it != accessorNesting_.end();)
    it = it->first.first->marked ? std::next(it) : accessorNesting_.erase(it);
  Cell** link = &cells_head_;
  while (Cell* c = *link) {
    if (c->marked) {
      c->marked = false;
      link = &c->nextCell;
    } else {
      *link = c->nextCell;
      heapBytes_ -= std::min(heapBytes_, c->charge);
      delete c;
      --cells_;
    }
  }
  allocatedSinceCollect_ = 0;
  bytesSinceCollect_ = 0;
}

// --- errors, budgets -----------------------------------------------------------

std::string Vm::Cap(std::string s) {
  if (s.size() > kMaxStringBytes) {
    ReportOnce("string", "Un guion de la película creó un texto demasiado largo y se detuvo.");
    throw ScriptAbort{};
  }
  return s;
}

void Vm::ReportOnce(const std::string& kind, const std::string& message) {
  if (reported_.insert(kind).second) host_.Problem(message);
}

void Vm::ThrowError(const std::string& message) {
  Object* e = NewObject(errorProto);
  e->kind = ObjectKind::Error;
  Set(e, "message", Str(message));
  throw ScriptThrow{Value(e)};
}

void Vm::BudgetSpent() {
  if (interrupted_.load(std::memory_order_relaxed)) throw ScriptAbort{};
  ReportOnce("budget", "Un guion de la película tardaba demasiado y se detuvo.");
  throw ScriptAbort{};
}

double Vm::NextRandom() {
  // xorshift32: evenly spread, repeatable.
  randomState_ ^= randomState_ << 13;
  randomState_ ^= randomState_ >> 17;
  randomState_ ^= randomState_ << 5;
  return (randomState_ >> 8) / 16777216.0;
}

// --- built-ins -------------------------------------------------------------------

void Vm::InitBuiltins() {
  objectProto = Adopt(new Object(nullptr));
  functionProto = Adopt(new Object(objectProto));
  // _global is a bare object: nothing inherited, not even Object's methods.
  global = NewObject(nullptr);
}

}  // namespace zodi::swf::avm1

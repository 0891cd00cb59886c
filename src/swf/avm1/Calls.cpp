// SPDX-License-Identifier: GPL-3.0-or-later
// Calls: functions defined by script (DefineFunction and
// DefineFunction2), calling natives and script functions with their
// activation (registers, arguments, this, super), constructing objects,
// and the handlers of events.
#include <algorithm>
#include <utility>

#include "swf/avm1/Vm.h"
#include "swf/avm1/VmInternal.h"
#include "swf/file/ActionCodes.h"

namespace zodi::swf::avm1 {

using detail::SuperObject;

// --- calls ------------------------------------------------------------------------

Value Vm::Call(const Value& fn, const Value& self, const std::vector<Value>& args) {
  return Call(fn, self, args.data(), static_cast<int>(args.size()));
}

Value Vm::Call(const Value& fn, const Value& self, const Value* args, int count) {
  return CallFrom(nullptr, fn, self, args, count);
}

Value Vm::CallFrom(Object* home, const Value& fn, const Value& self, const Value* args, int count) {
  if (running_ > 0) return CallInside(fn, self, args, count, home);
  // Called by the host (a getter it reads, a method it calls): a script of
  // its own, whose errors and stops end here.
  if (scriptsOff_) return {};
  Running running(*this);
  handlerBudget_ = handlerBudgetSize_;
  try {
    return CallInside(fn, self, args, count, home);
  } catch (const ScriptThrow& t) {
    Uncaught(t.value);
  } catch (const ScriptAbort&) {
  }
  if (activations_.empty()) callDepth_ = 0;
  return {};
}

Value Vm::CallInside(const Value& fn, const Value& self, const Value* args, int count, Object* home) {
  Object* o = fn.AsObject();
  if (auto* sup = dynamic_cast<SuperObject*>(o)) {
    // super(...): the constructor the method's home was made for (found
    // from the home on, past what `this` holds itself), run as a method of
    // the prototype above (its own super is the one above that). A super
    // above a movie clip has none.
    if (!sup->proto || sup->proto->clip) return {};
    Object* from = sup->home == sup->self ? sup->proto : sup->home;
    Value ctor = from ? Get(from, "__constructor__") : Value();
    return CallInside(ctor, Value(sup->self), args, count, sup->proto);
  }
  auto* f = dynamic_cast<Function*>(o);
  if (!f) return {};
  if (f->native) return CallNative(f, self, args, count);
  return CallFunction(f, self, args, count, home);
}

Value Vm::CallAccessor(Accessor kind, Object* holder, const std::string& key, Object* fn, const Value& self,
                       const Value* args, int count, bool* called) {
  auto id = std::make_pair(static_cast<const Object*>(holder), key);
  std::shared_ptr<AccessorState>& slot = accessorNesting_[id];
  if (!slot) slot = std::make_shared<AccessorState>();
  const std::shared_ptr<AccessorState> state = slot;
  const int k = static_cast<int>(kind), watch = static_cast<int>(Accessor::Watch);
  if (kind != Accessor::Watch) state->last = kind;
  // The watch handlers of the property being run count against its getter
  // and setter too.
  const int nested = state->nesting[k] + (kind != Accessor::Watch ? state->nesting[watch] : 0);
  if (nested >= kMaxAccessorNesting) {
    // A getter stuck at its own limit gives what it last gave.
    if (kind == Accessor::Getter && state->got && state->nesting[k] >= kMaxAccessorNesting) {
      if (called) *called = true;
      return state->lastGot;
    }
    if (called) *called = false;
    return {};
  }
  ++state->nesting[k];
  struct Leave {
    Vm& vm;
    std::pair<const Object*, std::string> id;
    std::shared_ptr<AccessorState> state;
    Accessor kind;
    ~Leave() {
      const int n = static_cast<int>(kind == Accessor::Watch ? kind : state->last);
      if (state->nesting[n] > 0) --state->nesting[n];
      for (const int c : state->nesting)
        if (c > 0) return;
      const auto it = vm.accessorNesting_.find(id);
      if (it != vm.accessorNesting_.end() && it->second == state) vm.accessorNesting_.erase(it);
    }
  } leave{*this, std::move(id), state, kind};
  if (called) *called = true;
  Value r = CallFrom(holder, Value(fn), self, args, count);
  if (kind == Accessor::Getter) {
    state->lastGot = r;
    state->got = true;
  }
  return r;
}

Value Vm::CallNative(Function* f, const Value& self, const Value* args, int count) {
  if (callDepth_ >= maxCallDepth_) TooDeep();
  ++callDepth_;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{callDepth_};
  const Value r = f->native(*this, self, args, count, f);
  // What the native made or grew counts against the memory budget.
  if (Object* o = self.AsObject(); o && o->kind == ObjectKind::Array)
    if (auto* a = dynamic_cast<ArrayObject*>(o)) ChargeItems(a);
  if (Object* o = r.AsObject(); o && o->kind == ObjectKind::Array)
    if (auto* a = dynamic_cast<ArrayObject*>(o)) ChargeItems(a);
  return r;
}

Value Vm::Construct(const Value& ctorValue, const Value* args, int count) {
  Object* ctor = ctorValue.AsObject();
  if (!ctor || ctor->kind != ObjectKind::Function) return {};
  Object* proto = Get(ctor, "prototype").AsObject();
  Object* o = NewObject(proto ? proto : objectProto);
  Hidden(o, "__constructor__", ctorValue);
  if (version_ < 7) Hidden(o, "constructor", ctorValue);
  auto* f = static_cast<Function*>(ctor);
  Value r;
  const bool refusedBefore = std::exchange(constructionRefused_, false);
  if (f->native)
    r = CallNative(f, Value(o), args, count);
  else
    r = CallFunction(f, Value(o), args, count, proto);
  // A native constructor that refused its arguments makes nothing.
  if (std::exchange(constructionRefused_, refusedBefore)) return {};
  // Natives that make their own object (Array, Date...) return it.
  if (f->native && r.IsObject()) return r;
  return Value(o);
}

bool Vm::CallHandler(Object* o, const std::string& name, const std::vector<Value>& args) {
  if (!o) return false;
  const Value fn = Get(o, name);
  if (!fn.IsObject() || fn.o->kind != ObjectKind::Function) return false;
  if (scriptsOff_) return true;
  const bool outer = activations_.empty();
  if (outer) handlerBudget_ = handlerBudgetSize_;
  Running running(*this);
  try {
    CallInside(fn, Value(o), args.data(), static_cast<int>(args.size()));
  } catch (const ScriptThrow& t) {
    if (!outer) throw;
    Uncaught(t.value);
  } catch (const ScriptAbort&) {
    if (!outer) throw;
  }
  if (outer) stack_.clear();
  return true;
}

Value Vm::CallFunction(Function* f, const Value& selfValue, const Value* args, int count, Object* home) {
  if (callDepth_ >= maxCallDepth_) TooDeep();
  if (!f->code.bytes) return {};
  Activation a;
  a.code = f->code;
  a.pool = f->pool;
  a.version = f->version;
  a.callee = f;
  Object* self = selfValue.AsObject();
  if (!self && !selfValue.IsNullish()) self = ToObject(selfValue);
  a.self = self;
  a.home = home ? home : (self ? self->proto : nullptr);
  a.scope = f->scope;
  a.original = FunctionBase(f->timeline, self);
  a.target = a.original;
  if (f->version < 6 && self && self->clip && self->clip->OnStage()) {
    // Functions of SWF 5 movies keep no scope: their names are those of
    // the clip they are called on (a method on MovieClip.prototype moves
    // the clip it is called on), with the globals behind.
    a.scope = {global, self};
    a.original = a.target = self;
  }
  a.local = NewObject(nullptr);
  a.scope.push_back(a.local);
  a.stackBase = stack_.size();
  a.registers.assign(f->v2 ? f->registers : 4, Value());
  a.caller = activations_.empty() ? nullptr : activations_.back();
  // The arguments object.
  auto makeArguments = [&]() {
    ArrayObject* arr = NewArray();
    arr->kind = ObjectKind::Array;
    arr->items.assign(args, args + count);
    Hidden(arr, "callee", Value(static_cast<Object*>(f)));
    // The function that made the call, null for a block's own code.
    Function* caller = a.caller ? a.caller->callee : nullptr;
    Hidden(arr, "caller", caller ? Value(static_cast<Object*>(caller)) : Value::Null());
    return static_cast<Object*>(arr);
  };
  if (f->v2) {
    int r = 1;
    const std::uint16_t fl = f->flags;
    auto preload = [&](const Value& v) {
      if (r < static_cast<int>(a.registers.size())) a.registers[static_cast<std::size_t>(r)] = v;
      ++r;
    };
    if (fl & kPreloadThis) preload(self ? Value(self) : Value());
    if (fl & kPreloadArguments) preload(Value(makeArguments()));
    if (fl & kPreloadSuper) preload(Value(static_cast<Object*>(Adopt(new SuperObject(a.home, self)))));
    if (fl & kPreloadRoot) preload(host_.Level(0) ? Value(host_.Level(0)) : Value());
    if (fl & kPreloadParent) {
      // A clip without a parent (a level) takes no register for it.
      Object* p = a.original && a.original->clip && a.original->clip->OnStage() ? a.original->clip->ParentObject() : nullptr;
      if (p) preload(Value(p));
    }
    if (fl & kPreloadGlobal) preload(Value(global));
    if (!(fl & kSuppressThis) && !(fl & kPreloadThis)) Hidden(a.local, "this", self ? Value(self) : Value(), 0);
    if (!(fl & kSuppressArguments) && !(fl & kPreloadArguments)) Hidden(a.local, "arguments", Value(makeArguments()), 0);
    if (!(fl & kSuppressSuper) && !(fl & kPreloadSuper))
      Hidden(a.local, "super", Value(static_cast<Object*>(Adopt(new SuperObject(a.home, self)))), 0);
    for (std::size_t i = 0; i < f->params.size(); ++i) {
      const Value v = static_cast<int>(i) < count ? args[i] : Value();
      const std::uint8_t reg = f->paramRegisters[i];
      if (reg && reg < a.registers.size())
        a.registers[reg] = v;
      else
        a.local->Put(Key(f->params[i]), f->params[i], v);
    }
  } else {
    Hidden(a.local, "this", self ? Value(self) : Value(), 0);
    Hidden(a.local, "arguments", Value(makeArguments()), 0);
    if (version_ >= 6) Hidden(a.local, "super", Value(static_cast<Object*>(Adopt(new SuperObject(a.home, self)))), 0);
    for (std::size_t i = 0; i < f->params.size(); ++i)
      a.local->Put(Key(f->params[i]), f->params[i], static_cast<int>(i) < count ? args[i] : Value());
  }
  ++callDepth_;
  activations_.push_back(&a);
  Value result;
  struct Leave {
    Vm& vm;
    Activation& a;
    ~Leave() {
      --vm.callDepth_;
      vm.activations_.pop_back();
      if (vm.stack_.size() > a.stackBase) vm.stack_.resize(a.stackBase);
    }
  } leave{*this, a};
  const Result r = Run(a, a.code.begin, a.code.end);
  if (r.exit == Exit::Return && stack_.size() > a.stackBase) result = stack_.back();
  return result;
}

Function* Vm::MakeFunction(Activation& a, const std::uint8_t* body, std::uint32_t length, std::uint32_t codeStart,
                           std::uint32_t codeSize, bool v2) {
  auto* f = Adopt(new Function(functionProto));
  std::uint32_t p = 0;
  auto cstr = [&]() {
    std::string s;
    while (p < length && body[p]) s.push_back(static_cast<char>(body[p++]));
    if (p < length) ++p;
    return s;
  };
  auto u16 = [&]() -> int {
    if (p + 2 > length) return 0;
    const int v = body[p] | body[p + 1] << 8;
    p += 2;
    return v;
  };
  f->name = cstr();
  const int params = u16();
  f->v2 = v2;
  if (v2) {
    f->registers = p < length ? body[p++] : 0;
    f->flags = static_cast<std::uint16_t>(u16());
    for (int i = 0; i < params && p < length; ++i) {
      const std::uint8_t reg = body[p++];
      f->paramRegisters.push_back(reg);
      f->params.push_back(cstr());
    }
  } else {
    for (int i = 0; i < params && p < length; ++i) {
      f->params.push_back(cstr());
      f->paramRegisters.push_back(0);
    }
  }
  f->code = {a.code.bytes, codeStart, codeStart + codeSize};
  // Later versions than 5 keep the scope of the definition (closures);
  // CallFunction gives functions of version 5 the clip they are called on.
  f->scope = a.scope;
  f->pool = a.pool;
  f->timeline = a.target ? a.target : a.original;
  // Functions of a version 4 movie run by the rules of version 5.
  f->version = std::max(version_, 5);
  Object* proto = NewObject(objectProto);
  Hidden(proto, "constructor", Value(static_cast<Object*>(f)));
  Hidden(f, "prototype", Value(proto), kDontEnum | kDontDelete);
  return f;
}

}  // namespace zodi::swf::avm1

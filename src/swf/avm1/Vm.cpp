#include "swf/avm1/Vm.h"

#include "base/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "swf/file/ActionCodes.h"

namespace zodi::swf::avm1 {

namespace {

const char* const kPropertyNames[kPropCount] = {
    "_x",     "_y",      "_xscale",  "_yscale", "_currentframe", "_totalframes", "_alpha", "_visible",
    "_width", "_height", "_rotation", "_target", "_framesloaded", "_name",        "_droptarget", "_url",
    "_highquality", "_focusrect", "_soundbuftime", "_quality", "_xmouse", "_ymouse"};

std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The object `super` stands for inside a method: members come from the
// prototype above the method's own, calls keep `this`.
class SuperObject final : public Object {
 public:
  SuperObject(Object* proto, Object* self) : Object(proto, ObjectKind::Other), self(self) {}
  Object* self;
  void Trace(std::vector<Cell*>& out) override {
    Object::Trace(out);
    if (self) out.push_back(self);
  }
};

double Nan() { return std::numeric_limits<double>::quiet_NaN(); }

}  // namespace

const char* ClipPropertyName(int index) {
  return index >= 0 && index < kPropCount ? kPropertyNames[index] : "";
}

int ClipPropertyIndex(const std::string& name) {
  if (name.size() < 2 || name[0] != '_') return -1;
  const std::string l = Lower(name);
  for (int i = 0; i < kPropCount; ++i)
    if (l == kPropertyNames[i]) return i;
  return -1;
}

struct Vm::Activation {
  Code code;
  std::vector<String*> pool;
  std::vector<Value> registers;
  std::vector<Object*> scope;  // innermost last
  Object* self = nullptr;      // this
  Object* target = nullptr;    // the clip timeline actions act on (SetTarget)
  Object* original = nullptr;  // the clip the block belongs to
  Function* callee = nullptr;
  Object* arguments = nullptr;
  Object* home = nullptr;
  Object* local = nullptr;     // the activation object of a function
  std::size_t stackBase = 0;
  int version = 6;
};

Vm::Vm(int version, Host& host) : version_(std::clamp(version, 1, 255)), host_(host) {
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

String* Vm::NewString(std::string text) {
  bytesSinceCollect_ += text.size();
  if (text.size() > kMaxStringBytes || bytesSinceCollect_ > kMaxBytesBetweenCollections) {
    ReportOnce("string", "Un guion de la película creó un texto demasiado largo y se detuvo.");
    throw ScriptAbort{};
  }
  return Adopt(new String(std::move(text)));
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
  Hidden(f, "prototype", Value(proto));
  Hidden(proto, "constructor", Value(static_cast<Object*>(f)));
  Hidden(package, name, Value(static_cast<Object*>(f)));
  return f;
}

void Vm::Hidden(Object* o, const std::string& name, const Value& v, std::uint8_t flags) {
  o->Put(Key(name), name, v, flags).flags = flags;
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
  Cell** link = &cells_head_;
  while (Cell* c = *link) {
    if (c->marked) {
      c->marked = false;
      link = &c->nextCell;
    } else {
      *link = c->nextCell;
      delete c;
      --cells_;
    }
  }
  allocatedSinceCollect_ = 0;
  bytesSinceCollect_ = 0;
}

// --- conversions -------------------------------------------------------------

std::string Vm::Key(const std::string& name) const { return CaseSensitive() ? name : Lower(name); }

bool Vm::ToBoolean(const Value& v, int version) {
  switch (v.type) {
    case Type::Undefined:
    case Type::Null: return false;
    case Type::Boolean: return v.b;
    case Type::Number: return !(v.n == 0 || std::isnan(v.n));
    case Type::String:
      // Version 7 follows ECMAScript; earlier ones read the text as a number.
      if (version >= 7) return !v.s->text.empty();
      {
        const double d = StringToNumber(v.s->text, version);
        return !(d == 0 || std::isnan(d));
      }
    case Type::Object: return true;
  }
  return false;
}

double Vm::ToNumber(const Value& v) {
  switch (v.type) {
    case Type::Undefined: return version_ >= 7 ? Nan() : 0;
    case Type::Null: return version_ >= 7 ? Nan() : 0;
    case Type::Boolean: return v.b ? 1 : 0;
    case Type::Number: return v.n;
    case Type::String: return StringToNumber(v.s->text, version_);
    case Type::Object: {
      const Value p = ToPrimitive(v);
      if (p.type == Type::Object) return Nan();
      return ToNumber(p);
    }
  }
  return Nan();
}

std::string Vm::ToString(const Value& v) {
  switch (v.type) {
    case Type::Undefined: return version_ >= 7 ? "undefined" : "";
    case Type::Null: return "null";
    case Type::Boolean: return v.b ? "true" : "false";
    case Type::Number: return NumberToString(v.n);
    case Type::String: return v.s->text;
    case Type::Object: {
      if (v.o->clip) return v.o->clip->TargetPath(false);
      const Value p = ToPrimitive(v, true);
      if (p.type == Type::Object) return v.o->kind == ObjectKind::Function ? "[type Function]" : "[object Object]";
      return ToString(p);
    }
  }
  return "";
}

Value Vm::ToPrimitive(const Value& v, bool preferString) {
  if (v.type != Type::Object) return v;
  Object* o = v.o;
  if (o->kind == ObjectKind::Date) preferString = true;
  const char* order[2] = {preferString ? "toString" : "valueOf", preferString ? "valueOf" : "toString"};
  for (const char* name : order) {
    const Value fn = Get(o, name);
    if (fn.IsObject() && fn.o->kind == ObjectKind::Function) {
      const Value r = Call(fn, v, nullptr, 0);
      if (r.type != Type::Object) return r;
    }
  }
  if (o->kind == ObjectKind::Function) return Str("[type Function]");
  return v;
}

Object* Vm::ToObject(const Value& v) {
  switch (v.type) {
    case Type::Undefined:
    case Type::Null: return nullptr;
    case Type::Object: return v.o;
    case Type::Boolean: {
      Object* o = NewObject(booleanProto);
      o->kind = ObjectKind::Boolean;
      o->primitive = v;
      return o;
    }
    case Type::Number: {
      Object* o = NewObject(numberProto);
      o->kind = ObjectKind::Number;
      o->primitive = v;
      return o;
    }
    case Type::String: {
      Object* o = NewObject(stringProto);
      o->kind = ObjectKind::String;
      o->primitive = v;
      return o;
    }
  }
  return nullptr;
}

std::string Vm::TypeOf(const Value& v) {
  switch (v.type) {
    case Type::Undefined: return "undefined";
    case Type::Null: return "null";
    case Type::Boolean: return "boolean";
    case Type::Number: return "number";
    case Type::String: return "string";
    case Type::Object:
      if (v.o->kind == ObjectKind::Clip) return "movieclip";
      if (v.o->kind == ObjectKind::Function) return "function";
      return "object";
  }
  return "undefined";
}

// --- properties ---------------------------------------------------------------

Value Vm::Get(Object* o, const std::string& name) {
  if (!o) return {};
  if (auto* sup = dynamic_cast<SuperObject*>(o)) {
    // Members of the prototype above.
    for (Object* p = sup->proto; p; p = p->proto)
      if (Property* pr = p->FindOwn(Key(name))) return pr->getter ? Call(Value(pr->getter), Value(sup->self), nullptr, 0) : pr->value;
    return {};
  }
  if (o->clip && !name.empty() && name[0] == '_') {
    const int index = ClipPropertyIndex(name);
    if (index >= 0 && o->clip->OnStage()) return o->clip->GetClipProperty(index);
    const std::string l = Lower(name);
    if (l == "_parent") {
      Object* p = o->clip->OnStage() ? o->clip->ParentObject() : nullptr;
      return p ? Value(p) : Value();
    }
    if (l == "_root") {
      Object* r = host_.Level(0);
      return r ? Value(r) : Value();
    }
    if (l == "_global") return Value(global);
  }
  const std::string key = Key(name);
  if (key == "__proto__") return o->proto ? Value(o->proto) : Value();
  int depth = 0;
  for (Object* p = o; p && depth < 256; p = p->proto, ++depth) {
    if (p->kind == ObjectKind::Array) {
      auto* a = static_cast<ArrayObject*>(p);
      if (p == o) {
        if (key == "length") return Value(static_cast<double>(a->items.size()));
        const std::int64_t i = ArrayIndex(key);
        if (i >= 0) return static_cast<std::size_t>(i) < a->items.size() ? a->items[static_cast<std::size_t>(i)] : Value();
      }
    }
    if (p == o && o->kind == ObjectKind::String && key == "length" && o->primitive.IsString())
      return Value(static_cast<double>(o->primitive.s->text.size()));
    if (Property* pr = p->FindOwn(key)) {
      if (pr->getter) return Call(Value(pr->getter), Value(o), nullptr, 0);
      return pr->value;
    }
    if (p == o && o->clip && o->clip->OnStage()) {
      if (Object* child = o->clip->ChildObject(name)) return Value(child);
    }
  }
  return {};
}

bool Vm::HasOwn(Object* o, const std::string& name) {
  if (!o) return false;
  const std::string key = Key(name);
  if (o->kind == ObjectKind::Array) {
    const std::int64_t i = ArrayIndex(key);
    if (i >= 0) return static_cast<std::size_t>(i) < static_cast<ArrayObject*>(o)->items.size();
    if (key == "length") return true;
  }
  if (o->FindOwn(key)) return true;
  if (o->clip && o->clip->OnStage()) {
    if (ClipPropertyIndex(name) >= 0) return true;
    if (o->clip->ChildObject(name)) return true;
  }
  return false;
}

bool Vm::Has(Object* o, const std::string& name) {
  int depth = 0;
  for (Object* p = o; p && depth < 256; p = p->proto, ++depth)
    if (HasOwn(p, name)) return true;
  if (o && o->clip) {
    const std::string l = Lower(name);
    if (l == "_parent" || l == "_root" || l == "_global") return true;
  }
  return false;
}

void Vm::Set(Object* o, const std::string& name, const Value& value) {
  if (!o) return;
  if (auto* sup = dynamic_cast<SuperObject*>(o)) o = sup->self;
  if (!o) return;
  if (o->clip && !name.empty() && name[0] == '_') {
    const int index = ClipPropertyIndex(name);
    if (index >= 0) {
      if (o->clip->OnStage()) o->clip->SetClipProperty(index, value);
      return;
    }
  }
  const std::string key = Key(name);
  if (key == "__proto__") {
    o->proto = value.AsObject();
    return;
  }
  Value v = value;
  if (o->kind == ObjectKind::Array) {
    auto* a = static_cast<ArrayObject*>(o);
    if (key == "length") {
      const double n = ToNumber(v);
      if (!(n >= 0)) return;
      if (n > kMaxArrayLength) {
        ReportOnce("array", "Un guion de la película creó una lista demasiado larga y se detuvo.");
        throw ScriptAbort{};
      }
      a->items.resize(static_cast<std::size_t>(n));
      return;
    }
    const std::int64_t i = ArrayIndex(key);
    if (i >= 0) {
      if (static_cast<std::size_t>(i) >= kMaxArrayLength) {
        ReportOnce("array", "Un guion de la película creó una lista demasiado larga y se detuvo.");
        throw ScriptAbort{};
      }
      if (static_cast<std::size_t>(i) >= a->items.size()) a->items.resize(static_cast<std::size_t>(i) + 1);
      a->items[static_cast<std::size_t>(i)] = v;
      return;
    }
  }
  Property* own = o->FindOwn(key);
  if (auto* w = o->Watches()) {
    const auto it = w->find(key);
    if (it != w->end()) {
      const Value old = own && !own->getter ? own->value : Value();
      const Value args[4] = {Str(name), old, v, it->second.data};
      v = Call(Value(it->second.handler), Value(o), args, 4);
    }
  }
  if (own) {
    if (own->flags & kReadOnly) return;
    if (own->setter) {
      Call(Value(own->setter), Value(o), &v, 1);
      return;
    }
    if (own->getter) return;  // a property without a setter keeps its value
    own->value = v;
    return;
  }
  // A setter further up the prototype chain.
  int depth = 0;
  for (Object* p = o->proto; p && depth < 256; p = p->proto, ++depth) {
    if (Property* pr = p->FindOwn(key)) {
      if (pr->setter) {
        Call(Value(pr->setter), Value(o), &v, 1);
        return;
      }
      if (pr->getter) return;
      break;
    }
  }
  if (o->OwnCount() > kMaxArrayLength) {
    ReportOnce("array", "Un guion de la película creó una lista demasiado larga y se detuvo.");
    throw ScriptAbort{};
  }
  o->Put(key, name, v);
}

bool Vm::Delete(Object* o, const std::string& name) {
  if (!o) return false;
  const std::string key = Key(name);
  if (o->kind == ObjectKind::Array) {
    auto* a = static_cast<ArrayObject*>(o);
    const std::int64_t i = ArrayIndex(key);
    if (i >= 0 && static_cast<std::size_t>(i) < a->items.size()) {
      a->items[static_cast<std::size_t>(i)] = Value();
      return true;
    }
  }
  Property* p = o->FindOwn(key);
  if (!p || (p->flags & kDontDelete)) return false;
  return o->RemoveOwn(key);
}

Value Vm::GetMember(const Value& object, const Value& name) {
  if (object.type == Type::Object) {
    Object* o = object.o;
    if (o->kind == ObjectKind::Array && name.type == Type::Number) {
      auto* a = static_cast<ArrayObject*>(o);
      const double d = name.n;
      if (d >= 0 && d < static_cast<double>(a->items.size()) && d == std::floor(d))
        return a->items[static_cast<std::size_t>(d)];
    }
    return Get(o, ToString(name));
  }
  if (object.type == Type::String) {
    const std::string n = ToString(name);
    if (n == "length") return Value(static_cast<double>(object.s->text.size()));
    return Get(stringProto, n);
  }
  if (object.type == Type::Number) return Get(numberProto, ToString(name));
  if (object.type == Type::Boolean) return Get(booleanProto, ToString(name));
  return {};
}

void Vm::SetMember(const Value& object, const Value& name, const Value& v) {
  if (object.type != Type::Object) return;
  Object* o = object.o;
  if (o->kind == ObjectKind::Array && name.type == Type::Number) {
    auto* a = static_cast<ArrayObject*>(o);
    const double d = name.n;
    if (d >= 0 && d < static_cast<double>(a->items.size()) && d == std::floor(d)) {
      a->items[static_cast<std::size_t>(d)] = v;
      return;
    }
  }
  Set(o, ToString(name), v);
}

std::vector<std::string> Vm::EnumerableNames(Object* o) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  int depth = 0;
  for (Object* p = o; p && depth < 256; p = p->proto, ++depth) {
    if (p->kind == ObjectKind::Array) {
      auto* a = static_cast<ArrayObject*>(p);
      for (std::size_t i = a->items.size(); i-- > 0;) {
        if (a->items[i].IsUndefined()) continue;
        std::string k = std::to_string(i);
        if (seen.insert(k).second) out.push_back(k);
      }
    }
    p->ForEachOwn([&](Property& pr) {
      if (!seen.insert(pr.key).second) return;
      if (!(pr.flags & kDontEnum)) out.push_back(pr.name);
    });
  }
  return out;
}

bool Vm::InstanceOf(Object* o, Object* ctor) {
  if (!o || !ctor) return false;
  const Value protoValue = Get(ctor, "prototype");
  Object* proto = protoValue.AsObject();
  if (!proto) return false;
  int depth = 0;
  for (Object* p = o->proto; p && depth < 256; p = p->proto, ++depth) {
    if (p == proto) return true;
    for (Object* i : p->interfaces) {
      // Interfaces and the interfaces they extend.
      std::vector<Object*> work{i};
      int guard = 0;
      while (!work.empty() && guard++ < 256) {
        Object* c = work.back();
        work.pop_back();
        if (c == ctor) return true;
        if (Object* cp = Get(c, "prototype").AsObject())
          for (Object* j : cp->interfaces) work.push_back(j);
      }
    }
  }
  return false;
}

// --- errors, budgets -----------------------------------------------------------

void Vm::ReportOnce(const std::string& kind, const std::string& message) {
  if (reported_.insert(kind).second) host_.Problem(message);
}

void Vm::ThrowError(const std::string& message) {
  Object* e = NewObject(errorProto);
  e->kind = ObjectKind::Error;
  Set(e, "message", Str(message));
  throw ScriptThrow{Value(e)};
}

void Vm::Spend() {
  if (interrupted_.load(std::memory_order_relaxed)) throw ScriptAbort{};
  if (--handlerBudget_ < 0 || --frameBudget_ < 0) {
    ReportOnce("budget", "Un guion de la película tardaba demasiado y se detuvo.");
    throw ScriptAbort{};
  }
}

double Vm::NextRandom() {
  // xorshift32: evenly spread, repeatable.
  randomState_ ^= randomState_ << 13;
  randomState_ ^= randomState_ >> 17;
  randomState_ ^= randomState_ << 5;
  return (randomState_ >> 8) / 16777216.0;
}

Object* Vm::CurrentTarget() const { return activations_.empty() ? nullptr : activations_.back()->target; }
Object* Vm::CurrentThis() const { return activations_.empty() ? nullptr : activations_.back()->self; }

// --- paths ----------------------------------------------------------------------

Object* Vm::ResolvePath(Object* from, const std::string& path) {
  if (path.empty()) return from;
  Object* at = from;
  std::size_t i = 0;
  if (path[0] == '/') {
    at = host_.Level(0);
    i = 1;
  }
  const bool dots = path.find('/') == std::string::npos && path.find('.') != std::string::npos;
  const char sep = dots ? '.' : '/';
  while (i <= path.size() && at) {
    std::size_t j = path.find(sep, i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    i = j + 1;
    if (part.empty()) {
      if (j >= path.size()) break;
      continue;
    }
    const std::string l = Lower(part);
    if (part == "..") {
      at = at->clip && at->clip->OnStage() ? at->clip->ParentObject() : nullptr;
    } else if (l == "_root") {
      at = host_.Level(0);
    } else if (l == "_parent") {
      at = at->clip && at->clip->OnStage() ? at->clip->ParentObject() : nullptr;
    } else if (l.rfind("_level", 0) == 0 && l.size() > 6) {
      at = host_.Level(std::atoi(l.c_str() + 6));
    } else if (l == "this") {
      // stays
    } else if (l == "_global") {
      at = global;
    } else {
      const Value v = Get(at, part);
      at = v.AsObject();
    }
    if (j >= path.size()) break;
  }
  return at;
}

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

// --- calls ------------------------------------------------------------------------

Value Vm::Call(const Value& fn, const Value& self, const std::vector<Value>& args) {
  return Call(fn, self, args.data(), static_cast<int>(args.size()));
}

Value Vm::Call(const Value& fn, const Value& self, const Value* args, int count) {
  Object* o = fn.AsObject();
  if (auto* sup = dynamic_cast<SuperObject*>(o)) {
    // super(...): the constructor of the prototype above.
    Object* above = sup->proto;
    Value ctor = above ? Get(above, "__constructor__") : Value();
    if (!ctor.IsObject() && above) ctor = Get(above, "constructor");
    return Call(ctor, Value(sup->self), args, count);
  }
  auto* f = dynamic_cast<Function*>(o);
  if (!f) return {};
  if (f->native) return f->native(*this, self, args, count, f);
  return CallFunction(f, self, args, count, nullptr);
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
  if (f->native)
    r = f->native(*this, Value(o), args, count, f);
  else
    r = CallFunction(f, Value(o), args, count, proto);
  // Natives that make their own object (Array, Date...) return it.
  if (f->native && r.IsObject()) return r;
  return Value(o);
}

bool Vm::CallHandler(Object* o, const std::string& name, const std::vector<Value>& args) {
  if (!o) return false;
  const Value fn = Get(o, name);
  if (!fn.IsObject() || fn.o->kind != ObjectKind::Function) return false;
  const bool outer = activations_.empty();
  if (outer) handlerBudget_ = handlerBudgetSize_;
  try {
    Call(fn, Value(o), args);
  } catch (const ScriptThrow& t) {
    if (!outer) throw;
    ReportOnce("uncaught", "Un guion de la película lanzó un error que nadie atrapó.");
  } catch (const ScriptAbort&) {
    if (!outer) throw;
  }
  if (outer) stack_.clear();
  return true;
}

Value Vm::CallFunction(Function* f, const Value& selfValue, const Value* args, int count, Object* home) {
  if (callDepth_ >= kMaxCallDepth) {
    ReportOnce("recursion", "Un guion de la película se llamó a sí mismo demasiadas veces y se detuvo.");
    throw ScriptAbort{};
  }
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
  a.original = f->timeline;
  a.target = f->timeline;
  a.local = NewObject(nullptr);
  a.scope.push_back(a.local);
  a.stackBase = stack_.size();
  a.registers.assign(f->v2 ? std::max<int>(f->registers, 1) : 4, Value());
  // The arguments object.
  auto makeArguments = [&]() {
    ArrayObject* arr = NewArray();
    arr->kind = ObjectKind::Array;
    arr->items.assign(args, args + count);
    Hidden(arr, "callee", Value(static_cast<Object*>(f)));
    Hidden(arr, "caller", Value());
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
    if (fl & kPreloadSuper) {
      Object* above = a.home ? a.home->proto : nullptr;
      preload(Value(static_cast<Object*>(Adopt(new SuperObject(above, self)))));
    }
    if (fl & kPreloadRoot) preload(host_.Level(0) ? Value(host_.Level(0)) : Value());
    if (fl & kPreloadParent) {
      Object* p = f->timeline && f->timeline->clip && f->timeline->clip->OnStage() ? f->timeline->clip->ParentObject() : nullptr;
      preload(p ? Value(p) : Value());
    }
    if (fl & kPreloadGlobal) preload(Value(global));
    if (!(fl & kSuppressThis) && !(fl & kPreloadThis)) Hidden(a.local, "this", self ? Value(self) : Value(), 0);
    if (!(fl & kSuppressArguments) && !(fl & kPreloadArguments)) Hidden(a.local, "arguments", Value(makeArguments()), 0);
    if (!(fl & kSuppressSuper) && !(fl & kPreloadSuper)) {
      Object* above = a.home ? a.home->proto : nullptr;
      Hidden(a.local, "super", Value(static_cast<Object*>(Adopt(new SuperObject(above, self)))), 0);
    }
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
    if (version_ >= 6) {
      Object* above = a.home ? a.home->proto : nullptr;
      Hidden(a.local, "super", Value(static_cast<Object*>(Adopt(new SuperObject(above, self)))), 0);
    }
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

// --- variables ---------------------------------------------------------------------

Value Vm::GetSpecial(Activation& a, const std::string& name, bool& found) {
  found = true;
  const std::string l = Lower(name);
  if (l == "this") {
    if (a.local) {
      if (Property* p = a.local->FindOwn(Key("this"))) return p->value;
    }
    return a.self ? Value(a.self) : Value();
  }
  if (l == "_global" && version_ >= 6) return Value(global);
  if (l == "_root") {
    Object* r = host_.Level(0);
    return r ? Value(r) : Value();
  }
  if (l.rfind("_level", 0) == 0 && l.size() > 6 && std::isdigit(static_cast<unsigned char>(l[6]))) {
    Object* r = host_.Level(std::atoi(l.c_str() + 6));
    return r ? Value(r) : Value();
  }
  found = false;
  return {};
}

Object* Vm::FindVariableHolder(Activation& a, const std::string& name) {
  for (std::size_t i = a.scope.size(); i-- > 0;) {
    Object* s = a.scope[i];
    if (Has(s, name)) return s;
  }
  return nullptr;
}

Value Vm::GetVariable(Activation& a, const std::string& name) {
  // Slash paths: "/a/b:var", "a/b" (a clip), dot paths "a.b.c".
  const std::size_t colon = name.rfind(':');
  if (colon != std::string::npos) {
    Object* clip = ResolvePath(a.target, name.substr(0, colon));
    return clip ? Get(clip, name.substr(colon + 1)) : Value();
  }
  if (name.find('/') != std::string::npos) {
    Object* clip = ResolvePath(a.target, name);
    return clip ? Value(clip) : Value();
  }
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos && dot > 0 && dot + 1 < name.size() && version_ >= 5) {
    Value at = GetVariable(a, name.substr(0, dot));
    std::size_t i = dot + 1;
    while (i <= name.size()) {
      std::size_t j = name.find('.', i);
      if (j == std::string::npos) j = name.size();
      at = GetMember(at, Str(name.substr(i, j - i)));
      i = j + 1;
    }
    return at;
  }
  bool special = false;
  const Value sv = GetSpecial(a, name, special);
  if (special) return sv;
  for (std::size_t i = a.scope.size(); i-- > 0;) {
    Object* s = a.scope[i];
    if (Has(s, name)) return Get(s, name);
  }
  if (Has(global, name)) return Get(global, name);
  return {};
}

void Vm::SetVariable(Activation& a, const std::string& name, const Value& v) {
  const std::size_t colon = name.rfind(':');
  if (colon != std::string::npos) {
    if (Object* clip = ResolvePath(a.target, name.substr(0, colon))) Set(clip, name.substr(colon + 1), v);
    return;
  }
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0 && dot + 1 < name.size() && version_ >= 5) {
    const Value holder = GetVariable(a, name.substr(0, dot));
    if (Object* o = holder.AsObject()) Set(o, name.substr(dot + 1), v);
    return;
  }
  for (std::size_t i = a.scope.size(); i-- > 0;) {
    Object* s = a.scope[i];
    if (s == global) continue;
    if (HasOwn(s, name) || (s != a.local && Has(s, name))) {
      Set(s, name, v);
      return;
    }
  }
  Object* to = a.target ? a.target : (a.scope.empty() ? global : a.scope.back());
  Set(to, name, v);
}

// --- running blocks ------------------------------------------------------------------

void Vm::RunBlock(const Code& code, Object* clip) {
  if (!code.bytes || code.begin >= code.end) return;
  Activation a;
  a.code = code;
  a.self = clip;
  a.target = clip;
  a.original = clip;
  a.version = version_;
  a.scope = {global};
  if (clip) a.scope.push_back(clip);
  a.registers.assign(4, Value());
  a.stackBase = stack_.size();
  const bool outer = activations_.empty();
  if (outer) handlerBudget_ = handlerBudgetSize_;
  activations_.push_back(&a);
  try {
    Run(a, code.begin, code.end);
  } catch (const ScriptThrow&) {
    ReportOnce("uncaught", "Un guion de la película lanzó un error que nadie atrapó.");
  } catch (const ScriptAbort&) {
  }
  activations_.pop_back();
  if (stack_.size() > a.stackBase) stack_.resize(a.stackBase);
  callDepth_ = outer ? 0 : callDepth_;
}

std::string Vm::Cap(std::string s) {
  if (s.size() > kMaxStringBytes) {
    ReportOnce("string", "Un guion de la película creó un texto demasiado largo y se detuvo.");
    throw ScriptAbort{};
  }
  return s;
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
  f->scope = a.scope;
  // Code of version 5 sees the variables of whoever calls; later versions
  // keep the scope of the definition (closures).
  f->pool = a.pool;
  f->timeline = a.target ? a.target : a.original;
  f->version = version_;
  Object* proto = NewObject(objectProto);
  Hidden(proto, "constructor", Value(static_cast<Object*>(f)));
  Hidden(f, "prototype", Value(proto));
  return f;
}

Vm::Result Vm::Run(Activation& a, std::uint32_t begin, std::uint32_t end) {
  const std::uint8_t* data = a.code.Data();
  const std::uint32_t limit = std::min<std::uint32_t>(end, static_cast<std::uint32_t>(a.code.bytes->size()));
  std::uint32_t pc = begin;
  auto& st = stack_;
  const std::size_t base = a.stackBase;
  auto pop = [&]() -> Value {
    if (st.size() <= base) return Value();
    Value v = st.back();
    st.pop_back();
    return v;
  };
  auto push = [&](const Value& v) {
    if (st.size() >= kMaxStack) {
      ReportOnce("stack", "Un guion de la película llenó su pila y se detuvo.");
      throw ScriptAbort{};
    }
    st.push_back(v);
  };
  auto popNumber = [&]() { return ToNumber(pop()); };
  auto popString = [&]() { return ToString(pop()); };
  // The clip of GetProperty and SetProperty: an object, or a target path
  // from the current target (empty: the target itself).
  auto propertyTarget = [&](const Value& t) -> Object* {
    if (Object* o = t.AsObject()) return o;
    const std::string path = ToString(t);
    return path.empty() ? a.target : ResolvePath(a.target, path);
  };
  // A call's arguments: their count, then that many values, first first.
  auto popArgs = [&]() {
    std::vector<Value> args(static_cast<std::size_t>(ClampToInt(popNumber(), 0, 65535)));
    for (auto& v : args) v = pop();
    return args;
  };

  while (pc < limit) {
    Spend();
    ++actionsRun_;
    const std::uint8_t code = data[pc++];
    if (code == 0) return {Exit::End, pc};
    std::uint32_t length = 0;
    if (code >= 0x80) {
      if (limit - pc < 2) return {Exit::End, limit};  // damaged: the block ends
      length = data[pc] | data[pc + 1] << 8;
      pc += 2;
      if (length > limit - pc) return {Exit::End, limit};
    }
    const std::uint8_t* body = data + pc;
    const std::uint32_t bodyAt = pc;
    pc += length;
    auto bodyU16 = [&](std::uint32_t at) -> int { return at + 2 <= length ? body[at] | body[at + 1] << 8 : 0; };
    auto bodyString = [&](std::uint32_t& at) {
      std::string s;
      while (at < length && body[at]) s.push_back(static_cast<char>(body[at++]));
      if (at < length) ++at;
      return s;
    };
    DisplayClip* target = a.target && a.target->clip && a.target->clip->OnStage() ? a.target->clip : nullptr;

    switch (static_cast<Op>(code)) {
      // --- timeline (SWF 3) ---
      case Op::NextFrame:
        if (target) target->GotoFrame(target->CurrentFrame() + 1, false);
        break;
      case Op::PrevFrame:
        if (target) target->GotoFrame(std::max(0, target->CurrentFrame() - 1), false);
        break;
      case Op::Play:
        if (target) target->SetPlaying(true);
        break;
      case Op::Stop:
        if (target) target->SetPlaying(false);
        break;
      case Op::ToggleQuality: {
        const std::string q = host_.Quality();
        host_.SetQuality(q == "LOW" ? "HIGH" : "LOW");
        break;
      }
      case Op::StopSounds: host_.StopSounds(); break;
      case Op::GotoFrame:
        // The play state stays: gotoAndPlay and gotoAndStop add Play or Stop.
        if (target) target->GotoFrame(bodyU16(0), target->Playing());
        break;
      case Op::GoToLabel: {
        std::uint32_t at = 0;
        const std::string label = bodyString(at);
        if (target) {
          const int f = target->FindLabel(label);
          if (f >= 0) target->GotoFrame(f, target->Playing());
        }
        break;
      }
      case Op::GetUrl: {
        std::uint32_t at = 0;
        const std::string url = bodyString(at);
        const std::string where = bodyString(at);
        const bool fs = url.rfind("FSCommand:", 0) == 0 || url.rfind("fscommand:", 0) == 0;
        ReportOnce(fs ? "fscommand" : "getURL",
                   fs ? "La película pidió fscommand; no se atiende." : "La película pidió getURL; no se abre nada fuera del programa.");
        break;
      }
      case Op::WaitForFrame:
        break;  // every frame is loaded: nothing is skipped
      case Op::WaitForFrame2:
        pop();
        break;
      case Op::SetTarget: {
        std::uint32_t at = 0;
        const std::string path = bodyString(at);
        Object* t = path.empty() ? a.original : ResolvePath(a.original, path);
        a.target = t ? t : a.original;
        if (a.scope.size() >= 2 && a.callee == nullptr) a.scope[1] = a.target ? a.target : a.original;
        break;
      }
      // --- SWF 4 arithmetic and strings ---
      case Op::Add: {
        const double b = popNumber(), x = popNumber();
        push(Value(x + b));
        break;
      }
      case Op::Subtract: {
        const double b = popNumber(), x = popNumber();
        push(Value(x - b));
        break;
      }
      case Op::Multiply: {
        const double b = popNumber(), x = popNumber();
        push(Value(x * b));
        break;
      }
      case Op::Divide: {
        const double b = popNumber(), x = popNumber();
        if (b == 0 && version_ < 5)
          push(Str("#ERROR#"));
        else
          push(Value(x / b));
        break;
      }
      case Op::Equals: {
        const double b = popNumber(), x = popNumber();
        push(version_ >= 5 ? Value(x == b) : Value(x == b ? 1 : 0));
        break;
      }
      case Op::Less: {
        const double b = popNumber(), x = popNumber();
        push(version_ >= 5 ? Value(x < b) : Value(x < b ? 1 : 0));
        break;
      }
      case Op::And: {
        const bool b = ToBoolean(pop()), x = ToBoolean(pop());
        push(version_ >= 5 ? Value(x && b) : Value(x && b ? 1 : 0));
        break;
      }
      case Op::Or: {
        const bool b = ToBoolean(pop()), x = ToBoolean(pop());
        push(version_ >= 5 ? Value(x || b) : Value(x || b ? 1 : 0));
        break;
      }
      case Op::Not: {
        const bool x = ToBoolean(pop());
        push(version_ >= 5 ? Value(!x) : Value(!x ? 1 : 0));
        break;
      }
      case Op::StringEquals: {
        const std::string b = popString(), x = popString();
        push(version_ >= 5 ? Value(x == b) : Value(x == b ? 1 : 0));
        break;
      }
      case Op::StringLess: {
        const std::string b = popString(), x = popString();
        push(version_ >= 5 ? Value(x < b) : Value(x < b ? 1 : 0));
        break;
      }
      case Op::StringGreater: {
        const std::string b = popString(), x = popString();
        push(Value(x > b));
        break;
      }
      case Op::StringLength:
      case Op::MBStringLength: {
        const std::string s = popString();
        if (static_cast<Op>(code) == Op::MBStringLength || version_ >= 6) {
          std::size_t n = 0;
          for (unsigned char c : s)
            if ((c & 0xC0) != 0x80) ++n;
          push(Value(static_cast<double>(n)));
        } else {
          push(Value(static_cast<double>(s.size())));
        }
        break;
      }
      case Op::StringExtract:
      case Op::MBStringExtract: {
        double count = popNumber(), index = popNumber();
        const std::string s = popString();
        // 1-based index; out-of-range parts are cut.
        if (std::isnan(index)) index = 1;
        if (std::isnan(count)) count = 0;
        const auto i = static_cast<std::int64_t>(ClampToInt(std::floor(index), 1)) - 1;
        const auto n = count < 0 ? static_cast<std::int64_t>(s.size()) : static_cast<std::int64_t>(ClampToInt(std::floor(count)));
        if (i >= static_cast<std::int64_t>(s.size()) || n <= 0)
          push(Str(""));
        else
          push(Str(s.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(n))));
        break;
      }
      case Op::StringAdd: {
        const std::string b = popString(), x = popString();
        push(Str(Cap(x + b)));
        break;
      }
      case Op::Pop: pop(); break;
      case Op::ToInteger: {
        const double d = popNumber();
        push(Value(std::isnan(d) ? 0.0 : std::trunc(d)));
        break;
      }
      case Op::GetVariable: {
        const std::string name = popString();
        push(GetVariable(a, name));
        break;
      }
      case Op::SetVariable: {
        const Value v = pop();
        const std::string name = popString();
        SetVariable(a, name, v);
        break;
      }
      case Op::SetTarget2: {
        const Value t = pop();
        Object* o = t.AsObject();
        if (!o) {
          const std::string path = ToString(t);
          o = path.empty() ? a.original : ResolvePath(a.original, path);
        }
        a.target = o ? o : a.original;
        if (a.scope.size() >= 2 && a.callee == nullptr) a.scope[1] = a.target ? a.target : a.original;
        break;
      }
      case Op::GetProperty: {
        const int index = ClampToInt(popNumber());
        Object* o = propertyTarget(pop());
        push(o && o->clip && o->clip->OnStage() && index >= 0 && index < kPropCount ? o->clip->GetClipProperty(index)
                                                                                   : Value());
        break;
      }
      case Op::SetProperty: {
        const Value v = pop();
        const int index = ClampToInt(popNumber());
        Object* o = propertyTarget(pop());
        if (o && o->clip && o->clip->OnStage() && index >= 0 && index < kPropCount) o->clip->SetClipProperty(index, v);
        break;
      }
      case Op::CloneSprite: {
        const int depth = ClampToInt(popNumber());
        const std::string name = popString();
        const Value src = pop();
        Object* o = src.AsObject();
        if (!o) o = ResolvePath(a.target, ToString(src));
        if (o) host_.CloneSprite(o, name, depth);
        break;
      }
      case Op::RemoveSprite: {
        const Value t = pop();
        Object* o = t.AsObject();
        if (!o) o = ResolvePath(a.target, ToString(t));
        if (o) host_.RemoveSprite(o);
        break;
      }
      case Op::Trace: {
        const Value v = pop();
        host_.Trace(v.IsUndefined() ? std::string("undefined") : ToString(v));
        break;
      }
      case Op::StartDrag: {
        const Value t = pop();
        const bool lock = ToBoolean(pop());
        const bool constrain = ToBoolean(pop());
        double rect[4];
        if (constrain) {
          rect[3] = popNumber();
          rect[2] = popNumber();
          rect[1] = popNumber();
          rect[0] = popNumber();
        }
        Object* o = t.AsObject();
        if (!o) o = ResolvePath(a.target, ToString(t));
        if (o) host_.StartDrag(o, lock, constrain ? rect : nullptr);
        break;
      }
      case Op::EndDrag: host_.StopDrag(); break;
      case Op::RandomNumber: {
        const double max = popNumber();
        const double m = std::isfinite(max) && max > 0 ? std::floor(max) : 0;
        push(Value(m > 0 ? std::floor(NextRandom() * m) : 0.0));
        break;
      }
      case Op::CharToAscii:
      case Op::MBCharToAscii: {
        const std::string s = popString();
        if (s.empty()) {
          push(Value(0));
          break;
        }
        const auto c0 = static_cast<unsigned char>(s[0]);
        std::uint32_t cp = c0;
        if ((static_cast<Op>(code) == Op::MBCharToAscii || version_ >= 6) && c0 >= 0xC0) {
          const int n = c0 >= 0xF0 ? 3 : c0 >= 0xE0 ? 2 : 1;
          cp = c0 & (0x3F >> n);
          for (int i = 1; i <= n && i < static_cast<int>(s.size()); ++i) cp = cp << 6 | (s[i] & 0x3F);
        }
        push(Value(static_cast<double>(cp)));
        break;
      }
      case Op::AsciiToChar:
      case Op::MBAsciiToChar: {
        const auto cp = static_cast<std::uint32_t>(ToInt32(popNumber())) & 0x1FFFFF;
        std::string s;
        if ((static_cast<Op>(code) == Op::MBAsciiToChar || version_ >= 6) && cp >= 0x80) {
          AppendUtf8(s, cp);
        } else {
          s += static_cast<char>(cp & 0xFF);
        }
        push(Str(s));
        break;
      }
      case Op::GetTime: push(Value(std::floor(host_.Timer()))); break;
      case Op::Push: {
        std::uint32_t at = 0;
        while (at < length) {
          const std::uint8_t type = body[at++];
          switch (static_cast<PushType>(type)) {
            case PushType::String: push(Str(bodyString(at))); break;
            case PushType::Float: {
              if (at + 4 > length) return {Exit::End, limit};
              std::uint32_t bits = body[at] | body[at + 1] << 8 | body[at + 2] << 16 | static_cast<std::uint32_t>(body[at + 3]) << 24;
              float f;
              std::memcpy(&f, &bits, 4);
              at += 4;
              push(Value(static_cast<double>(f)));
              break;
            }
            case PushType::Null: push(Value::Null()); break;
            case PushType::Undefined: push(Value()); break;
            case PushType::Register: {
              if (at >= length) return {Exit::End, limit};
              const std::uint8_t r = body[at++];
              push(r < a.registers.size() ? a.registers[r] : Value());
              break;
            }
            case PushType::Boolean:
              if (at >= length) return {Exit::End, limit};
              push(Value(body[at++] != 0));
              break;
            case PushType::Double: {
              if (at + 8 > length) return {Exit::End, limit};
              std::uint64_t hi = body[at] | body[at + 1] << 8 | body[at + 2] << 16 | static_cast<std::uint32_t>(body[at + 3]) << 24;
              std::uint64_t lo = body[at + 4] | body[at + 5] << 8 | body[at + 6] << 16 | static_cast<std::uint32_t>(body[at + 7]) << 24;
              const std::uint64_t bits = hi << 32 | lo;
              double d;
              std::memcpy(&d, &bits, 8);
              at += 8;
              push(Value(d));
              break;
            }
            case PushType::Integer: {
              if (at + 4 > length) return {Exit::End, limit};
              const std::uint32_t u = body[at] | body[at + 1] << 8 | body[at + 2] << 16 | static_cast<std::uint32_t>(body[at + 3]) << 24;
              at += 4;
              push(Value(static_cast<double>(static_cast<std::int32_t>(u))));
              break;
            }
            case PushType::Constant8:
            case PushType::Constant16: {
              std::uint32_t i;
              if (type == 8) {
                if (at >= length) return {Exit::End, limit};
                i = body[at++];
              } else {
                if (at + 2 > length) return {Exit::End, limit};
                i = body[at] | body[at + 1] << 8;
                at += 2;
              }
              push(i < a.pool.size() ? Value(a.pool[i]) : Value());
              break;
            }
            default: return {Exit::End, limit};  // damaged record
          }
        }
        break;
      }
      case Op::Jump: {
        const auto offset = static_cast<std::int16_t>(bodyU16(0));
        const std::int64_t to = static_cast<std::int64_t>(pc) + offset;
        if (to < begin || to > end) return {Exit::Jump, static_cast<std::uint32_t>(std::max<std::int64_t>(to, 0))};
        pc = static_cast<std::uint32_t>(to);
        break;
      }
      case Op::If: {
        const auto offset = static_cast<std::int16_t>(bodyU16(0));
        if (ToBoolean(pop())) {
          const std::int64_t to = static_cast<std::int64_t>(pc) + offset;
          if (to < begin || to > end) return {Exit::Jump, static_cast<std::uint32_t>(std::max<std::int64_t>(to, 0))};
          pc = static_cast<std::uint32_t>(to);
        }
        break;
      }
      case Op::GetUrl2: {
        const std::string where = popString();
        const std::string url = popString();
        const std::uint8_t flags = length ? body[0] : 0;
        const bool load = flags & 0x40;
        const bool vars = flags & 0x80;
        if (url.rfind("FSCommand:", 0) == 0 || url.rfind("fscommand:", 0) == 0)
          ReportOnce("fscommand", "La película pidió fscommand; no se atiende.");
        else if (vars)
          ReportOnce("loadVariables", "La película pidió loadVariables; no se carga nada de fuera.");
        else if (load)
          ReportOnce("loadMovie", "La película pidió loadMovie; no se carga nada de fuera.");
        else
          ReportOnce("getURL", "La película pidió getURL; no se abre nada fuera del programa.");
        break;
      }
      case Op::Call: {
        const Value f = pop();
        std::string frame = ToString(f);
        Object* clip = a.target;
        const std::size_t colon = frame.rfind(':');
        if (colon != std::string::npos) {
          clip = ResolvePath(a.target, frame.substr(0, colon));
          frame = frame.substr(colon + 1);
        }
        if (clip && clip->clip && clip->clip->OnStage()) {
          int n = clip->clip->FindLabel(frame);
          if (n < 0) {
            const double d = StringToNumber(frame, version_);
            n = std::isnan(d) ? -1 : ClampToInt(d) - 1;
          }
          if (n >= 0) clip->clip->CallFrame(n);
        }
        break;
      }
      case Op::GotoFrame2: {
        const std::uint8_t flags = length ? body[0] : 0;
        const bool play = flags & 1;
        const int bias = (flags & 2) ? bodyU16(1) : 0;
        const Value f = pop();
        Object* clip = a.target;
        int frame = -1;
        if (f.IsNumber()) {
          frame = ClampToInt(f.n) - 1;
        } else {
          std::string text = ToString(f);
          const std::size_t colon = text.rfind(':');
          if (colon != std::string::npos) {
            clip = ResolvePath(a.target, text.substr(0, colon));
            text = text.substr(colon + 1);
          }
          if (clip && clip->clip && clip->clip->OnStage()) {
            frame = clip->clip->FindLabel(text);
            if (frame < 0) {
              const double d = StringToNumber(text, version_);
              frame = std::isnan(d) ? -1 : ClampToInt(d) - 1;
            }
          }
        }
        if (frame >= 0 && clip && clip->clip && clip->clip->OnStage()) clip->clip->GotoFrame(frame + bias, play);
        break;
      }
      // --- SWF 5 ---
      case Op::Delete: {
        const std::string name = popString();
        const Value o = pop();
        push(Value(Delete(o.AsObject(), name)));
        break;
      }
      case Op::Delete2: {
        const std::string name = popString();
        Object* holder = FindVariableHolder(a, name);
        push(Value(holder ? Delete(holder, name) : false));
        break;
      }
      case Op::DefineLocal: {
        const Value v = pop();
        const std::string name = popString();
        Object* to = a.local ? a.local : (a.target ? a.target : global);
        if (a.local)
          a.local->Put(Key(name), name, v);
        else
          Set(to, name, v);
        break;
      }
      case Op::DefineLocal2: {
        const std::string name = popString();
        if (a.local) {
          if (!a.local->FindOwn(Key(name))) a.local->Put(Key(name), name, Value());
        } else if (a.target && !HasOwn(a.target, name)) {
          Set(a.target, name, Value());
        }
        break;
      }
      case Op::CallFunction: {
        const std::string name = popString();
        const std::vector<Value> args = popArgs();
        const Value fn = GetVariable(a, name);
        Value self;
        if (fn.IsObject() && dynamic_cast<SuperObject*>(fn.o)) {
          push(Call(fn, Value(), args));
          break;
        }
        if (!fn.IsObject() || fn.o->kind != ObjectKind::Function) {
          push(Value());
          break;
        }
        // A function called by name has no object of its own: `this` is
        // the holder found in the scope when it is a clip or a with object.
        Object* holder = FindVariableHolder(a, name);
        if (holder && holder != a.local && holder != global) self = Value(holder);
        push(Call(fn, self, args));
        break;
      }
      case Op::Return: {
        const Value v = pop();
        st.resize(std::max(base, std::min(st.size(), base)));
        push(v);
        return {Exit::Return, pc};
      }
      case Op::Modulo: {
        const double b = popNumber(), x = popNumber();
        push(Value(std::fmod(x, b)));
        break;
      }
      case Op::NewObject: {
        const std::string name = popString();
        const std::vector<Value> args = popArgs();
        push(Construct(GetVariable(a, name), args.data(), static_cast<int>(args.size())));
        break;
      }
      case Op::InitArray: {
        const double count = popNumber();
        const std::size_t n = count > 0 ? static_cast<std::size_t>(std::min<double>(count, static_cast<double>(st.size() - base))) : 0;
        ArrayObject* arr = NewArray();
        arr->items.resize(n);
        for (std::size_t i = 0; i < n; ++i) arr->items[i] = pop();
        push(Value(static_cast<Object*>(arr)));
        break;
      }
      case Op::InitObject: {
        const double count = popNumber();
        const std::size_t n = count > 0 ? static_cast<std::size_t>(std::min<double>(count, static_cast<double>(st.size() - base) / 2)) : 0;
        Object* o = NewObject();
        for (std::size_t i = 0; i < n; ++i) {
          const Value v = pop();
          const std::string name = popString();
          Set(o, name, v);
        }
        push(Value(o));
        break;
      }
      case Op::TypeOf: push(Str(TypeOf(pop()))); break;
      case Op::TargetPath: {
        const Value v = pop();
        Object* o = v.AsObject();
        if (o && o->clip && o->clip->OnStage())
          push(Str(o->clip->TargetPath(true)));
        else
          push(Value());
        break;
      }
      case Op::Enumerate:
      case Op::Enumerate2: {
        const Value v = pop();
        Object* o = nullptr;
        if (static_cast<Op>(code) == Op::Enumerate) {
          const std::string name = ToString(v);
          o = GetVariable(a, name).AsObject();
        } else {
          o = v.AsObject();
        }
        push(Value::Null());
        if (o) {
          const auto names = EnumerableNames(o);
          for (const auto& n : names) push(Str(n));
        }
        break;
      }
      case Op::Add2: {
        const Value b = ToPrimitive(pop()), x = ToPrimitive(pop());
        if (x.IsString() || b.IsString())
          push(Str(Cap(ToString(x) + ToString(b))));
        else
          push(Value(ToNumber(x) + ToNumber(b)));
        break;
      }
      case Op::Less2:
      case Op::Greater: {
        Value b = ToPrimitive(pop()), x = ToPrimitive(pop());
        if (static_cast<Op>(code) == Op::Greater) std::swap(b, x);
        if (x.IsString() && b.IsString()) {
          push(Value(x.s->text < b.s->text));
        } else {
          const double xn = ToNumber(x), bn = ToNumber(b);
          if (std::isnan(xn) || std::isnan(bn))
            push(Value());
          else
            push(Value(xn < bn));
        }
        break;
      }
      case Op::Equals2: {
        const Value b = pop(), x = pop();
        std::function<bool(const Value&, const Value&)> eq = [&](const Value& l, const Value& r) -> bool {
          if (l.type == r.type) {
            switch (l.type) {
              case Type::Undefined:
              case Type::Null: return true;
              case Type::Boolean: return l.b == r.b;
              case Type::Number: return l.n == r.n;
              case Type::String: return l.s->text == r.s->text;
              case Type::Object: return l.o == r.o;
            }
          }
          if (l.IsNullish() && r.IsNullish()) return true;
          if (l.IsNullish() || r.IsNullish()) return false;
          if (l.IsNumber() && r.IsString()) return l.n == ToNumber(r);
          if (l.IsString() && r.IsNumber()) return ToNumber(l) == r.n;
          if (l.type == Type::Boolean) return eq(Value(l.b ? 1.0 : 0.0), r);
          if (r.type == Type::Boolean) return eq(l, Value(r.b ? 1.0 : 0.0));
          if (l.IsObject() && !r.IsObject()) {
            const Value p = ToPrimitive(l);
            return p.IsObject() ? false : eq(p, r);
          }
          if (r.IsObject() && !l.IsObject()) {
            const Value p = ToPrimitive(r);
            return p.IsObject() ? false : eq(l, p);
          }
          return false;
        };
        push(Value(eq(x, b)));
        break;
      }
      case Op::StrictEquals: {
        const Value b = pop(), x = pop();
        bool r = x.type == b.type;
        if (r) {
          switch (x.type) {
            case Type::Undefined:
            case Type::Null: break;
            case Type::Boolean: r = x.b == b.b; break;
            case Type::Number: r = x.n == b.n; break;
            case Type::String: r = x.s->text == b.s->text; break;
            case Type::Object: r = x.o == b.o; break;
          }
        }
        push(Value(r));
        break;
      }
      case Op::ToNumber: push(Value(popNumber())); break;
      case Op::ToString: push(Str(popString())); break;
      case Op::PushDuplicate: {
        const Value v = st.size() > base ? st.back() : Value();
        push(v);
        break;
      }
      case Op::StackSwap: {
        const Value b = pop(), x = pop();
        push(b);
        push(x);
        break;
      }
      case Op::GetMember: {
        const Value name = pop();
        const Value o = pop();
        push(GetMember(o, name));
        break;
      }
      case Op::SetMember: {
        const Value v = pop();
        const Value name = pop();
        const Value o = pop();
        SetMember(o, name, v);
        break;
      }
      case Op::Increment: push(Value(popNumber() + 1)); break;
      case Op::Decrement: push(Value(popNumber() - 1)); break;
      case Op::CallMethod:
      case Op::NewMethod: {
        const Value nameValue = pop();
        const Value object = pop();
        const std::vector<Value> args = popArgs();
        const int n = static_cast<int>(args.size());
        const bool anonymous = nameValue.IsUndefined() || (nameValue.IsString() && nameValue.s->text.empty());
        if (static_cast<Op>(code) == Op::NewMethod) {
          const Value ctor = anonymous ? object : GetMember(object, nameValue);
          push(Construct(ctor, args.data(), n));
          break;
        }
        if (anonymous) {
          // The object itself is the function (super() among them).
          push(Call(object, Value(), args));
          break;
        }
        const std::string name = ToString(nameValue);
        Object* holder = nullptr;
        Value fn;
        if (auto* sup = object.IsObject() ? dynamic_cast<SuperObject*>(object.o) : nullptr) {
          for (Object* p = sup->proto; p; p = p->proto)
            if (Property* pr = p->FindOwn(Key(name))) {
              fn = pr->value;
              holder = p;
              break;
            }
          auto* f = dynamic_cast<Function*>(fn.AsObject());
          if (!f) {
            push(Value());
          } else if (f->native) {
            push(f->native(*this, sup->self ? Value(sup->self) : Value(), args.data(), n, f));
          } else {
            push(CallFunction(f, sup->self ? Value(sup->self) : Value(), args.data(), n, holder));
          }
          break;
        }
        fn = GetMember(object, nameValue);
        auto* f = dynamic_cast<Function*>(fn.AsObject());
        if (!f) {
          push(Value());
          break;
        }
        if (f->native) {
          push(f->native(*this, object, args.data(), n, f));
        } else {
          if (Object* o = object.AsObject()) {
            const std::string key = Key(name);
            int guard = 0;
            for (Object* p = o; p && guard < 256; p = p->proto, ++guard)
              if (p->FindOwn(key)) {
                holder = p;
                break;
              }
          }
          push(CallFunction(f, object, args.data(), n, holder));
        }
        break;
      }
      case Op::BitAnd: {
        const std::int32_t b = ToInt32(popNumber()), x = ToInt32(popNumber());
        push(Value(static_cast<double>(x & b)));
        break;
      }
      case Op::BitOr: {
        const std::int32_t b = ToInt32(popNumber()), x = ToInt32(popNumber());
        push(Value(static_cast<double>(x | b)));
        break;
      }
      case Op::BitXor: {
        const std::int32_t b = ToInt32(popNumber()), x = ToInt32(popNumber());
        push(Value(static_cast<double>(x ^ b)));
        break;
      }
      case Op::BitLShift: {
        const std::int32_t b = ToInt32(popNumber()), x = ToInt32(popNumber());
        push(Value(static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(x) << (b & 31)))));
        break;
      }
      case Op::BitRShift: {
        const std::int32_t b = ToInt32(popNumber()), x = ToInt32(popNumber());
        push(Value(static_cast<double>(x >> (b & 31))));
        break;
      }
      case Op::BitURShift: {
        const std::int32_t b = ToInt32(popNumber()), x = ToInt32(popNumber());
        push(Value(static_cast<double>(static_cast<std::uint32_t>(x) >> (b & 31))));
        break;
      }
      case Op::StoreRegister: {
        const std::uint8_t r = length ? body[0] : 255;
        const Value v = st.size() > base ? st.back() : Value();
        if (r < a.registers.size()) a.registers[r] = v;
        break;
      }
      case Op::ConstantPool: {
        const int n = bodyU16(0);
        std::uint32_t at = 2;
        a.pool.clear();
        for (int i = 0; i < n && at <= length; ++i) a.pool.push_back(NewString(bodyString(at)));
        break;
      }
      case Op::DefineFunction:
      case Op::DefineFunction2: {
        // The code follows the record; its size is the last field.
        if (length < 2) return {Exit::End, limit};
        const std::uint32_t codeSize = body[length - 2] | body[length - 1] << 8;
        if (codeSize > limit - pc) return {Exit::End, limit};
        Function* f = MakeFunction(a, body, length - 2, pc, codeSize, static_cast<Op>(code) == Op::DefineFunction2);
        pc += codeSize;
        if (f->name.empty()) {
          push(Value(static_cast<Object*>(f)));
        } else if (a.local) {
          a.local->Put(Key(f->name), f->name, Value(static_cast<Object*>(f)));
        } else {
          SetVariable(a, f->name, Value(static_cast<Object*>(f)));
        }
        break;
      }
      case Op::With: {
        const std::uint32_t size = static_cast<std::uint32_t>(bodyU16(0));
        const Value v = pop();
        if (size > limit - pc) return {Exit::End, limit};
        const std::uint32_t blockEnd = pc + size;
        Object* o = ToObject(v);
        if (!o || a.scope.size() > 64) {
          pc = blockEnd;
          break;
        }
        a.scope.push_back(o);
        Result r;
        try {
          r = Run(a, pc, blockEnd);
        } catch (...) {
          a.scope.pop_back();
          throw;
        }
        a.scope.pop_back();
        if (r.exit == Exit::Return) return r;
        pc = r.exit == Exit::Jump ? r.pc : blockEnd;
        if (pc < begin || pc > end) return {Exit::Jump, pc};
        break;
      }
      // --- SWF 6 and 7 ---
      case Op::InstanceOf: {
        Object* ctor = pop().AsObject();
        Object* o = pop().AsObject();
        push(Value(InstanceOf(o, ctor)));
        break;
      }
      case Op::Extends: {
        Object* super = pop().AsObject();
        Object* sub = pop().AsObject();
        if (sub && super) {
          Object* superProto = Get(super, "prototype").AsObject();
          Object* proto = NewObject(superProto);
          Hidden(proto, "__constructor__", Value(super));
          Hidden(proto, "constructor", Value(super));
          Set(sub, "prototype", Value(proto));
        }
        break;
      }
      case Op::CastOp: {
        Object* o = pop().AsObject();
        Object* ctor = pop().AsObject();
        push(InstanceOf(o, ctor) ? Value(o) : Value::Null());
        break;
      }
      case Op::ImplementsOp: {
        Object* ctor = pop().AsObject();
        const int n = ClampToInt(popNumber(), 0, 65535);
        std::vector<Object*> interfaces;
        for (int i = 0; i < n; ++i)
          if (Object* o = pop().AsObject()) interfaces.push_back(o);
        if (ctor)
          if (Object* proto = Get(ctor, "prototype").AsObject()) proto->interfaces = interfaces;
        break;
      }
      case Op::Throw: throw ScriptThrow{pop()};
      case Op::Try: {
        if (length < 7) return {Exit::End, limit};
        const std::uint8_t flags = body[0];
        const std::uint32_t trySize = static_cast<std::uint32_t>(bodyU16(1));
        const std::uint32_t catchSize = static_cast<std::uint32_t>(bodyU16(3));
        const std::uint32_t finallySize = static_cast<std::uint32_t>(bodyU16(5));
        std::uint32_t at = 7;
        const bool inRegister = flags & 4;
        std::string catchName;
        std::uint8_t catchRegister = 0;
        if (inRegister)
          catchRegister = at < length ? body[at] : 0;
        else
          catchName = bodyString(at);
        const std::uint64_t total = std::uint64_t{trySize} + catchSize + finallySize;
        if (total > limit - pc) return {Exit::End, limit};
        const std::uint32_t tryStart = pc, catchStart = pc + trySize, finallyStart = catchStart + catchSize,
                            after = finallyStart + finallySize;
        const std::size_t depth = st.size();
        const std::size_t scopes = a.scope.size();
        Result r{Exit::End, catchStart};
        bool pending = false;
        Value pendingValue;
        try {
          r = Run(a, tryStart, catchStart);
        } catch (const ScriptThrow& t) {
          a.scope.resize(scopes);
          if (st.size() > depth) st.resize(depth);
          if (flags & 1) {
            if (inRegister) {
              if (catchRegister < a.registers.size()) a.registers[catchRegister] = t.value;
            } else if (a.local) {
              a.local->Put(Key(catchName), catchName, t.value);
            } else {
              SetVariable(a, catchName, t.value);
            }
            try {
              r = Run(a, catchStart, finallyStart);
            } catch (const ScriptThrow& again) {
              a.scope.resize(scopes);
              pending = true;
              pendingValue = again.value;
            }
          } else {
            pending = true;
            pendingValue = t.value;
          }
        }
        // The try block jumps over the catch block on its own: a jump to
        // the catch block's end lands in the finally block.
        if (r.exit == Exit::Jump && r.pc == finallyStart) r = {Exit::End, finallyStart};
        if (finallySize) {
          const Result f = Run(a, finallyStart, after);
          if (f.exit != Exit::End) return f;
        }
        if (pending) throw ScriptThrow{pendingValue};
        if (r.exit == Exit::Return) return r;
        pc = r.exit == Exit::Jump && r.pc != after ? r.pc : after;
        if (pc < begin || pc > end) return {Exit::Jump, pc};
        break;
      }
      default:
        break;  // unknown actions are passed over
    }
    (void)bodyAt;
  }
  return {Exit::End, pc};
}

// --- built-ins -------------------------------------------------------------------

void Vm::InitBuiltins() {
  objectProto = Adopt(new Object(nullptr));
  functionProto = Adopt(new Object(objectProto));
  global = NewObject(objectProto);
}

}  // namespace zodi::swf::avm1

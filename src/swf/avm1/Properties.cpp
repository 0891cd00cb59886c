// Properties of objects: Get, Set, Has, HasOwn, Delete (with the clip
// properties, array items and length, __proto__, getters and setters of
// addProperty and watches), members of any value, the names for-in visits
// and instanceof.
#include <cmath>
#include <set>

#include "swf/avm1/Vm.h"
#include "swf/avm1/VmInternal.h"

namespace zodi::swf::avm1 {

using detail::Lower;
using detail::SuperObject;

// A getter nested too deep is passed over and the value the property was
// last given shows; a setter leaves the value it was given in the property
// (the value such a getter shows), called or passed over.
Value Vm::CallGetter(Object* holder, Property* pr, const Value& self) {
  const Value plain = pr->value;
  bool called = false;
  const Value r = CallAccessor(Accessor::Getter, holder, pr->key, pr->getter, self, nullptr, 0, &called);
  return called ? r : plain;
}

void Vm::CallSetter(Object* holder, const std::string& key, Object* setter, const Value& self, const Value& v) {
  CallAccessor(Accessor::Setter, holder, key, setter, self, &v, 1);
  if (Property* pr = holder->FindOwn(key); pr && (pr->getter || pr->setter)) pr->value = v;
}

Value Vm::Get(Object* o, const std::string& name) {
  if (!o) return {};
  if (auto* sup = dynamic_cast<SuperObject*>(o)) {
    // Members of the prototype above; super stands for it, so its
    // __proto__ is the one above that.
    if (Key(name) == "__proto__") return sup->proto && sup->proto->proto ? Value(sup->proto->proto) : Value();
    if (sup->proto && sup->proto->clip) return {};
    for (Object* p = sup->proto; p; p = p->proto)
      if (Property* pr = p->FindOwn(Key(name)))
        return pr->getter ? CallGetter(p, pr, Value(sup->self)) : pr->value;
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
      if (pr->getter) return CallGetter(p, pr, Value(o));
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
      if (static_cast<std::size_t>(i) >= a->items.size()) {
        a->items.resize(static_cast<std::size_t>(i) + 1);
        ChargeItems(a);
      }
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
      bool called = false;
      const Value r = CallAccessor(Accessor::Watch, o, key, it->second.handler, Value(o), args, 4, &called);
      if (called) v = r;
      own = o->FindOwn(key);  // the handler may have added or removed properties
    }
  }
  if (own) {
    if (own->flags & kReadOnly) return;
    if (own->setter) {
      CallSetter(o, key, own->setter, Value(o), v);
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
        CallSetter(p, key, pr->setter, Value(o), v);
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
  Charge(o, kPropertyBytes);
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
  if (p->getter || p->setter) {
    accessorNesting_.erase({o, key, Accessor::Getter});
    accessorNesting_.erase({o, key, Accessor::Setter});
  }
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

void Vm::Hidden(Object* o, const std::string& name, const Value& v, std::uint8_t flags) {
  o->Put(Key(name), name, v, flags).flags = flags;
}

}  // namespace zodi::swf::avm1

// SPDX-License-Identifier: GPL-3.0-or-later
// Properties of objects: Get, Set, Has, HasOwn, Delete (with the clip
// properties, array items and length, __proto__, getters and setters of
// addProperty and watches), members of any value, the names for-in visits
// and instanceof.
#include <cmath>
#include <set>

#include "base/Utf8.h"
#include "swf/avm1/Vm.h"
#include "swf/avm1/VmInternal.h"

namespace zodi::swf::avm1 {

using detail::Lower;
using detail::SuperObject;

namespace {

// A string's length: UTF-16 code units from SWF 6 on (counting them is
// work by the text's size), bytes before.
std::size_t TextLength(Vm& vm, const std::string& text) {
  if (vm.Version() < 6) return text.size();
  vm.SpendOnText(text.size());
  return Utf16Length(text);
}

}  // namespace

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
  o = Live(o);
  if (auto* sup = dynamic_cast<SuperObject*>(o)) {
    // Members of the prototype above; super stands for it, so its
    // __proto__ is the one above that.
    if (Key(name) == "__proto__") return sup->proto && sup->proto->proto ? Value(sup->proto->proto) : Value();
    if (sup->proto && sup->proto->clip) return {};
    int depth = 0;
    for (Object* p = sup->proto; p && depth < kMaxPrototypeDepth; p = p->proto, ++depth)
      if (Property* pr = p->FindOwn(Key(name)))
        return pr->getter ? CallGetter(p, pr, Value(sup->self)) : pr->value;
    return {};
  }
  if (o->clip && !name.empty() && name[0] == '_') {
    const int index = ClipPropertyIndex(name);
    if (index >= 0 && o->clip->OnStage()) return o->clip->GetClipProperty(index);
    const std::string l = Key(name);  // the special names keep their case from SWF 7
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
  if (key == "__proto__") return o->proto ? Value(o->proto) : o->protoPrimitive;
  int depth = 0;
  for (Object* p = o; p && depth < kMaxPrototypeDepth; p = p->proto, ++depth) {
    if (p->kind == ObjectKind::Array) {
      auto* a = static_cast<ArrayObject*>(p);
      if (key == "length") {
        // A length of its own (addProperty) is found below.
        if (!a->OwnCount() || !a->FindOwn(key)) return Value(a->Length());
      } else if (const std::int64_t i = ArrayIndex(key); i >= 0) {
        // A missing element is looked for further up the chain.
        const auto at = static_cast<std::size_t>(i);
        if (!a->sparse) {
          if (at < a->Present()) return a->items[at];
          continue;
        }
        if (Property* pr = a->FindOwn(key)) {
          if (pr->getter) return CallGetter(a, pr, Value(o));
          return at < a->items.size() ? a->items[at] : Value();
        }
        continue;
      }
    }
    if (Property* pr = p->FindOwn(key); pr && !(pr->flags & hiddenFlags_)) {
      if (pr->getter) return CallGetter(p, pr, Value(o));
      return pr->value;
    }
    if (p == o && o->clip && o->clip->OnStage()) {
      if (Object* child = o->clip->ChildObject(name)) return Value(child);
    }
  }
  if (depth >= kMaxPrototypeDepth) {
    // A prototype chain that comes back on itself stops the script.
    ReportOnce("prototype", "Un guion de la película buscó en una cadena de prototipos sin fin y se detuvo.");
    if (running_ > 0) throw ScriptAbort{};
  }
  return {};
}

bool Vm::HasOwn(Object* o, const std::string& name) {
  if (!o) return false;
  o = Live(o);
  const std::string key = Key(name);
  if (o->kind == ObjectKind::Array) {
    const std::int64_t i = ArrayIndex(key);
    if (i >= 0) return ElementExists(static_cast<ArrayObject*>(o), static_cast<std::size_t>(i));
    if (key == "length") return true;
  }
  if (o->FindOwn(key)) return true;
  if (key == "__proto__") return o->proto || !o->protoPrimitive.IsUndefined();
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
    const std::string l = Key(name);
    if (l == "_parent" || l == "_root" || l == "_global") return true;
  }
  return false;
}

void Vm::Set(Object* o, const std::string& name, const Value& value) {
  if (!o || name.empty()) return;  // the empty name holds nothing
  if (auto* sup = dynamic_cast<SuperObject*>(o)) o = sup->self;
  if (!o) return;
  o = Live(o);
  if (o->clip && !name.empty() && name[0] == '_') {
    const int index = ClipPropertyIndex(name);
    if (index >= 0) {
      if (o->clip->OnStage()) o->clip->SetClipProperty(index, value);
      return;
    }
  }
  const std::string key = Key(name);
  if (key == "__proto__") {
    // Any value is kept; only an object is a prototype.
    o->proto = value.AsObject();
    o->protoPrimitive = value.IsObject() ? Value() : value;
    return;
  }
  Value v = value;
  ArrayObject* array = nullptr;
  std::int64_t element = -1;
  if (o->kind == ObjectKind::Array) {
    array = static_cast<ArrayObject*>(o);
    if (key == "length") {
      // A length of its own (addProperty) is set below.
      if (!array->OwnCount() || !array->FindOwn(key)) {
        SetLength(array, ToNumber(v));
        return;
      }
    } else {
      element = ArrayIndex(key);
      if (element >= 0 && !o->Watches()) {
        SetElement(array, static_cast<std::size_t>(element), v);
        return;
      }
    }
  }
  // The value goes in: an element, an own property, a setter up the chain
  // or a new property.
  const auto store = [&](const Value& v) {
    if (element >= 0) {
      SetElement(array, static_cast<std::size_t>(element), v);
      return;
    }
    Property* own = o->FindOwn(key);
    if (own && (own->flags & hiddenFlags_)) {
      // A property this movie cannot see is made anew.
      own->value = v;
      own->getter = own->setter = nullptr;
      own->flags = 0;
      return;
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
      if (Property* pr = p->FindOwn(key); pr && !(pr->flags & hiddenFlags_)) {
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
  };
  if (auto* w = o->Watches()) {
    const auto it = w->find(key);
    if (it != w->end()) {
      // The watcher gets the value the name holds now (the nearest one up
      // the chain, a getter's stored value without calling it) and gives
      // the value to store; a watcher that throws leaves undefined.
      Value old;
      int depth = 0;
      for (Object* p = o; p && depth < 256; p = p->proto, ++depth) {
        if (p->kind == ObjectKind::Array && element >= 0) {
          auto* a = static_cast<ArrayObject*>(p);
          if (ElementExists(a, static_cast<std::size_t>(element))) {
            old = GetElement(a, static_cast<std::size_t>(element));
            break;
          }
          continue;
        }
        if (Property* pr = p->FindOwn(key); pr && !(pr->flags & hiddenFlags_)) {
          old = pr->value;
          break;
        }
      }
      const Value args[4] = {Str(name), old, v, it->second.data};
      try {
        bool called = false;
        const Value r = CallAccessor(Accessor::Watch, o, key, it->second.handler, Value(o), args, 4, &called);
        if (called) v = r;
      } catch (const ScriptThrow&) {
        store(Value());
        throw;
      }
    }
  }
  store(v);
}

bool Vm::Delete(Object* o, const std::string& name) {
  if (!o) return false;
  const std::string key = Key(name);
  if (o->kind == ObjectKind::Array) {
    const std::int64_t i = ArrayIndex(key);
    if (i >= 0) return DeleteElement(static_cast<ArrayObject*>(o), static_cast<std::size_t>(i));
  }
  if (key == "__proto__" && !o->FindOwn(key)) {
    const bool had = o->proto || !o->protoPrimitive.IsUndefined();
    o->proto = nullptr;
    o->protoPrimitive = Value();
    return had;
  }
  Property* p = o->FindOwn(key);
  if (!p || (p->flags & kDontDelete)) return false;
  if (p->getter || p->setter) accessorNesting_.erase({o, key});
  return o->RemoveOwn(key);
}

Value Vm::GetMember(const Value& object, const Value& name) {
  if (object.type == Type::Object) {
    Object* o = object.o;
    if (o->kind == ObjectKind::Array && name.type == Type::Number) {
      auto* a = static_cast<ArrayObject*>(o);
      const double d = name.n;
      if (!a->sparse && d >= 0 && d < static_cast<double>(a->Present()) && d == std::floor(d))
        return a->items[static_cast<std::size_t>(d)];
    }
    const std::string n = ToString(name);
    Value v = Get(o, n);
    if (v.IsUndefined() && !Has(o, n) && !dynamic_cast<SuperObject*>(o)) v = Resolve(o, n);
    return v;
  }
  if (object.type == Type::String) {
    const std::string n = ToString(name);
    if (n == "length") return Value(static_cast<double>(TextLength(*this, object.s->text)));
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
    if (!a->sparse && d >= 0 && d < static_cast<double>(a->Present()) && d == std::floor(d) && !a->Watches()) {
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
    if (p->kind == ObjectKind::Array && !static_cast<ArrayObject*>(p)->sparse) {
      // The elements of a dense array are its oldest properties.
      const std::size_t present = static_cast<ArrayObject*>(p)->Present();
      Spend(static_cast<std::int64_t>(present));
      for (std::size_t i = 0; i < present; ++i) {
        std::string k = std::to_string(i);
        if (seen.insert(k).second) out.push_back(std::move(k));
      }
    }
    p->ForEachOwn([&](Property& pr) {
      if (!seen.insert(pr.key).second) return;
      if (!(pr.flags & kDontEnum)) out.push_back(pr.name);
    });
    // A clip's named children are visited after its own properties (the
    // list is visited from its end), the highest depth first.
    if (p == o && o->clip && o->clip->OnStage()) {
      std::vector<std::string> children;
      for (std::string& name : o->clip->ChildNames())
        if (seen.insert(Key(name)).second) children.push_back(std::move(name));
      out.insert(out.begin(), children.rbegin(), children.rend());
    }
  }
  return out;
}

Value Vm::Resolve(Object* o, const std::string& name) {
  const std::string key = Key("__resolve");
  if (Key(name) == key) return {};
  int depth = 0;
  for (Object* p = o; p && depth < kMaxPrototypeDepth; p = p->proto, ++depth) {
    Property* pr = p->FindOwn(key);
    if (!pr || (pr->flags & hiddenFlags_)) continue;
    if (pr->getter) return {};
    Object* f = pr->value.AsObject();
    // Values that are not objects, and clips, are passed over.
    if (!f || f->clip) continue;
    if (f->kind != ObjectKind::Function) return {};
    const Value arg = Str(name);
    return Call(Value(f), Value(o), &arg, 1);
  }
  return {};
}

bool Vm::ElementExists(ArrayObject* a, std::size_t i) {
  if (!a->sparse) return i < a->Present();
  return a->FindOwn(std::to_string(i)) != nullptr;
}

Value Vm::GetElement(ArrayObject* a, std::size_t i) {
  // The stored value: the array's methods never call an element's getter.
  return i < a->items.size() && ElementExists(a, i) ? a->items[i] : Value();
}

namespace {
[[noreturn]] void ArrayTooLong(Vm& vm) {
  vm.ReportOnce("array", "Un guion de la película creó una lista demasiado larga y se detuvo.");
  throw ScriptAbort{};
}
}  // namespace

void Vm::SetElement(ArrayObject* a, std::size_t i, const Value& v) {
  if (i >= kMaxArrayLength) ArrayTooLong(*this);
  if (!a->sparse) {
    const std::size_t present = a->Present();
    if (i < present) {
      a->items[i] = v;
      return;
    }
    if (i == present && a->OwnCount() == 0) {
      // The next element: the array stays dense.
      a->negativeLength = 0;
      if (i < a->items.size()) {
        a->items[i] = v;
        --a->holes;
      } else {
        a->items.push_back(v);
        ChargeItems(a);
      }
      return;
    }
    MakeSparse(a);
  }
  const std::string key = std::to_string(i);
  if (Property* own = a->FindOwn(key)) {
    if (own->flags & kReadOnly) return;
    if (own->setter) {
      CallSetter(a, key, own->setter, Value(a), v);
      return;
    }
    if (own->getter) return;
  } else {
    if (a->OwnCount() > kMaxArrayLength) ArrayTooLong(*this);
    Charge(a, kPropertyBytes);
    a->Put(key, key, Value());
  }
  a->negativeLength = 0;
  if (i >= a->items.size()) {
    a->items.resize(i + 1);
    ChargeItems(a);
  }
  a->items[i] = v;
}

bool Vm::DeleteElement(ArrayObject* a, std::size_t i) {
  if (!a->sparse) {
    const std::size_t present = a->Present();
    if (i >= present) return false;
    if (i + 1 == present) {
      a->items[i] = Value();
      ++a->holes;
      return true;
    }
    MakeSparse(a);
  }
  const std::string key = std::to_string(i);
  Property* p = a->FindOwn(key);
  if (!p || (p->flags & kDontDelete)) return false;
  a->RemoveOwn(key);
  if (i < a->items.size()) a->items[i] = Value();
  return true;
}

void Vm::SetLength(ArrayObject* a, double length) {
  if (std::isnan(length)) return;
  length = std::trunc(length);
  if (length > static_cast<double>(kMaxArrayLength)) ArrayTooLong(*this);
  const std::size_t n = length < 0 ? 0 : static_cast<std::size_t>(length);
  const std::size_t size = a->items.size();
  if (n < size) {
    // The elements past the new length go.
    Spend(static_cast<std::int64_t>(size - n));
    if (a->sparse) {
      for (std::size_t i = n; i < size; ++i) a->RemoveOwn(std::to_string(i));
    } else {
      const std::size_t present = std::min(a->Present(), n);
      a->holes = n - present;
    }
    a->items.resize(n);
  } else if (n > size) {
    if (!a->sparse) a->holes += n - size;
    a->items.resize(n);
    ChargeItems(a);
  }
  a->negativeLength = length < 0 ? length : 0;
}

void Vm::MakeSparse(ArrayObject* a) {
  if (a->sparse) return;
  const std::size_t present = a->Present();
  Spend(static_cast<std::int64_t>(present));
  Charge(a, present * kPropertyBytes);
  std::vector<Property> marks(present);
  for (std::size_t i = 0; i < present; ++i) {
    marks[i].key = std::to_string(i);
    marks[i].name = marks[i].key;
  }
  a->PutOldest(std::move(marks));
  a->sparse = true;
  a->holes = 0;
}

// A primitive made an object by the class _global names for its type now
// (a script may have replaced String, Number or Boolean).
Object* Vm::BoxThroughGlobal(const Value& v) {
  const char* cls = v.type == Type::String ? "String" : v.type == Type::Number ? "Number"
                    : v.type == Type::Boolean ? "Boolean" : nullptr;
  if (!cls) return v.AsObject();
  const Value ctor = Get(global, cls);
  if (Object* f = ctor.AsObject(); f && f->kind == ObjectKind::Function) return Construct(ctor, &v, 1).AsObject();
  return ToObject(v);
}

// The operands of instanceof and of a cast: a primitive class is boxed, its
// own `prototype` is read as stored (no getter, whatever the version flags),
// a primitive there is boxed too, and a removed clip is of no class and has
// no prototype; a clip is no prototype either.
bool Vm::InstanceOfOperands(Object* o, const Value& ctorValue) {
  Object* ctor = ctorValue.IsObject() ? ctorValue.o : BoxThroughGlobal(ctorValue);
  if (!ctor || (ctor->clip && !ctor->clip->OnStage())) return false;
  Property* p = ctor->FindOwn(Key("prototype"));
  if (!p || p->getter) return false;
  const Value protoValue = p->value;
  if (!protoValue.IsObject()) {
    BoxThroughGlobal(protoValue);
    return false;
  }
  // A clip is no prototype to match.
  if (protoValue.o->clip || !o || (o->clip && !o->clip->OnStage())) return false;
  return InstanceOf(o, ctor);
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

void Vm::Hidden(Object* o, const std::string& name, const Value& v, std::uint16_t flags) {
  o->Put(Key(name), name, v, flags).flags = flags;
}

}  // namespace zodi::swf::avm1

// SPDX-License-Identifier: GPL-3.0-or-later
// The actions on variables and objects: getting, setting, defining and
// deleting variables and members, calls of functions and methods, new
// objects and arrays, for-in, instanceof, classes and interfaces.
#include <algorithm>

#include "swf/avm1/Vm.h"
#include "swf/avm1/VmInternal.h"
#include "swf/file/ActionCodes.h"

namespace zodi::swf::avm1 {

using detail::SuperObject;

void Vm::ObjectAction(Step& step) {
  Activation& a = step.a;
  const std::uint8_t code = step.code;
  auto& st = stack_;
  const std::size_t base = step.base;
  switch (static_cast<Op>(code)) {
    case Op::GetVariable: {
      const std::string name = step.PopString();
      step.Push(GetVariable(a, name));
      break;
    }
    case Op::SetVariable: {
      const Value v = step.Pop();
      const std::string name = step.PopString();
      SetVariable(a, name, v);
      break;
    }
    // --- SWF 5 ---
    case Op::Delete: {
      const std::string name = step.PopString();
      const Value o = step.Pop();
      step.Push(Value(Delete(o.AsObject(), name)));
      break;
    }
    case Op::Delete2: {
      const std::string name = step.PopString();
      Object* owner = nullptr;
      std::string last;
      Value ownerValue;
      if (SplitVariablePath(a, name, owner, last, &ownerValue)) {
        // Flash's debug player warns of a path that ends on a primitive.
        if (ownerValue.type == Type::String || ownerValue.type == Type::Number || ownerValue.type == Type::Boolean)
          host_.Trace("Parameters of primitive types are no longer coerced into the required type - Object.");
        step.Push(Value(owner ? Delete(owner, last) : false));
        break;
      }
      Object* holder = FindVariableHolder(a, name);
      step.Push(Value(holder ? Delete(holder, name) : false));
      break;
    }
    case Op::DefineLocal: {
      const Value v = step.Pop();
      const std::string name = step.PopString();
      Object* to = a.local ? a.local : (a.target ? a.target : global);
      if (a.local)
        a.local->Put(Key(name), name, v);
      else
        Set(to, name, v);
      break;
    }
    case Op::DefineLocal2: {
      const std::string name = step.PopString();
      if (a.local) {
        if (!a.local->FindOwn(Key(name))) a.local->Put(Key(name), name, Value());
      } else if (a.target && !Has(a.target, name)) {  // one the prototype holds stays
        Set(a.target, name, Value());
      }
      break;
    }
    case Op::CallFunction: {
      const std::string name = step.PopString();
      const std::vector<Value> args = step.PopArgs();
      const Value fn = GetVariable(a, name);
      Value self;
      if (fn.IsObject() && dynamic_cast<SuperObject*>(fn.o)) {
        step.Push(Call(fn, Value(), args));
        break;
      }
      if (!fn.IsObject() || fn.o->kind != ObjectKind::Function) {
        step.Push(Value());
        break;
      }
      // A function called by name has no object of its own: `this` is
      // the holder found in the scope when it is a clip or a with object.
      Object* holder = FindVariableHolder(a, name);
      if (holder && holder != a.local && holder != global) self = Value(holder);
      step.Push(Call(fn, self, args));
      break;
    }
    case Op::NewObject: {
      const std::string name = step.PopString();
      const std::vector<Value> args = step.PopArgs();
      step.Push(Construct(GetVariable(a, name), args.data(), static_cast<int>(args.size())));
      break;
    }
    // A count beyond the values on the stack makes undefined and takes
    // nothing off.
    case Op::InitArray: {
      const double count = step.PopNumber();
      if (!(count >= 0 && count <= static_cast<double>(st.size() - base))) {
        step.Push(Value());
        break;
      }
      const auto n = static_cast<std::size_t>(count);
      ArrayObject* arr = NewArray();
      arr->items.resize(n);
      for (std::size_t i = 0; i < n; ++i) arr->items[i] = step.Pop();
      ChargeItems(arr);
      step.Push(Value(static_cast<Object*>(arr)));
      break;
    }
    case Op::InitObject: {
      const double count = step.PopNumber();
      if (!(count >= 0 && count <= static_cast<double>(st.size() - base) / 2)) {
        step.Push(Value());
        break;
      }
      const auto n = static_cast<std::size_t>(count);
      Object* o = NewObject();
      for (std::size_t i = 0; i < n; ++i) {
        const Value v = step.Pop();
        const std::string name = step.PopString();
        Set(o, name, v);
      }
      step.Push(Value(o));
      break;
    }
    case Op::Enumerate:
    case Op::Enumerate2: {
      const Value v = step.Pop();
      Object* o = nullptr;
      if (static_cast<Op>(code) == Op::Enumerate) {
        const std::string name = ToString(v);
        o = GetVariable(a, name).AsObject();
      } else {
        o = v.AsObject();
      }
      // The names end at a null; nothing to enumerate leaves an undefined.
      step.Push(o ? Value::Null() : Value());
      if (o) {
        const auto names = EnumerableNames(o);
        for (const auto& n : names) step.Push(Str(n));
      }
      break;
    }
    case Op::GetMember: {
      const Value name = step.Pop();
      const Value o = step.Pop();
      step.Push(GetMember(o, name));
      break;
    }
    case Op::SetMember: {
      const Value v = step.Pop();
      const Value name = step.Pop();
      const Value o = step.Pop();
      SetMember(o, name, v);
      break;
    }
    case Op::CallMethod:
    case Op::NewMethod: {
      Value nameValue = step.Pop();
      // A removed clip's methods are those of the clip now at its path.
      Value object = step.Pop();
      if (object.IsObject()) object = Value(Live(object.o));
      const std::vector<Value> args = step.PopArgs();
      const int n = static_cast<int>(args.size());
      // A name that is no text is converted first: one that converts to
      // the empty text calls the object itself too.
      if (!nameValue.IsUndefined() && !nameValue.IsString()) nameValue = Str(ToString(nameValue));
      const bool anonymous = nameValue.IsUndefined() || nameValue.s->text.empty();
      if (static_cast<Op>(code) == Op::NewMethod) {
        const Value ctor = anonymous ? object : GetMember(object, nameValue);
        step.Push(Construct(ctor, args.data(), n));
        break;
      }
      if (anonymous) {
        // The object itself is the function (super() among them).
        step.Push(Call(object, Value(), args));
        break;
      }
      const std::string name = ToString(nameValue);
      Object* holder = nullptr;
      Value fn;
      if (auto* sup = object.IsObject() ? dynamic_cast<SuperObject*>(object.o) : nullptr) {
        // A super above a movie clip has no methods.
        int depth = 0;
        for (Object* p = sup->proto && !sup->proto->clip ? sup->proto : nullptr; p && depth < kMaxPrototypeDepth;
             p = p->proto, ++depth)
          if (Property* pr = p->FindOwn(Key(name))) {
            fn = pr->value;
            holder = p;
            break;
          }
        auto* f = dynamic_cast<Function*>(fn.AsObject());
        if (!f) {
          step.Push(Value());
        } else if (f->native) {
          step.Push(f->native(*this, sup->self ? Value(sup->self) : Value(), args.data(), n, f));
        } else {
          step.Push(CallFunction(f, sup->self ? Value(sup->self) : Value(), args.data(), n, holder));
        }
        break;
      }
      fn = GetMember(object, nameValue);
      auto* f = dynamic_cast<Function*>(fn.AsObject());
      if (!f) {
        step.Push(Value());
        break;
      }
      if (f->native) {
        step.Push(f->native(*this, object, args.data(), n, f));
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
        step.Push(CallFunction(f, object, args.data(), n, holder));
      }
      break;
    }
    // --- SWF 6 and 7 ---
    case Op::InstanceOf: {
      const Value ctor = step.Pop();
      const Value o = step.Pop();
      // A primitive is never an instance (and is not boxed to find out).
      step.Push(Value(o.IsObject() && InstanceOfOperands(o.o, ctor)));
      break;
    }
    case Op::Extends: {
      Object* super = step.Pop().AsObject();
      Object* sub = step.Pop().AsObject();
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
      const Value o = step.Pop();
      const Value ctor = step.Pop();
      // A primitive is boxed first, and the box is of no class.
      if (!o.IsObject()) {
        BoxThroughGlobal(o);
        step.Push(Value::Null());
      } else {
        step.Push(InstanceOfOperands(o.o, ctor) ? o : Value::Null());
      }
      break;
    }
    case Op::ImplementsOp: {
      Object* ctor = step.Pop().AsObject();
      const int n = ClampToInt(step.PopNumber(), 0, 65535);
      std::vector<Object*> interfaces;
      for (int i = 0; i < n; ++i)
        if (Object* o = step.Pop().AsObject()) interfaces.push_back(o);
      if (ctor)
        if (Object* proto = Get(ctor, "prototype").AsObject()) proto->interfaces = interfaces;
      break;
    }
    default:
      break;
  }
}

}  // namespace zodi::swf::avm1

// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions of values: the lookup key of a name, ToBoolean, ToNumber,
// ToString, ToPrimitive, ToObject and typeof.
#include <cmath>
#include <limits>

#include "base/AnsiString.h"
#include "swf/avm1/Vm.h"
#include "swf/avm1/VmInternal.h"

namespace zodi::swf::avm1 {

namespace {

double Nan() { return std::numeric_limits<double>::quiet_NaN(); }

}  // namespace

using detail::Lower;

std::string Vm::Key(const std::string& name) const { return CaseSensitive() ? name : Lower(name); }

void Vm::TraceText(std::string text) {
  if (version_ <= 5) text = Cp1252ToUtf8(text);
  for (char& c : text)
    if (c == '\r') c = '\n';
  host_.Trace(text);
}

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

double Vm::ToNumber(const Value& v, int version) {
  switch (v.type) {
    case Type::Undefined: return version >= 7 ? Nan() : 0;
    case Type::Null: return version >= 7 ? Nan() : 0;
    case Type::Boolean: return v.b ? 1 : 0;
    case Type::Number: return v.n;
    case Type::String: return StringToNumber(v.s->text, version);
    case Type::Object: {
      const Value p = ToPrimitive(v);
      if (p.type == Type::Object) return Nan();
      return ToNumber(p, version);
    }
  }
  return Nan();
}

std::string Vm::ToString(const Value& v, int version) {
  switch (v.type) {
    case Type::Undefined: return version >= 7 ? "undefined" : "";
    case Type::Null: return "null";
    case Type::Boolean:
      // Version 4 code prints its truth values as numbers.
      if (version < 5) return v.b ? "1" : "0";
      return v.b ? "true" : "false";
    case Type::Number: return NumberToString(v.n);
    case Type::String: return v.s->text;
    case Type::Object: {
      if (v.o->clip) return v.o->clip->TargetPath(false);
      // Only toString is asked; when it is no function or gives no text
      // the player prints the kind of the object.
      const Value fn = Get(v.o, "toString");
      if (fn.IsObject() && fn.o->kind == ObjectKind::Function) {
        const Value r = Call(fn, v, nullptr, 0);
        if (r.IsString()) return r.s->text;
      }
      return v.o->kind == ObjectKind::Function ? "[type Function]" : "[type Object]";
    }
  }
  return "";
}

Value Vm::ToPrimitive(const Value& v, bool preferString) {
  if (v.type != Type::Object) return v;
  // One method is asked, valueOf (toString for text): an object without
  // it is undefined, one whose method gives an object stays itself.
  const Value fn = Get(v.o, preferString ? "toString" : "valueOf");
  if (!fn.IsObject() || fn.o->kind != ObjectKind::Function) return Value();
  const Value r = Call(fn, v, nullptr, 0);
  return r.IsObject() ? v : r;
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
      MakeStringWrapper(o, v.s);
      return o;
    }
  }
  return nullptr;
}

void Vm::MakeStringWrapper(Object* o, String* text) {
  o->kind = ObjectKind::String;
  o->primitive = Value(text);
  // The wrapper's length is its own value, which scripts may change but
  // not delete.
  std::size_t n = text->text.size();
  if (version_ >= 6) {
    n = 0;
    for (unsigned char c : text->text)
      if ((c & 0xC0) != 0x80) ++n;
  }
  Hidden(o, "length", Value(static_cast<double>(n)), kDontEnum | kDontDelete);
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

}  // namespace zodi::swf::avm1

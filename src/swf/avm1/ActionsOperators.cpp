// SPDX-License-Identifier: GPL-3.0-or-later
// The actions that work on values alone: arithmetic, logic, comparisons
// and equality, strings and characters, conversions, typeof, bit
// operations and random numbers.
#include <algorithm>
#include <cmath>

#include "base/Utf8.h"
#include "swf/avm1/Vm.h"
#include "swf/avm1/VmInternal.h"
#include "swf/file/ActionCodes.h"

namespace zodi::swf::avm1 {

namespace {

// Equal values of one type; NaN equals NaN.
// Two references to clips are the same when they name the same path: a
// reference reaches the first clip of its name there (a removed clip's
// reaches the one made again at its path).
bool SameClip(Object* l, Object* r) {
  if (!l->clip || !r->clip) return false;
  l = Vm::Live(l), r = Vm::Live(r);
  if (l == r) return true;
  return l->clip->OnStage() && r->clip->OnStage() && l->clip->TargetPath(false) == r->clip->TargetPath(false);
}

bool SameValue(const Value& l, const Value& r) {
  switch (l.type) {
    case Type::Undefined:
    case Type::Null: return true;
    case Type::Boolean: return l.b == r.b;
    case Type::Number: return l.n == r.n || (l.n != l.n && r.n != r.n);
    case Type::String: return l.s->text == r.s->text;
    case Type::Object: return l.o == r.o || SameClip(l.o, r.o);
  }
  return false;
}

// String order: by code points (the order of UTF-8 bytes), from SWF 6 on
// also when a movie spells a character past U+FFFF as two encoded
// surrogate halves; by bytes before.
char16_t CodePointOrder(char16_t u) {
  if (u < 0xD800) return u;
  return static_cast<char16_t>(u >= 0xE000 ? u - 0x800 : u + 0x2000);
}
bool TextLess(int version, const std::string& x, const std::string& b) {
  const auto [i, j] = std::mismatch(x.begin(), x.end(), b.begin(), b.end());
  if (j == b.end()) return false;
  if (i == x.end()) return true;
  const auto ci = static_cast<unsigned char>(*i), cj = static_cast<unsigned char>(*j);
  if (version < 6 || (ci < 0x80 && cj < 0x80)) return ci < cj;
  const std::u16string ux = Utf8ToUtf16(x), ub = Utf8ToUtf16(b);
  return std::lexicographical_compare(ux.begin(), ux.end(), ub.begin(), ub.end(), [](char16_t p, char16_t q) {
    return CodePointOrder(p) < CodePointOrder(q);
  });
}

}  // namespace

// The two operands of a bit operation as 32-bit integers, the left one
// converted first.
void Vm::PopInts(Step& step, std::int32_t& x, std::int32_t& b) {
  Value xv, bv;
  step.PopTwo(xv, bv);
  x = ToInt32(ToNumber(xv, step.a.version));
  b = ToInt32(ToNumber(bv, step.a.version));
}

// Equals2: an object met with any other value is first converted by its
// valueOf (the right operand before the left); version 5 compares two
// objects by what they convert to.
bool Vm::LooseEquals(const Value& l, const Value& r, int version) {
  if (l.type == r.type) {
    if (l.type != Type::Object || version > 5) return SameValue(l, r);
    const Value pr = ToPrimitive(r), pl = ToPrimitive(l);
    if (pl.IsObject() && pr.IsObject()) return pl.o == pr.o || SameClip(pl.o, pr.o);
    if (pl.IsObject() || pr.IsObject()) return false;
    return LooseEquals(pl, pr, version);
  }
  if (r.IsObject()) {
    const Value p = ToPrimitive(r);
    return p.IsObject() ? false : LooseEquals(l, p, version);
  }
  if (l.IsObject()) {
    const Value p = ToPrimitive(l);
    return p.IsObject() ? false : LooseEquals(p, r, version);
  }
  if (l.IsNullish() || r.IsNullish()) return l.IsNullish() && r.IsNullish();
  // Text read as a number never equals NaN.
  if (l.IsNumber() && r.IsString()) return l.n == ToNumber(r, version);
  if (l.IsString() && r.IsNumber()) return ToNumber(l, version) == r.n;
  if (l.type == Type::Boolean) return LooseEquals(Value(l.b ? 1.0 : 0.0), r, version);
  if (r.type == Type::Boolean) return LooseEquals(l, Value(r.b ? 1.0 : 0.0), version);
  return false;
}

void Vm::OperatorAction(Step& step) {
  const std::uint8_t code = step.code;
  switch (static_cast<Op>(code)) {
    // --- SWF 4 arithmetic and strings ---
    // Arithmetic and comparisons convert their left operand first.
    case Op::Add:
    case Op::Subtract:
    case Op::Multiply:
    case Op::Divide:
    case Op::Modulo:
    case Op::Less: {
      Value xv, bv;
      step.PopTwo(xv, bv);
      const double x = ToNumber(xv, step.a.version), b = ToNumber(bv, step.a.version);
      switch (static_cast<Op>(code)) {
        case Op::Add: step.Push(Value(x + b)); break;
        case Op::Subtract: step.Push(Value(x - b)); break;
        case Op::Multiply: step.Push(Value(x * b)); break;
        case Op::Divide:
          if (b == 0 && step.a.version < 5)
            step.Push(Str("#ERROR#"));
          else
            step.Push(Value(x / b));
          break;
        case Op::Modulo: step.Push(Value(std::fmod(x, b))); break;
        default: step.Push(Value(x < b)); break;
      }
      break;
    }
    case Op::Equals: {
      // Equals converts its right operand first.
      const double b = step.PopNumber(), x = step.PopNumber();
      step.Push(Value(x == b));
      break;
    }
    case Op::And: {
      const bool b = ToBoolean(step.Pop()), x = ToBoolean(step.Pop());
      step.Push(Value(x && b));
      break;
    }
    case Op::Or: {
      const bool b = ToBoolean(step.Pop()), x = ToBoolean(step.Pop());
      step.Push(Value(x || b));
      break;
    }
    case Op::Not: {
      const bool x = ToBoolean(step.Pop());
      step.Push(Value(!x));
      break;
    }
    case Op::StringEquals: {
      const std::string b = step.PopString(), x = step.PopString();
      step.Push(Value(x == b));
      break;
    }
    case Op::StringLess: {
      const std::string b = step.PopString(), x = step.PopString();
      step.Push(Value(TextLess(version_, x, b)));
      break;
    }
    case Op::StringGreater: {
      const std::string b = step.PopString(), x = step.PopString();
      step.Push(Value(TextLess(version_, b, x)));
      break;
    }
    case Op::StringLength:
    case Op::MBStringLength: {
      const std::string s = step.PopString();
      if (version_ >= 6) {
        SpendOnText(s.size());
        step.Push(Value(static_cast<double>(Utf16Length(s))));  // UTF-16 code units
      } else if (static_cast<Op>(code) == Op::MBStringLength) {
        std::size_t n = 0;
        for (unsigned char c : s)
          if ((c & 0xC0) != 0x80) ++n;
        step.Push(Value(static_cast<double>(n)));
      } else {
        step.Push(Value(static_cast<double>(s.size())));
      }
      break;
    }
    case Op::StringExtract:
    case Op::MBStringExtract: {
      double count = step.PopNumber(), index = step.PopNumber();
      const std::string s = step.PopString();
      // 1-based index; out-of-range parts are cut. From SWF 6 on the index and
      // count wrap as int32 and count UTF-16 code units.
      if (std::isnan(index)) index = 1;
      if (std::isnan(count)) count = 0;
      if (version_ >= 6 && std::isfinite(index)) index = ToInt32(std::floor(index));
      if (version_ >= 6 && std::isfinite(count)) count = ToInt32(std::floor(count));
      const std::u16string units = version_ >= 6 ? Utf8ToUtf16(s) : std::u16string();
      const auto size = static_cast<std::int64_t>(version_ >= 6 ? units.size() : s.size());
      const auto i = static_cast<std::int64_t>(ClampToInt(std::floor(index), 1)) - 1;
      const auto n = count < 0 ? size : static_cast<std::int64_t>(ClampToInt(std::floor(count)));
      if (i >= size || n <= 0)
        step.Push(Str(""));
      else if (version_ >= 6)
        step.Push(Str(Utf16ToUtf8(std::u16string_view(units).substr(static_cast<std::size_t>(i), static_cast<std::size_t>(n)))));
      else
        step.Push(Str(s.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(n))));
      break;
    }
    case Op::StringAdd: {
      const std::string b = step.PopString(), x = step.PopString();
      step.Push(Str(Cap(x + b)));
      break;
    }
    case Op::ToInteger: step.Push(Value(static_cast<double>(ToInt32(step.PopNumber())))); break;
    case Op::RandomNumber: {
      const double max = step.PopNumber();
      const double m = std::isfinite(max) && max > 0 ? std::floor(max) : 0;
      step.Push(Value(m > 0 ? std::floor(NextRandom() * m) : 0.0));
      break;
    }
    case Op::CharToAscii:
    case Op::MBCharToAscii: {
      const std::string s = step.PopString();
      if (s.empty()) {
        step.Push(Value(0));
        break;
      }
      const auto c0 = static_cast<unsigned char>(s[0]);
      std::uint32_t cp = c0;
      if (version_ >= 6) {
        // The first UTF-16 code unit; half of a surrogate pair reads as U+FFFD.
        const char16_t u = Utf8ToUtf16(s.substr(0, 4))[0];
        cp = u >= 0xD800 && u < 0xE000 ? 0xFFFD : u;
      } else if (static_cast<Op>(code) == Op::MBCharToAscii && c0 >= 0xC0) {
        const int n = c0 >= 0xF0 ? 3 : c0 >= 0xE0 ? 2 : 1;
        cp = c0 & (0x3F >> n);
        for (int i = 1; i <= n && i < static_cast<int>(s.size()); ++i) cp = cp << 6 | (s[i] & 0x3F);
      }
      step.Push(Value(static_cast<double>(cp)));
      break;
    }
    case Op::AsciiToChar:
    case Op::MBAsciiToChar: {
      const auto cp = static_cast<std::uint32_t>(ToInt32(step.PopNumber())) & 0x1FFFFF;
      std::string s;
      if (version_ >= 6) {
        // One UTF-16 code unit; code 0 is the empty string.
        const auto u = static_cast<char16_t>(cp & 0xFFFF);
        if (u != 0) s = Utf16ToUtf8(std::u16string_view(&u, 1));
      } else if (static_cast<Op>(code) == Op::MBAsciiToChar && cp >= 0x80) {
        AppendUtf8(s, cp);
      } else {
        s += static_cast<char>(cp & 0xFF);
      }
      step.Push(Str(s));
      break;
    }
    case Op::TypeOf: step.Push(Str(TypeOf(step.Pop()))); break;
    case Op::Add2: {
      // Add2 converts its right operand first; dates join as text.
      const auto prim = [this](const Value& v) { return ToPrimitive(v, v.IsObject() && v.o->kind == ObjectKind::Date); };
      Value xv, bv;
      step.PopTwo(xv, bv);
      const Value b = prim(bv), x = prim(xv);
      if (x.IsString() || b.IsString())
        step.Push(Str(Cap(ToString(x, step.a.version) + ToString(b, step.a.version))));
      else
        step.Push(Value(ToNumber(x, step.a.version) + ToNumber(b, step.a.version)));
      break;
    }
    case Op::Less2:
    case Op::Greater: {
      // The left operand is converted first; an object that stays one
      // (a clip aside, which is no number) makes the comparison false at once.
      Value x, b;
      step.PopTwo(x, b);
      const auto plainObject = [](const Value& v) {
        return v.IsObject() && !v.o->clip && v.o->kind != ObjectKind::Clip;
      };
      x = ToPrimitive(x);
      if (plainObject(x)) {
        step.Push(Value(false));
        break;
      }
      b = ToPrimitive(b);
      if (plainObject(b)) {
        step.Push(Value(false));
        break;
      }
      if (static_cast<Op>(code) == Op::Greater) std::swap(b, x);
      if (x.IsString() && b.IsString()) {
        step.Push(Value(TextLess(version_, x.s->text, b.s->text)));
      } else {
        const double xn = ToNumber(x, step.a.version), bn = ToNumber(b, step.a.version);
        if (std::isnan(xn) || std::isnan(bn))
          step.Push(Value());
        else
          step.Push(Value(xn < bn));
      }
      break;
    }
    case Op::Equals2: {
      Value x, b;
      step.PopTwo(x, b);
      step.Push(Value(LooseEquals(x, b, step.a.version)));
      break;
    }
    case Op::StrictEquals: {
      Value x, b;
      step.PopTwo(x, b);
      step.Push(Value(x.type == b.type && SameValue(x, b)));
      break;
    }
    case Op::ToNumber: step.Push(Value(step.PopNumber())); break;
    case Op::ToString: step.Push(Str(step.PopString())); break;
    case Op::Increment: step.Push(Value(step.PopNumber() + 1)); break;
    case Op::Decrement: step.Push(Value(step.PopNumber() - 1)); break;
    case Op::BitAnd: {
      std::int32_t x, b;
      PopInts(step, x, b);
      step.Push(Value(static_cast<double>(x & b)));
      break;
    }
    case Op::BitOr: {
      std::int32_t x, b;
      PopInts(step, x, b);
      step.Push(Value(static_cast<double>(x | b)));
      break;
    }
    case Op::BitXor: {
      std::int32_t x, b;
      PopInts(step, x, b);
      step.Push(Value(static_cast<double>(x ^ b)));
      break;
    }
    case Op::BitLShift: {
      std::int32_t x, b;
      PopInts(step, x, b);
      step.Push(Value(static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(x) << (b & 31)))));
      break;
    }
    case Op::BitRShift: {
      std::int32_t x, b;
      PopInts(step, x, b);
      step.Push(Value(static_cast<double>(x >> (b & 31))));
      break;
    }
    case Op::BitURShift: {
      std::int32_t x, b;
      PopInts(step, x, b);
      // The result is read back as a signed 32-bit number.
      step.Push(Value(static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(x) >> (b & 31)))));
      break;
    }
    default:
      break;
  }
}

}  // namespace zodi::swf::avm1

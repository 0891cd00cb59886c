// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The values of AVM1: undefined, null, booleans, numbers (doubles),
// strings and objects. Strings and objects live on the interpreter's heap
// (Heap.h); a Value only points at them, so it copies freely.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zodi::swf::avm1 {

class Object;

// A heap cell: strings and objects. The heap frees cells that the last
// collection did not reach.
class Cell {
 public:
  virtual ~Cell() = default;
  Cell* nextCell = nullptr;
  bool marked = false;
  std::size_t charge = 0;  // bytes counted against the movie's memory budget
};

class String final : public Cell {
 public:
  explicit String(std::string t) : text(std::move(t)) {}
  std::string text;  // UTF-8 (version 6 and later) or the bytes as given
};

enum class Type : std::uint8_t { Undefined, Null, Boolean, Number, String, Object };

struct Value {
  Type type = Type::Undefined;
  union {
    bool b;
    double n;
    String* s;
    Object* o;
  };
  Value() : n(0) {}
  static Value Undefined() { return {}; }
  static Value Null() {
    Value v;
    v.type = Type::Null;
    return v;
  }
  Value(bool x) : type(Type::Boolean), b(x) {}
  Value(double x) : type(Type::Number), n(x) {}
  Value(int x) : type(Type::Number), n(x) {}
  Value(String* x) : type(Type::String), s(x) {}
  Value(Object* x) : type(x ? Type::Object : Type::Null), o(x) {}

  bool IsUndefined() const { return type == Type::Undefined; }
  bool IsNull() const { return type == Type::Null; }
  bool IsNullish() const { return type == Type::Undefined || type == Type::Null; }
  bool IsNumber() const { return type == Type::Number; }
  bool IsString() const { return type == Type::String; }
  bool IsObject() const { return type == Type::Object; }
  Object* AsObject() const { return type == Type::Object ? o : nullptr; }
};

// Number to text as the player prints it: integers plainly, other values
// with 15 significant digits, exponent form from 1e15 and below 1e-5,
// "NaN", "Infinity", "-Infinity".
std::string NumberToString(double d);
// Number to text in a radix 2 to 36 (Number.toString(radix)).
std::string NumberToRadix(double d, int radix);
// Text to number: decimal with optional sign, fraction and exponent, or
// hexadecimal "0x..." (version 6 and later, `hex`), surrounding white space
// allowed; the empty text is NaN from version 5 on (0 before).
double StringToNumber(std::string_view text, int version);
// parseInt and parseFloat.
double ParseInt(std::string_view text, int radix);
double ParseFloat(std::string_view text);
// ToInt32 of ECMAScript (bit operations).
std::int32_t ToInt32(double d);
// A number as an int within [lo, hi] (by default ±2^30, so that small sums
// stay in range): NaN is 0, out-of-range values the nearest bound; never an
// undefined conversion.
inline int ClampToInt(double d, int lo = -(1 << 30), int hi = 1 << 30) {
  if (d != d) d = 0;
  if (d < lo) return lo;
  if (d > hi) return hi;
  return static_cast<int>(d);
}

}  // namespace zodi::swf::avm1

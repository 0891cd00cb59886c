// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Objects of AVM1: named properties (with the flags of ASSetPropFlags and
// getter/setter pairs of addProperty), a prototype link (__proto__), and the
// special kinds: functions (native or script), arrays, wrappers of
// primitive values and dates, and movie clips (which reach the display list
// through a DisplayClip).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "swf/avm1/Value.h"
#include "swf/file/SwfActions.h"

namespace zodi::swf::avm1 {

class Vm;
class DisplayClip;

// ASSetPropFlags: the first three, and the bits that keep a property from
// movies older than a version (as if it did not exist for their Get and
// Set; hasOwnProperty and for-in still see it).
enum PropertyFlags : std::uint16_t {
  kDontEnum = 1, kDontDelete = 2, kReadOnly = 4,
  kFromVersion6 = 128, kFromVersion7 = 256, kFromVersion8 = 4096, kFromVersion9 = 8192, kFromVersion10 = 16384
};
constexpr std::uint16_t kPropertyFlagBits =
    kDontEnum | kDontDelete | kReadOnly | kFromVersion6 | kFromVersion7 | kFromVersion8 | kFromVersion9 | kFromVersion10;
// The flags that hide a property from movies of `version`.
constexpr std::uint16_t FlagsHidingFrom(int version) {
  return static_cast<std::uint16_t>((version < 6 ? kFromVersion6 : 0) | (version < 7 ? kFromVersion7 : 0) |
                                    (version < 8 ? kFromVersion8 : 0) | (version < 9 ? kFromVersion9 : 0) |
                                    (version < 10 ? kFromVersion10 : 0));
}

struct Property {
  std::string key;   // the lookup key
  std::string name;  // as first written
  Value value;
  Object* getter = nullptr;  // addProperty
  Object* setter = nullptr;
  std::uint16_t flags = 0;
  bool live = true;  // false once deleted (the slot is reused by the next add)
};

enum class ObjectKind : std::uint8_t {
  Object, Function, Array, String, Number, Boolean, Date, Clip, Button, TextField, Arguments, Error, Sound,
  Color, Xml, Other
};

class Object : public Cell {
 public:
  explicit Object(Object* proto, ObjectKind kind = ObjectKind::Object) : proto(proto), kind(kind) {}

  Object* proto;
  Value protoPrimitive;  // what __proto__ holds when it is not an object (null, a number...)
  ObjectKind kind;
  Value primitive;                  // String/Number/Boolean wrappers; the time of a Date
  DisplayClip* clip = nullptr;      // movie clips, buttons and text fields
  std::vector<Object*> interfaces;  // implementsOp

  // Own properties by lookup key (the name folded to lower case where
  // names ignore case).
  Property* FindOwn(const std::string& key);
  // Adds or replaces an own value (no setter, no watch); flags kept when it exists.
  Property& Put(const std::string& key, const std::string& name, const Value& v, std::uint8_t flags = 0);
  bool RemoveOwn(const std::string& key);
  // Adds properties that are older than every own property (their flags
  // and values as given); keys the object has already are skipped.
  void PutOldest(std::vector<Property> props);
  // Own properties in the order they were made (the oldest first; a
  // for-in visits them the other way round).
  template <class F>
  void ForEachOwn(F&& f) {
    for (std::size_t i = 0; i < props_.size(); ++i)
      if (props_[i].live) f(props_[i]);
  }
  std::size_t OwnCount() const { return live_; }

  // watch(): the handler per key.
  struct Watch {
    Object* handler;
    Value data;
  };
  std::unordered_map<std::string, Watch>* Watches() { return watches_.get(); }
  void SetWatch(const std::string& key, Object* handler, const Value& data);
  bool RemoveWatch(const std::string& key);

  // The cells this object keeps alive.
  virtual void Trace(std::vector<Cell*>& out);

 private:
  std::vector<Property> props_;
  std::unordered_map<std::string, std::uint32_t> index_;
  std::size_t live_ = 0;
  std::unique_ptr<std::unordered_map<std::string, Watch>> watches_;
};



using NativeFn = Value (*)(Vm& vm, const Value& self, const Value* args, int count, Object* callee);

class Function final : public Object {
 public:
  Function(Object* proto) : Object(proto, ObjectKind::Function) {}

  NativeFn native = nullptr;
  int magic = 0;  // a number a native function shares between several names
  void* data = nullptr;  // what a host's native works on (its movie player)

  // Script functions.
  Code code;
  std::string name;
  std::vector<std::string> params;
  std::vector<std::uint8_t> paramRegisters;  // DefineFunction2: 0 keeps the parameter a variable
  bool v2 = false;
  std::uint16_t flags = 0;
  std::uint8_t registers = 0;
  std::vector<Object*> scope;     // the scope chain at definition (innermost last)
  std::vector<String*> pool;      // the constant pool at definition
  Object* timeline = nullptr;     // the clip whose code defined it
  int version = 6;

  void Trace(std::vector<Cell*>& out) override;
};

// An array: its elements are properties named by their indexes, kept
// in two ways. Their values are always in `items` (a missing element reads
// as undefined there), and the array's length is items.size() (or the
// negative length an empty array was given). Which elements exist:
//  - dense (the usual case): the first items.size() - holes elements,
//    made in the order of their indexes before any other own property
//    and without flags;
//  - sparse (once an element is deleted from the middle, made out of
//    order, given flags or a getter): an element exists while the array
//    has an own property named by its index. That property keeps the
//    element's place in the for-in order and its flags; its value stays
//    in `items`.
class ArrayObject final : public Object {
 public:
  explicit ArrayObject(Object* proto) : Object(proto, ObjectKind::Array) {}
  std::vector<Value> items;
  std::size_t holes = 0;         // dense: trailing elements that do not exist
  bool sparse = false;
  double negativeLength = 0;     // the length of an empty array given a negative one
  std::size_t chargedItems = 0;  // bytes of `items` counted against the memory budget

  std::size_t Present() const { return items.size() - (holes < items.size() ? holes : items.size()); }
  double Length() const {
    return items.empty() && negativeLength < 0 ? negativeLength : static_cast<double>(items.size());
  }
  void Trace(std::vector<Cell*>& out) override;
};

// An array index written as a key ("0", "12"), or -1.
std::int64_t ArrayIndex(const std::string& key);

}  // namespace zodi::swf::avm1

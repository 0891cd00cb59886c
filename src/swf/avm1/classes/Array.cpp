// SPDX-License-Identifier: GPL-3.0-or-later
// Array's constructor, its prototype's methods (sort and sortOn among them) and the sort flags.
#include "swf/avm1/classes/Array.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "swf/avm1/classes/ClassSupport.h"

namespace zodi::swf::avm1 {

namespace {

// Implements script arrays as natives over ArrayObject, whose `items` vector holds the elements.
// InstallArray puts them on the prototype; each method casts the script's `this` with ThisArray
// and has its own answer when that is not an array. Methods that change elements work on the
// vector directly where Plain allows it, and otherwise go through the vm one element at a time.
// sort and sortOn prepare flags and a comparison and leave the rest to SortCommon. push, unshift,
// concat and splice throw ScriptAbort when the result would be longer than kMaxArrayLength, and
// longer loops are paid for with Spend.
ArrayObject* ThisArray(const Value& self) { return dynamic_cast<ArrayObject*>(self.AsObject()); }

// Elements are properties: unless the array is dense without holes or
// other properties of its own (where plain vector operations give the same
// result), methods that move elements delete and set them one by one as
// Flash Player does, which decides their for-in order afterwards.
bool Plain(const ArrayObject* arr) { return !arr->sparse && arr->holes == 0 && arr->OwnCount() == 0; }

// `this` is not looked at: a fresh array is built and returned however the constructor is called.
// A single argument is a length only when it is a number, so 3 gives length 3 while "3" gives one
// element.
Value ArrayCtor(Vm& vm, const Value&, Args a, int n, Object*) {
  ArrayObject* arr = vm.NewArray();
  if (n == 1 && a[0].IsNumber()) {
    // new Array(n): n missing elements (a negative length is kept as it is).
    const double len = a[0].n;
    // NaN or a length over the limit fails this comparison and leaves the array empty; nothing is
    // thrown.
    if (len <= Vm::kMaxArrayLength) vm.SetLength(arr, len);
  } else {
    arr->items.assign(a, a + n);
  }
  return Value(static_cast<Object*>(arr));
}
Value ArrayPush(Vm& vm, const Value& self, Args a, int n, Object*) {
  ArrayObject* arr = ThisArray(self);
  if (!arr) return {};
  // Tested before anything is added, so a push that would pass the limit leaves the array as it
  // was.
  if (arr->items.size() + static_cast<std::size_t>(n) > Vm::kMaxArrayLength) {
    vm.ReportOnce("array", "Un guion de la película creó una lista demasiado larga y se detuvo.");
    throw ScriptAbort{};
  }
  if (Plain(arr)) {
    arr->items.insert(arr->items.end(), a, a + n);
    // The direct insert goes round SetElement, so a negative length left by the constructor is
    // cleared by hand.
    arr->negativeLength = 0;
    vm.ChargeItems(arr);
  } else {
    // Taken once, because the array grows during the loop: pushing two values onto three sets
    // indexes 3 and 4.
    const std::size_t size = arr->items.size();
    for (int k = 0; k < n; ++k) vm.SetElement(arr, size + static_cast<std::size_t>(k), a[k]);
  }
  return Value(arr->Length());
}
Value ArrayPop(Vm& vm, const Value& self, Args, int, Object*) {
  ArrayObject* arr = ThisArray(self);
  if (!arr || arr->items.empty()) return {};
  const std::size_t last = arr->items.size() - 1;
  // The value has to be read before SetLength cuts it off.
  Value v = vm.GetElement(arr, last);
  vm.SetLength(arr, static_cast<double>(last));
  return v;
}
Value ArrayShift(Vm& vm, const Value& self, Args, int, Object*) {
  ArrayObject* arr = ThisArray(self);
  if (!arr || arr->items.empty()) return {};
  const std::size_t size = arr->items.size();
  vm.Spend(static_cast<std::int64_t>(size));
  if (Plain(arr)) {
    Value v = arr->items.front();
    arr->items.erase(arr->items.begin());
    return v;
  }
  Value v = vm.GetElement(arr, 0);
  // Each element is read before its lower neighbour's slot is refilled. With [a, b, c], b goes to
  // 0 and c to 1, and the SetLength after the loop drops the old index 2.
  for (std::size_t i = 1; i < size; ++i) {
    const Value x = vm.GetElement(arr, i);
    vm.DeleteElement(arr, i - 1);
    vm.SetElement(arr, i - 1, x);
  }
  vm.SetLength(arr, static_cast<double>(size - 1));
  return v;
}
Value ArrayUnshift(Vm& vm, const Value& self, Args a, int n, Object*) {
  ArrayObject* arr = ThisArray(self);
  if (!arr) return {};
  const std::size_t size = arr->items.size();
  if (size + static_cast<std::size_t>(n) > Vm::kMaxArrayLength) {
    vm.ReportOnce("array", "Un guion de la película creó una lista demasiado larga y se detuvo.");
    throw ScriptAbort{};
  }
  vm.Spend(static_cast<std::int64_t>(size) + n);
  // With nothing to insert, the loop below would delete every element and set it again at the same
  // index, changing the for-in order for no gain.
  if (n == 0) return Value(arr->Length());
  // Each element moves up from the last one down (deleted, then set at its
  // new index), then the new ones are set from the first.
  for (std::size_t i = size; i-- > 0;) {
    // Going down keeps a moved element from landing on one still waiting: with [a, b] and one new
    // value, b goes to 2, then a to 1, which frees index 0.
    const Value x = vm.GetElement(arr, i);
    vm.DeleteElement(arr, i);
    vm.SetElement(arr, i + static_cast<std::size_t>(n), x);
  }
  for (int k = 0; k < n; ++k) vm.SetElement(arr, static_cast<std::size_t>(k), a[k]);
  return Value(arr->Length());
}
// `arr` must not be null; the callers test it first. `depth` counts nested arrays, so an array
// that contains itself stops recursing here at 32 and is then handed to ToString.
std::string JoinArray(Vm& vm, ArrayObject* arr, const std::string& sep, int depth) {
  std::string out;
  if (arr) vm.Spend(static_cast<std::int64_t>(arr->items.size()));
  for (std::size_t i = 0; i < arr->items.size(); ++i) {
    if (i) out += sep;
    const Value& v = arr->items[i];
    if (v.IsUndefined()) {
      // An undefined element shows as text from version 7 on and as nothing before: [1, undefined,
      // 2] joins to "1,undefined,2" or "1,,2".
      out += vm.Version() >= 7 ? "undefined" : "";
    } else if (auto* inner = dynamic_cast<ArrayObject*>(v.AsObject()); inner && depth < 32) {
      // Inner arrays are joined with a comma whatever separator the outer call was given.
      out += JoinArray(vm, inner, ",", depth + 1);
    } else {
      out += vm.ToString(v);
    }
    // Tested after each element, so the text stops growing soon after it passes the limit.
    if (out.size() > Vm::kMaxStringBytes) {
      vm.ReportOnce("string", "Un guion de la película creó un texto demasiado largo y se detuvo.");
      throw ScriptAbort{};
    }
  }
  return out;
}
Value ArrayJoin(Vm& vm, const Value& self, Args a, int n, Object*) {
  ArrayObject* arr = ThisArray(self);
  if (!arr) return {};
  const std::string sep = n > 0 && !a[0].IsUndefined() ? vm.ToString(a[0]) : ",";
  return vm.Str(JoinArray(vm, arr, sep, 0));
}
Value ArrayToString(Vm& vm, const Value& self, Args, int, Object*) {
  ArrayObject* arr = ThisArray(self);
  if (!arr) return vm.Str("[object Object]");
  return vm.Str(JoinArray(vm, arr, ",", 0));
}
Value ArrayReverse(Vm& vm, const Value& self, Args, int, Object*) {
  if (ArrayObject* arr = ThisArray(self)) {
    // Pairs from both ends: both deleted, then set the other way round
    // (missing ones become undefined elements; the middle one stays).
    vm.Spend(static_cast<std::int64_t>(arr->items.size()));
    // `hi` is one past the next upper element, hence the decrement first. Size 5 swaps 0 with 4
    // and 1 with 3, then stops at lo 2, hi 3; sizes 0 and 1 never enter.
    for (std::size_t lo = 0, hi = arr->items.size(); lo + 1 < hi; ++lo) {
      --hi;
      // Both values are read before either is deleted, since each is set in the other's place.
      const Value low = vm.GetElement(arr, lo), high = vm.GetElement(arr, hi);
      vm.DeleteElement(arr, lo);
      vm.DeleteElement(arr, hi);
      vm.SetElement(arr, lo, high);
      vm.SetElement(arr, hi, low);
    }
  }
  return self;
}
Value ArrayConcat(Vm& vm, const Value& self, Args a, int n, Object*) {
  ArrayObject* arr = ThisArray(self);
  ArrayObject* out = vm.NewArray();
  if (arr) out->items = arr->items;
  for (int i = 0; i < n; ++i) {
    // An array argument is opened one level only: concat([1, [2]]) appends 1 and the inner array
    // itself.
    if (auto* other = dynamic_cast<ArrayObject*>(a[i].AsObject()))
      out->items.insert(out->items.end(), other->items.begin(), other->items.end());
    else
      out->items.push_back(a[i]);
    if (out->items.size() > Vm::kMaxArrayLength) throw ScriptAbort{};
  }
  vm.ChargeItems(out);
  return Value(static_cast<Object*>(out));
}
Value ArraySlice(Vm& vm, const Value& self, Args a, int n, Object*) {
  ArrayObject* arr = ThisArray(self);
  ArrayObject* out = vm.NewArray();
  if (!arr) return Value(static_cast<Object*>(out));
  const std::size_t size = arr->items.size();
  const std::size_t from = n > 0 ? RelativeIndex(vm.ToNumber(a[0]), size) : 0;
  // An explicit undefined end means the array's end, as a missing one does. For size 5, slice(-2)
  // gives from 3 and to 5; a start at or after the end gives an empty array.
  const std::size_t to = n > 1 && !a[1].IsUndefined() ? RelativeIndex(vm.ToNumber(a[1]), size) : size;
  if (from < to) out->items.assign(arr->items.begin() + static_cast<std::ptrdiff_t>(from), arr->items.begin() + static_cast<std::ptrdiff_t>(to));
  vm.ChargeItems(out);
  return Value(static_cast<Object*>(out));
}
Value ArraySplice(Vm& vm, const Value& self, Args a, int n, Object*) {
  ArrayObject* arr = ThisArray(self);
  ArrayObject* removed = vm.NewArray();
  if (!arr || n == 0) return Value(static_cast<Object*>(removed));
  const std::size_t size = arr->items.size();
  const std::size_t from = RelativeIndex(vm.ToNumber(a[0]), size);
  // Without a count, everything from the start index on is removed.
  std::size_t count = size - from;
  if (n > 1) {
    const double c = vm.ToNumber(a[1]);
    // A negative or NaN count removes nothing, and a larger one is cut to what is left: with size
    // 5 and start 3, a count of 10 becomes 2.
    count = std::isnan(c) || c < 0 ? 0 : std::min(static_cast<std::size_t>(c), size - from);
  }
  const auto at = arr->items.begin() + static_cast<std::ptrdiff_t>(from);
  // The removed elements are copied out before either path below changes the array.
  removed->items.assign(at, at + static_cast<std::ptrdiff_t>(count));
  vm.ChargeItems(removed);
  const std::size_t added = n > 2 ? static_cast<std::size_t>(n - 2) : 0;
  if (size - count + added > Vm::kMaxArrayLength) throw ScriptAbort{};
  vm.Spend(static_cast<std::int64_t>(size + added));
  if (Plain(arr) && (added == 0 || from + count == size)) {
    // Nothing is moved below a newer element: the array stays dense.
    arr->items.erase(at, at + static_cast<std::ptrdiff_t>(count));
    // The position is worked out again from `from`, since the erase has invalidated `at`.
    if (n > 2) arr->items.insert(arr->items.begin() + static_cast<std::ptrdiff_t>(from), a + 2, a + n);
    vm.ChargeItems(arr);
    return Value(static_cast<Object*>(removed));
  }
  // As unshift does: the elements after the removed ones move (each
  // deleted, then set at its new index; down from the first, up from the
  // last), then the new ones are set.
  const std::size_t rest = from + count;
  const auto move = [&](std::size_t k) {
    const Value x = vm.GetElement(arr, k);
    vm.DeleteElement(arr, k);
    // `k` is at least from + count, so the unsigned subtraction cannot wrap as long as the count
    // is taken off before `added` is put on.
    vm.SetElement(arr, k - count + added, x);
  };
  if (added < count) {
    // With size 5, splice(1, 2, X) moves 3 to 2 and 4 to 3, cuts the length to 4, then sets X at
    // 1. When as many are added as removed, neither branch runs and the new values simply replace
    // the old.
    for (std::size_t k = rest; k < size; ++k) move(k);
    vm.SetLength(arr, static_cast<double>(size - count + added));
  } else if (added > count) {
    for (std::size_t k = size; k-- > rest;) move(k);
  }
  for (std::size_t k = 0; k < added; ++k) vm.SetElement(arr, from + k, a[2 + k]);
  return Value(static_cast<Object*>(removed));
}

// sort flags
constexpr int kCaseInsensitive = 1, kDescending = 2, kUniqueSort = 4, kReturnIndexedArray = 8, kNumeric = 16;

// Gives -1, 0 or 1 in ascending order and ignores kDescending, which SortCommon applies. Without
// kNumeric the texts are compared byte by byte, so "10" comes before "9" and "B" before "a".
int CompareValues(Vm& vm, const Value& x, const Value& y, int flags) {
  if (flags & kNumeric) {
    const double a = vm.ToNumber(x), b = vm.ToNumber(y);
    if (a < b) return -1;
    if (a > b) return 1;
    return 0;
  }
  std::string a = vm.ToString(x), b = vm.ToString(y);
  if (flags & kCaseInsensitive) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 can be as plain char.
    for (auto& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (auto& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return a < b ? -1 : a > b ? 1 : 0;
}

// Sorts indexes and not values: `compare` gets two positions in the array as it was before the
// sort, so callers can look up whatever they compare by.
Value SortCommon(Vm& vm, ArrayObject* arr, const std::vector<Value>& keys, int flags,
                 const std::function<int(std::size_t, std::size_t)>& compare) {
  std::vector<std::size_t> order(arr->items.size());
  // n·log n steps of the sort (a comparing function counts its own work).
  vm.Spend(static_cast<std::int64_t>(order.size() * (std::bit_width(order.size()) + 1)));
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) {
    const int c = compare(i, j);
    // Descending flips the test and does not reverse the result, so equal elements keep their
    // original order both ways. It also brings the undefined values that sort puts last to the
    // front.
    return (flags & kDescending) ? c > 0 : c < 0;
  });
  // Equal elements are neighbours once sorted, so comparing each with the one before finds
  // duplicates. The answer is then the number 0 and the array stays unsorted.
  if (flags & kUniqueSort)
    for (std::size_t i = 1; i < order.size(); ++i)
      if (compare(order[i - 1], order[i]) == 0) return Value(0);
  // The array itself is left alone: [30, 10, 20] sorted by number returns [1, 2, 0].
  if (flags & kReturnIndexedArray) {
    ArrayObject* out = vm.NewArray();
    for (std::size_t i : order) out->items.push_back(Value(static_cast<double>(i)));
    return Value(static_cast<Object*>(out));
  }
  std::vector<Value> sorted;
  sorted.reserve(order.size());
  for (std::size_t i : order) sorted.push_back(arr->items[i]);
  if (arr->sparse) {
    for (std::size_t i = 0; i < sorted.size(); ++i) vm.SetElement(arr, i, sorted[i]);
  } else {
    // Every element is set: the missing ones become undefined elements.
    arr->items = std::move(sorted);
    arr->holes = 0;
  }
  return Value(static_cast<Object*>(arr));
}

Value ArraySort(Vm& vm, const Value& self, Args a, int n, Object*) {
  ArrayObject* arr = ThisArray(self);
  if (!arr) return {};
  Value fn;
  int flags = 0;
  // A first argument that is not a function is taken as the flags. With a function the flags come
  // second, and the case and numeric ones have no effect, as CompareValues is not reached.
  if (n > 0 && a[0].IsObject() && a[0].o->kind == ObjectKind::Function) {
    fn = a[0];
    if (n > 1) flags = ToInt32(vm.ToNumber(a[1]));
  } else if (n > 0) {
    flags = ToInt32(vm.ToNumber(a[0]));
  }
  // The comparison reads this copy, so the values compared stay the same even if a comparing
  // function changes the array.
  const std::vector<Value> items = arr->items;
  return SortCommon(vm, arr, items, flags, [&](std::size_t i, std::size_t j) {
    if (fn.IsObject()) {
      const Value args[2] = {items[i], items[j]};
      const double r = vm.ToNumber(vm.Call(fn, Value(), args, 2));
      // A NaN result, as from a function that returns nothing useful, counts as equal.
      return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    // Undefined values go last.
    if (items[i].IsUndefined() || items[j].IsUndefined())
      return items[i].IsUndefined() == items[j].IsUndefined() ? 0 : items[i].IsUndefined() ? 1 : -1;
    return CompareValues(vm, items[i], items[j], flags);
  });
}

Value ArraySortOn(Vm& vm, const Value& self, Args a, int n, Object*) {
  ArrayObject* arr = ThisArray(self);
  if (!arr || n == 0) return {};
  std::vector<std::string> fields;
  std::vector<int> fieldFlags;
  if (auto* list = dynamic_cast<ArrayObject*>(a[0].AsObject())) {
    for (const auto& v : list->items) fields.push_back(vm.ToString(v));
  } else {
    fields.push_back(vm.ToString(a[0]));
  }
  // Stays 0, the plain ascending text sort, when a list of options is dropped for not matching the
  // fields in number.
  int flags = 0;
  if (n > 1) {
    if (auto* list = dynamic_cast<ArrayObject*>(a[1].AsObject())) {
      for (const auto& v : list->items) fieldFlags.push_back(ToInt32(vm.ToNumber(v)));
    } else {
      flags = ToInt32(vm.ToNumber(a[1]));
    }
  }
  // Options per field only when there is one for each field.
  if (!fieldFlags.empty() && fieldFlags.size() != fields.size()) fieldFlags.clear();
  const std::vector<Value> items = arr->items;
  // Descending and the other whole-sort flags come from the first field's flags
  // when given per field.
  const int sortFlags = fieldFlags.empty() ? flags : fieldFlags[0];
  return SortCommon(vm, arr, items, sortFlags, [&](std::size_t i, std::size_t j) {
    for (std::size_t k = 0; k < fields.size(); ++k) {
      const int f = k < fieldFlags.size() ? fieldFlags[k] : flags;
      const Value x = vm.GetMember(items[i], vm.Str(fields[k]));
      const Value y = vm.GetMember(items[j], vm.Str(fields[k]));
      int c = CompareValues(vm, x, y, f);
      // SortCommon reverses the whole comparison by the first field's direction, so a field that
      // runs the other way is negated to cancel that. With flags [2, 0], values 1 and 2 in the
      // second field give -1, turned into 1, which the descending test reads as 1 first:
      // ascending.
      if (k > 0 && ((f & kDescending) != (sortFlags & kDescending))) c = -c;
      if (c) return c;
    }
    // Elements equal in every field keep their order, and count as duplicates for kUniqueSort.
    return 0;
  });
}

}  // namespace

void InstallArray(Vm& vm) {
  vm.arrayProto = vm.NewObject();
  Object* ap = vm.arrayProto;
  Function* array = vm.DefineClass(vm.global, "Array", ArrayCtor, ap);
  vm.Method(ap, "push", ArrayPush);
  vm.Method(ap, "pop", ArrayPop);
  vm.Method(ap, "shift", ArrayShift);
  vm.Method(ap, "unshift", ArrayUnshift);
  vm.Method(ap, "join", ArrayJoin);
  vm.Method(ap, "toString", ArrayToString);
  vm.Method(ap, "reverse", ArrayReverse);
  vm.Method(ap, "concat", ArrayConcat);
  vm.Method(ap, "slice", ArraySlice);
  vm.Method(ap, "splice", ArraySplice);
  vm.Method(ap, "sort", ArraySort);
  vm.Method(ap, "sortOn", ArraySortOn);
  // These go on the constructor, not the prototype, and must keep the same bits as the k...
  // constants that the sort code tests.
  for (auto [name, v] : std::initializer_list<std::pair<const char*, int>>{
           {"CASEINSENSITIVE", 1}, {"DESCENDING", 2}, {"UNIQUESORT", 4}, {"RETURNINDEXEDARRAY", 8}, {"NUMERIC", 16}})
    vm.Hidden(array, name, Value(v), kDontEnum | kDontDelete | kReadOnly);
}

}  // namespace zodi::swf::avm1

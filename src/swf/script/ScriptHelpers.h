#pragma once
// Small helpers that several files of this folder share, for their native
// methods: arguments, and the text fields' colours, indices and strings as
// scripts hold them. Only the files of this folder include it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/AnsiString.h"
#include "swf/file/SwfListing.h"
#include "swf/script/PlayingMovie.h"
#include "swf/script/MovieClip.h"
#include "swf/avm1/Vm.h"

namespace zodi::swf {

class TextFields;

namespace script_detail {

using avm1::Object;
using avm1::Value;
using avm1::Vm;
using Args = const Value*;

inline Value Arg(Args a, int n, int i) { return i < n ? a[i] : Value(); }

// --- text fields ---

inline constexpr double kGutter = 2 * kTwipsPerPixel;
inline constexpr const char* kDefaultFace = "Times New Roman";

inline Rgba ColorOf(Vm& vm, const Value& v) {
  const auto n = static_cast<std::uint32_t>(avm1::ToInt32(vm.ToNumber(v)));
  return {static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n), 255};
}

inline double ColorNumber(const Rgba& c) { return static_cast<double>((c.r << 16) | (c.g << 8) | c.b); }

inline std::size_t IndexArg(Vm& vm, const Value& v, std::size_t length) {
  const double d = vm.ToNumber(v);
  if (!(d > 0)) return 0;
  return static_cast<std::size_t>(std::min<double>(d, static_cast<double>(length)));
}

// Script strings are UTF-8 from version 6 on, code page 1252 bytes before;
// a field's text is UTF-8.
inline std::string FromScript(Vm& vm, const std::string& s) { return MovieText(s, vm.Version()); }
inline std::string ToScript(Vm& vm, const std::string& utf8) {
  return vm.Version() >= 6 ? utf8 : std::string(Utf8ToCp1252(utf8));
}

inline TextFields* FieldsOf(Vm& vm) {
  auto* root = dynamic_cast<ClipObject*>(vm.GetHost().Level(0));
  return root ? &root->Player()->Fields() : nullptr;
}

}  // namespace script_detail

}  // namespace zodi::swf

// Where names are found: the scope chain of the running block, variables
// (with slash and dot paths), the special names (this, _global, _root,
// _levelN), target paths to clips, and the running target and this.
#include <cctype>
#include <cstdlib>

#include "swf/avm1/Vm.h"
#include "swf/avm1/VmInternal.h"

namespace zodi::swf::avm1 {

using detail::Lower;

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
  // Version 4 code sees no globals (NaN and Infinity among them).
  const bool globals = a.version >= 5;
  for (std::size_t i = a.scope.size(); i-- > 0;) {
    Object* s = a.scope[i];
    if (s == global && !globals) continue;
    if (Has(s, name)) return Get(s, name);
  }
  if (globals && Has(global, name)) return Get(global, name);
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

}  // namespace zodi::swf::avm1

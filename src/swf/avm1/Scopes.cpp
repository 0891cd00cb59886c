// SPDX-License-Identifier: GPL-3.0-or-later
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

namespace {

// "_levelN" and "_flashN" (N may be missing: level 0) at the start of `l`,
// the folded name; -1 when `l` names no level. With `whole` nothing may
// follow the digits.
int LevelNumber(const std::string& l, bool whole) {
  std::size_t at = 0;
  if (l.rfind("_level", 0) == 0)
    at = 6;
  else if (l.rfind("_flash", 0) == 0)
    at = 6;
  else
    return -1;
  int n = 0;
  std::size_t i = at;
  for (; i < l.size() && std::isdigit(static_cast<unsigned char>(l[i])) && i < at + 9; ++i) n = n * 10 + (l[i] - '0');
  if (whole && i != l.size()) return -1;
  return n;
}

// A level by name from SWF 5 on: "_level" alone, or with a number, after
// which any name may follow ("_level0undefined" is level 0; "_level0." is
// a path, and leads nowhere).
int NamedLevel(const std::string& l) {
  const int whole = LevelNumber(l, true);
  if (whole >= 0 || l.size() <= 6 || !std::isdigit(static_cast<unsigned char>(l[6])) ||
      l.find_first_of("./:") != std::string::npos)
    return whole;
  return LevelNumber(l, false);
}

}  // namespace

// A target path: "/" starts at the root, "/" separates clips (an empty
// part is only allowed at the end), ".." is the parent. From SWF 5 on
// ":" and "." separate clips too (empty parts between them are skipped,
// but "/." is no path), and _root, _parent and _levelN may stand anywhere;
// SWF 4 knows only child names and a leading _levelN (whatever follows
// its number in that part is ignored). A removed clip reaches nothing.
Object* Vm::ResolvePath(Object* from, const std::string& path) {
  if (path.empty()) return from;
  from = Live(from);
  if (from && from->clip && !from->clip->OnStage()) return nullptr;
  const bool v4 = version_ < 5;
  const std::size_t n = path.size();
  // After a slash a dot belongs to the name.
  bool slashes = false;
  auto isSep = [&](char c) { return c == '/' || (!v4 && (c == ':' || (c == '.' && !slashes))); };
  auto parentOf = [](Object* o) -> Object* {
    return o && o->clip && o->clip->OnStage() ? o->clip->ParentObject() : nullptr;
  };
  Object* at = from;
  std::size_t i = 0;
  bool afterSlash = false;
  if (path[0] == '/') {
    at = host_.Level(0);
    i = 1;
    afterSlash = slashes = true;
  }
  bool first = i == 0;
  int guard = 0;
  while (i < n) {
    if (!at || ++guard > 4096) return nullptr;
    // ".." at the start or after a slash (or a colon) is the parent.
    if ((first || afterSlash || (!v4 && path[i - 1] == ':')) && path.compare(i, 2, "..") == 0 &&
        (i + 2 == n || path[i + 2] == '/' || (!v4 && path[i + 2] == ':'))) {
      at = parentOf(at);
      i += 2;
      afterSlash = i < n && path[i] == '/';
      slashes = slashes || afterSlash;
      if (i < n) ++i;
      first = false;
      continue;
    }
    std::size_t j = i;
    while (j < n && !isSep(path[j])) ++j;
    const std::string part = path.substr(i, j - i);
    const char sep = j < n ? path[j] : '\0';
    if (part.empty()) {
      // "//", "/." and "/" followed by a dot are no paths.
      if (afterSlash && (sep == '/' || sep == '.')) return nullptr;
      if (!afterSlash && sep == '/' && !first) return nullptr;
    } else {
      const std::string l = Key(part);
      const int level = v4 ? (first ? LevelNumber(Lower(part), false) : -1) : NamedLevel(l);
      if (level >= 0) {
        at = host_.Level(level);
      } else if (v4) {
        at = at->clip && at->clip->OnStage() ? at->clip->ChildObject(part) : nullptr;
      } else if (l == "_root") {
        at = host_.Level(0);
      } else if (l == "_parent") {
        at = parentOf(at);
      } else if (l == "_global") {
        at = global;
      } else {
        at = Get(at, part).AsObject();
      }
    }
    first = false;
    afterSlash = sep == '/';
    slashes = slashes || afterSlash;
    i = j < n ? j + 1 : n;
  }
  return at;
}

// The clip a function runs on: the one it was defined on while that is on
// the stage; once it is removed, `this` when that is a clip, else the root
// (the handlers a removed clip runs on itself, onUnload, keep it).
Object* Vm::FunctionBase(Object* timeline, Object* self) {
  timeline = Live(timeline);
  if (!timeline || !timeline->clip || timeline->clip->OnStage() || self == timeline) return timeline;
  if (self && self->clip && self->clip->OnStage()) return self;
  Object* root = host_.Level(0);
  return root ? root : timeline;
}

// --- variables ---------------------------------------------------------------------

Value Vm::GetSpecial(Activation& a, const std::string& name, bool& found) {
  found = true;
  // The special names ignore case only where all names do.
  const std::string l = Key(name);
  if (l == "this") {
    if (a.local) {
      if (Property* p = a.local->FindOwn(Key("this"))) return p->value;
      // A function that keeps `this` in a register (or has none) sees its
      // timeline under the name.
      return a.original ? Value(a.original) : Value();
    }
    // A timeline's own variable named `this` (SetVariable) shadows it.
    if (a.target)
      if (Property* p = a.target->FindOwn(Key("this"))) return p->value;
    return a.self ? Value(a.self) : Value();
  }
  if (l == "_global" && version_ >= 6) return Value(global);
  if (l == "_root") {
    Object* r = host_.Level(0);
    return r ? Value(r) : Value();
  }
  if (const int level = NamedLevel(l); level >= 0) {
    Object* r = host_.Level(level);
    return r ? Value(r) : Value();
  }
  found = false;
  return {};
}

bool Vm::SplitVariablePath(Activation& a, const std::string& name, Object*& holder, std::string& last,
                           Value* holderValue) {
  // "o.a", "o:a", "/clip:a": the object is what the part before the last
  // colon or dot names.
  const std::size_t at = name.find_last_of(version_ >= 5 ? ":." : ":");
  if (at == std::string::npos || at == 0 || at + 1 >= name.size()) return false;
  const std::string path = name.substr(0, at);
  last = name.substr(at + 1);
  if (path.find_first_of("/:") == std::string::npos && version_ >= 5) {
    const Value v = GetVariable(a, path);
    holder = v.AsObject();
    if (holderValue) *holderValue = v;
  } else
    holder = ResolvePath(a.target, path);
  return true;
}

Object* Vm::FindVariableHolder(Activation& a, const std::string& name) {
  // A name with a path is held by the object the path names.
  Object* owner = nullptr;
  std::string last;
  if (SplitVariablePath(a, name, owner, last)) return owner;
  for (std::size_t i = a.scope.size(); i-- > 0;) {
    Object* s = a.scope[i];
    if (Has(s, name)) return s;
  }
  return nullptr;
}

Value Vm::GetVariable(Activation& a, const std::string& name) {
  // SWF 4 has no clip values: a name of a clip is undefined there.
  if (version_ < 5) {
    const Value v = FindVariable(a, name);
    return v.IsObject() && v.o->clip ? Value() : v;
  }
  return FindVariable(a, name);
}

Value Vm::FindVariable(Activation& a, const std::string& name) {
  // Slash paths: "/a/b:var", "a/b" (a clip), dot paths "a.b.c". With a
  // slash or a colon the last colon or dot (SWF 5 on) ends the clip's
  // path: "a/b.c" is c of a/b.
  const bool slashed = name.find_first_of("/:") != std::string::npos;
  const std::size_t colon = !slashed ? std::string::npos : name.find_last_of(version_ >= 5 ? ":." : ":");
  if (colon != std::string::npos) {
    // ":var" names no clip.
    Object* clip = colon ? ResolvePath(a.target, name.substr(0, colon)) : nullptr;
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
    // The code of a removed clip finds on the root what its clip lacks.
    if (s == a.original && s && s->clip && !s->clip->OnStage())
      if (Object* root = host_.Level(0); root && root != s && Has(root, name)) return Get(root, name);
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

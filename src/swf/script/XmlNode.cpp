// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/script/XmlNode.h"

#include <algorithm>
#include <string>
#include <utility>

#include "swf/script/ScriptHelpers.h"
#include "swf/script/XmlParser.h"

namespace zodi::swf {

using namespace script_detail;
using avm1::ArrayObject;
using avm1::ObjectKind;

void XmlNodeData::Trace(std::vector<avm1::Cell*>& out) {
  Object::Trace(out);
  for (const Value* v : {&name, &value}) {
    if (v->IsString()) out.push_back(v->s);
  }
  if (attributes) out.push_back(attributes);
  if (childArray) out.push_back(childArray);
  for (Object* c : children) out.push_back(c);
  if (parent) out.push_back(parent);
}

XmlNodeData* NodeOf(const Value& v) {
  Object* o = v.AsObject();
  if (!o || o->kind != ObjectKind::Xml || !o->primitive.IsObject()) return nullptr;
  return static_cast<XmlNodeData*>(o->primitive.o);
}

XmlNodeData* MakeXmlNode(Vm& vm, Object* o, int type, const Value& nameOrText) {
  auto* d = vm.Adopt(new XmlNodeData());
  d->type = type == 3 ? 3 : 1;
  d->name = d->value = Value::Null();
  if (!nameOrText.IsNullish()) (d->type == 1 ? d->name : d->value) = vm.Str(vm.ToString(nameOrText));
  o->kind = ObjectKind::Xml;
  o->primitive = Value(static_cast<Object*>(d));
  return d;
}

Object* XmlAttributes(Vm& vm, XmlNodeData* d) {
  if (!d->attributes) d->attributes = vm.NewObject();
  return d->attributes;
}

Object* NewXmlNode(Vm& vm, int type, const Value& nameOrText) {
  const Value ctor = vm.Get(vm.global, "XMLNode");
  Object* proto = ctor.IsObject() ? vm.Get(ctor.o, "prototype").AsObject() : nullptr;
  Object* o = vm.NewObject(proto ? proto : vm.objectProto);
  MakeXmlNode(vm, o, type, nameOrText);
  return o;
}

namespace {

// childNodes follows the children from index `from` on (what a script put
// into the array there is overwritten).
void SyncChildren(Vm& vm, XmlNodeData* d, std::size_t from) {
  if (!d->childArray) return;
  vm.Spend(static_cast<std::int64_t>(d->children.size() - std::min(from, d->children.size())));
  for (std::size_t i = from; i < d->children.size(); ++i)
    vm.Set(d->childArray, std::to_string(i), Value(d->children[i]));
  vm.Set(d->childArray, "length", Value(static_cast<double>(d->children.size())));
}

std::ptrdiff_t IndexIn(XmlNodeData* parent, Object* child) {
  auto it = std::find(parent->children.begin(), parent->children.end(), child);
  return it == parent->children.end() ? -1 : it - parent->children.begin();
}

// The own properties of `o` in the order they were made.
std::vector<std::pair<std::string, Value>> OwnInOrder(Object* o) {
  std::vector<std::pair<std::string, Value>> out;
  if (!o) return out;
  o->ForEachOwn([&](avm1::Property& p) {
    if (!(p.flags & avm1::kDontEnum)) out.emplace_back(p.name, p.value);
  });
  return out;
}

// The prefix an xmlns attribute declares ("xmlns" and "xmlns:" the default
// one), or false when `name` declares none.
bool DeclaredPrefix(const std::string& name, std::string& prefix) {
  if (name.compare(0, 5, "xmlns") != 0) return false;
  prefix = name.size() > 5 && name[5] == ':' ? name.substr(6) : std::string();
  return true;
}

Value NamespaceForPrefix(Vm& vm, Object* node, const std::string& prefix) {
  for (XmlNodeData* d = NodeOf(Value(node)); d; d = NodeOf(Value(d->parent))) {
    for (auto& [name, v] : OwnInOrder(d->attributes)) {
      std::string p;
      if (DeclaredPrefix(name, p) && p == prefix) return vm.Str(vm.ToString(v));
    }
  }
  return Value::Null();
}

Value PrefixForNamespace(Vm& vm, Object* node, const std::string& uri) {
  for (XmlNodeData* d = NodeOf(Value(node)); d; d = NodeOf(Value(d->parent))) {
    for (auto& [name, v] : OwnInOrder(d->attributes)) {
      std::string p;
      if (DeclaredPrefix(name, p) && vm.ToString(v) == uri) return vm.Str(p);
    }
  }
  return Value::Null();
}

// The element's name split at its first colon: the prefix and the local name.
std::pair<std::string, std::string> SplitName(const std::string& name) {
  const std::size_t colon = name.find(':');
  if (colon == std::string::npos) return {std::string(), name};
  return {name.substr(0, colon), name.substr(colon + 1)};
}

enum Accessor {
  kAttributes, kChildNodes, kFirstChild, kLastChild, kNextSibling, kNodeName, kNodeType, kNodeValue,
  kParentNode, kPreviousSibling, kPrefix, kLocalName, kNamespaceUri
};

Value Sibling(XmlNodeData* d, Object* self, int step) {
  XmlNodeData* p = NodeOf(Value(d->parent));
  if (!p) return Value::Null();
  const std::ptrdiff_t i = IndexIn(p, self) + step;
  if (i < 0 || i >= static_cast<std::ptrdiff_t>(p->children.size())) return Value::Null();
  return Value(p->children[static_cast<std::size_t>(i)]);
}

Value NodeGet(Vm& vm, const Value& self, Args, int, Object* callee) {
  XmlNodeData* d = NodeOf(self);
  if (!d) return {};
  const bool element = d->type == 1 && d->name.IsString();
  switch (Magic(callee)) {
    case kAttributes: return Value(XmlAttributes(vm, d));
    case kChildNodes:
      if (!d->childArray) {
        d->childArray = vm.NewArray();
        SyncChildren(vm, d, 0);
      }
      return Value(static_cast<Object*>(d->childArray));
    case kFirstChild: return d->children.empty() ? Value::Null() : Value(d->children.front());
    case kLastChild: return d->children.empty() ? Value::Null() : Value(d->children.back());
    case kNextSibling: return Sibling(d, self.o, 1);
    case kPreviousSibling: return Sibling(d, self.o, -1);
    case kNodeName: return d->name;
    case kNodeType: return Value(d->type);
    case kNodeValue: return d->value;
    case kParentNode: return d->parent ? Value(d->parent) : Value::Null();
    case kPrefix: return element ? vm.Str(SplitName(d->name.s->text).first) : Value::Null();
    case kLocalName: return element ? vm.Str(SplitName(d->name.s->text).second) : Value::Null();
    case kNamespaceUri:
      return element ? NamespaceForPrefix(vm, self.o, SplitName(d->name.s->text).first) : Value::Null();
  }
  return {};
}

Value NodeSet(Vm& vm, const Value& self, Args a, int n, Object* callee) {
  XmlNodeData* d = NodeOf(self);
  if (!d || n < 1) return {};
  const Value v = a[0];
  if (Magic(callee) == kNodeName && d->type == 1) d->name = v.IsNullish() ? Value::Null() : vm.Str(vm.ToString(v));
  if (Magic(callee) == kNodeValue && d->type == 3) d->value = v.IsNullish() ? Value::Null() : vm.Str(vm.ToString(v));
  return {};
}

Value XmlNodeCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  // Without both a type and a value the object stays a plain one.
  if (!o || n < 2) return {};
  MakeXmlNode(vm, o, vm.ToNumber(a[0]) == 3 ? 3 : 1, a[1]);
  return {};
}

Object* CloneNode(Vm& vm, Object* node, bool deep) {
  struct Pending {
    Object* from;
    Object* into;
  };
  auto copy = [&vm](Object* from) {
    XmlNodeData* d = NodeOf(Value(from));
    Object* o = vm.NewObject(from->proto);
    XmlNodeData* c = MakeXmlNode(vm, o, d->type, Value());
    c->name = d->name;
    c->value = d->value;
    for (auto& [name, v] : OwnInOrder(d->attributes)) vm.Set(XmlAttributes(vm, c), name, v);
    return o;
  };
  Object* top = copy(node);
  if (!deep) return top;
  std::vector<Pending> work{{node, top}};
  while (!work.empty()) {
    const Pending p = work.back();
    work.pop_back();
    XmlNodeData* from = NodeOf(Value(p.from));
    XmlNodeData* into = NodeOf(Value(p.into));
    for (Object* child : from->children) {
      vm.Spend(1);
      Object* c = copy(child);
      NodeOf(Value(c))->parent = p.into;
      into->children.push_back(c);
      work.push_back({child, c});
    }
    SyncChildren(vm, into, 0);
  }
  return top;
}

Value NodeMethod(Vm& vm, const Value& self, Args a, int n, Object* callee) {
  XmlNodeData* d = NodeOf(self);
  if (!d) return {};
  Object* o = self.o;
  switch (Magic(callee)) {
    case 0:  // appendChild
      if (n >= 1) InsertXmlChild(vm, o, a[0].AsObject(), nullptr);
      return {};
    case 1:  // insertBefore
      if (n >= 2 && NodeOf(a[1]) && NodeOf(a[1])->parent == o) InsertXmlChild(vm, o, a[0].AsObject(), a[1].o);
      return {};
    case 2:  // removeNode
      RemoveXmlNode(vm, o);
      return {};
    case 3:  // cloneNode
      return Value(CloneNode(vm, o, n >= 1 && vm.ToBoolean(a[0])));
    case 4:  // hasChildNodes
      return Value(!d->children.empty());
    case 5:  // toString
      return vm.Str(XmlNodeText(vm, o));
    case 6:  // getNamespaceForPrefix
      return n >= 1 ? NamespaceForPrefix(vm, o, vm.ToString(a[0])) : Value::Null();
    case 7:  // getPrefixForNamespace
      return n >= 1 ? PrefixForNamespace(vm, o, vm.ToString(a[0])) : Value::Null();
  }
  return {};
}

}  // namespace

bool InsertXmlChild(Vm& vm, Object* parent, Object* child, Object* before) {
  XmlNodeData* p = NodeOf(Value(parent));
  XmlNodeData* c = NodeOf(Value(child));
  if (!p || !c || child == before || child == parent) return false;
  // Only a node with children can hold the new parent.
  if (!c->children.empty()) {
    for (Object* up = parent; up; up = NodeOf(Value(up))->parent) {
      vm.Spend(1);
      if (up == child) return false;
    }
  }
  RemoveXmlNode(vm, child);
  std::ptrdiff_t at = before ? IndexIn(p, before) : -1;
  if (at < 0) at = static_cast<std::ptrdiff_t>(p->children.size());
  p->children.insert(p->children.begin() + at, child);
  NodeOf(Value(child))->parent = parent;
  SyncChildren(vm, p, static_cast<std::size_t>(at));
  return true;
}

void RemoveXmlNode(Vm& vm, Object* node) {
  XmlNodeData* d = NodeOf(Value(node));
  XmlNodeData* p = d ? NodeOf(Value(d->parent)) : nullptr;
  if (!p) return;
  const std::ptrdiff_t at = IndexIn(p, node);
  if (at >= 0) {
    p->children.erase(p->children.begin() + at);
    SyncChildren(vm, p, static_cast<std::size_t>(at));
  }
  d->parent = nullptr;
}

std::string XmlNodeText(Vm& vm, Object* node) {
  std::string out;
  XmlNodeData* top = NodeOf(Value(node));
  if (!top) return out;
  if (top->type == 1 && top->name.IsNull()) {
    // A document starts with its declaration and doctype.
    for (const char* name : {"xmlDecl", "docTypeDecl"}) {
      const Value v = vm.Get(node, name);
      if (!v.IsUndefined()) out += vm.ToString(v);
    }
  }
  // Each step either opens a node or closes an element.
  struct Step {
    Object* node;
    bool close;
  };
  std::vector<Step> work{{node, false}};
  while (!work.empty()) {
    const Step s = work.back();
    work.pop_back();
    XmlNodeData* d = NodeOf(Value(s.node));
    const bool named = d->type == 1 && d->name.IsString();
    if (s.close) {
      out += "</" + d->name.s->text + ">";
      continue;
    }
    vm.Spend(1);
    if (d->type == 3) {
      if (d->value.IsString()) out += EscapeXml(d->value.s->text);
    } else {
      if (named) {
        out += "<" + d->name.s->text;
        if (d->attributes)
          for (const std::string& name : vm.EnumerableNames(d->attributes))
            out += " " + name + "=\"" + EscapeXml(vm.ToString(vm.Get(d->attributes, name))) + "\"";
        if (d->children.empty()) {
          out += " />";
          continue;
        }
        out += ">";
        work.push_back({s.node, true});
      }
      for (auto it = d->children.rbegin(); it != d->children.rend(); ++it) work.push_back({*it, false});
    }
    if (out.size() > Vm::kMaxStringBytes) break;
  }
  vm.SpendOnText(out.size());
  return out;
}

Object* InstallXmlNode(Vm& vm) {
  Object* proto = vm.NewObject();
  vm.DefineClass(vm.global, "XMLNode", XmlNodeCtor, proto);
  static const char* const kMethods[] = {"appendChild", "insertBefore", "removeNode", "cloneNode",
                                         "hasChildNodes", "toString", "getNamespaceForPrefix",
                                         "getPrefixForNamespace"};
  for (int i = 0; i < 8; ++i) vm.Method(proto, kMethods[i], NodeMethod, i);
  static const char* const kAccessors[] = {"attributes", "childNodes", "firstChild", "lastChild",
                                           "nextSibling", "nodeName", "nodeType", "nodeValue",
                                           "parentNode", "previousSibling", "prefix", "localName",
                                           "namespaceURI"};
  for (int i = 0; i <= kNamespaceUri; ++i)
    Getter(vm, proto, kAccessors[i], NodeGet, i == kNodeName || i == kNodeValue ? NodeSet : nullptr, i);
  return proto;
}

}  // namespace zodi::swf

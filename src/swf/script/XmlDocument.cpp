// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/script/XmlDocument.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "swf/script/ScriptHelpers.h"
#include "swf/script/XmlNode.h"
#include "swf/script/XmlParser.h"

namespace zodi::swf {

using namespace script_detail;

namespace {

// Builds the nodes the reader finds under the document.
class NodeBuilder final : public XmlSink {
 public:
  NodeBuilder(Vm& vm, Object* document, Object* idMap) : vm_(vm), idMap_(idMap) { open_.push_back(document); }

  void Element(std::string name, std::vector<std::pair<std::string, std::string>> attributes) override {
    Object* node = NewXmlNode(vm_, 1, Name(std::move(name)));
    XmlNodeData* d = NodeOf(Value(node));
    for (auto& [k, v] : attributes) {
      const Value text = vm_.Str(std::move(v));
      vm_.Set(XmlAttributes(vm_, d), k, text);
      if (k == "id" && idMap_) vm_.Set(idMap_, vm_.ToString(text), Value(node));
    }
    Add(node);
    open_.push_back(node);
  }
  void EndElement() override {
    if (open_.size() > 1) open_.pop_back();
  }
  void Text(std::string text) override { Add(NewXmlNode(vm_, 3, vm_.Str(std::move(text)))); }

 private:
  void Add(Object* node) {
    vm_.Spend(1);
    InsertXmlChild(vm_, open_.back(), node, nullptr);
  }
  // Element names repeat: one string each.
  Value Name(std::string name) {
    auto [it, added] = names_.try_emplace(name);
    if (added) it->second = vm_.Str(std::move(name));
    return it->second;
  }
  Vm& vm_;
  Object* idMap_;
  std::unordered_map<std::string, Value> names_;
  std::vector<Object*> open_;
};

void ParseInto(Vm& vm, Object* document, const std::string& text) {
  XmlNodeData* d = NodeOf(Value(document));
  if (!d) return;
  while (!d->children.empty()) RemoveXmlNode(vm, d->children.back());
  vm.SpendOnText(text.size());
  Object* idMap = vm.Get(document, "idMap").AsObject();
  if (!idMap) {
    idMap = vm.NewObject();
    vm.Hidden(document, "idMap", Value(idMap));
  }
  NodeBuilder builder(vm, document, idMap);
  const XmlParsed parsed = ParseXml(text, vm.ToBoolean(vm.Get(document, "ignoreWhite")), builder);
  vm.Hidden(document, "xmlDecl", parsed.hasDeclaration ? vm.Str(parsed.declaration) : Value());
  vm.Hidden(document, "docTypeDecl", parsed.hasDoctype ? vm.Str(parsed.doctype) : Value());
  vm.Hidden(document, "status", Value(parsed.status));
}

Value XmlCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  if (!o) return {};
  MakeXmlNode(vm, o, 1, Value::Null());
  if (n >= 1 && !a[0].IsNullish()) ParseInto(vm, o, vm.ToString(a[0]));
  return {};
}

Value XmlMethod(Vm& vm, const Value& self, Args a, int n, Object* callee) {
  switch (Magic(callee)) {
    case 0:  // parseXML
      if (NodeOf(self) && n >= 1) ParseInto(vm, self.o, vm.ToString(a[0]));
      return {};
    case 1:  // createElement
      return Value(NewXmlNode(vm, 1, n >= 1 ? a[0] : Value()));
    case 2:  // createTextNode
      return Value(NewXmlNode(vm, 3, n >= 1 ? a[0] : Value()));
    case 3: {  // onData: what a load brought, read as the document
      Object* o = self.AsObject();
      if (!o) return {};
      const bool got = n >= 1 && !a[0].IsUndefined();
      if (got) ParseInto(vm, o, vm.ToString(a[0]));
      vm.Hidden(o, "loaded", Value(got));
      vm.CallHandler(o, "onLoad", {Value(got)});
      return {};
    }
    default:  // onLoad, addRequestHeader, getBytesLoaded, getBytesTotal
      return {};
  }
}

}  // namespace

Object* InstallXmlDocument(Vm& vm) {
  const Value node = vm.Get(vm.global, "XMLNode");
  Object* nodeProto = node.IsObject() ? vm.Get(node.o, "prototype").AsObject() : nullptr;
  Object* proto = vm.NewObject(nodeProto ? nodeProto : vm.objectProto);
  vm.DefineClass(vm.global, "XML", XmlCtor, proto);
  vm.Method(proto, "createElement", XmlMethod, 1);
  vm.Method(proto, "createTextNode", XmlMethod, 2);
  vm.Method(proto, "parseXML", XmlMethod, 0);
  vm.Method(proto, "onLoad", XmlMethod, 4);
  vm.Method(proto, "onData", XmlMethod, 3);
  vm.Method(proto, "getBytesLoaded", XmlMethod, 5);
  vm.Method(proto, "getBytesTotal", XmlMethod, 6);
  vm.Method(proto, "addRequestHeader", XmlMethod, 7);
  vm.Hidden(proto, "contentType", vm.Str("application/x-www-form-urlencoded"));
  vm.Hidden(proto, "docTypeDecl", Value());
  vm.Hidden(proto, "ignoreWhite", Value(false));
  vm.Hidden(proto, "loaded", Value());
  vm.Hidden(proto, "status", Value(0));
  vm.Hidden(proto, "xmlDecl", Value());
  return proto;
}

}  // namespace zodi::swf

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// XMLNode: the nodes of a movie's XML documents. Any script object can be
// made a node (the constructor of a subclass runs on a plain object): it is
// marked as one and keeps its XmlNodeData, the node's own part, that no
// script reaches. The tree links are between the script objects.
#include <string>
#include <vector>

#include "swf/avm1/Vm.h"

namespace zodi::swf {

class XmlNodeData final : public avm1::Object {
 public:
  XmlNodeData() : Object(nullptr, avm1::ObjectKind::Other) {}
  int type = 1;                // 1 an element, 3 text
  avm1::Value name;            // elements: the name (null for a document)
  avm1::Value value;           // text: the text
  avm1::Object* attributes = nullptr;       // made when first asked for
  avm1::ArrayObject* childArray = nullptr;  // childNodes, made when first asked for, kept like the children
  std::vector<avm1::Object*> children;
  avm1::Object* parent = nullptr;

  void Trace(std::vector<avm1::Cell*>& out) override;
};

// The node part of `v`, nullptr when it is not a node.
XmlNodeData* NodeOf(const avm1::Value& v);
// The node's attributes object.
avm1::Object* XmlAttributes(avm1::Vm& vm, XmlNodeData* d);
// Makes `o` a node of `type` with its name (elements) or text (text nodes).
XmlNodeData* MakeXmlNode(avm1::Vm& vm, avm1::Object* o, int type, const avm1::Value& nameOrText);
// A new node with XMLNode.prototype as it stands.
avm1::Object* NewXmlNode(avm1::Vm& vm, int type, const avm1::Value& nameOrText);
// Puts `child` (taken from where it was) among the children of `parent`,
// before `before` or at the end; false when it would go inside itself.
bool InsertXmlChild(avm1::Vm& vm, avm1::Object* parent, avm1::Object* child, avm1::Object* before);
// Takes `node` out of its parent.
void RemoveXmlNode(avm1::Vm& vm, avm1::Object* node);
// The node as XML text (a document with its declaration and doctype).
std::string XmlNodeText(avm1::Vm& vm, avm1::Object* node);

// XMLNode on _global; returns its prototype.
avm1::Object* InstallXmlNode(avm1::Vm& vm);

}  // namespace zodi::swf

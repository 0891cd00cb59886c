// SPDX-License-Identifier: GPL-3.0-or-later
// The classes and functions that would leave the movie, present and inert: loads fail, nothing is sent.
#include "swf/script/OutsideRequests.h"

#include <string>

#include "swf/script/XmlDocument.h"
#include "swf/script/XmlNode.h"

namespace zodi::swf {

using avm1::Function;
using avm1::Object;
using avm1::Value;
using avm1::Vm;
using Args = const Value*;

// Fills _global with classes and functions that scripts can find and call but that reach nothing.
// The natives carry no captures, so a shared body learns which member was called from the callee:
// its name makes the report's text and key, its magic picks the handler. The class loop gives one
// prototype per class its request methods; SharedObject and fscommand follow on their own.
void InstallOutsideRequests(Vm& vm) {
  Object* g = vm.global;
  // Things that would leave the movie: present, inert, reported once.
  auto blocked = [&](const char* name) {
    Function* f = vm.NewNative([](Vm& vm, const Value& self, Args, int, Object* callee) -> Value {
      const std::string what = static_cast<Function*>(callee)->name;
      vm.ReportOnce(what, "La película pidió " + what + "; no se usa nada fuera del programa.");
      return {};
    });
    f->name = name;
    return f;
  };
  for (const std::string cls : {"XML", "LoadVars", "LocalConnection", "XMLSocket"}) {
    const bool xml = cls == "XML";
    Object* proto = nullptr;
    if (xml) {
      InstallXmlNode(vm);
      proto = InstallXmlDocument(vm);
    } else {
      // Handing back self keeps the object being constructed as the result; arguments are ignored.
      Function* ctor = vm.NewNative([](Vm&, const Value& self, Args, int, Object*) { return self; });
      proto = vm.NewObject();
      vm.Hidden(ctor, "prototype", Value(proto));
      vm.Hidden(g, cls, Value(static_cast<Object*>(ctor)));
    }
    for (const char* m : {"load", "send", "sendAndLoad", "connect", "close"}) {
      // XML gets only load, send and sendAndLoad. Wrapping the name in std::string compares text,
      // not pointers.
      if (xml && (m == std::string("connect") || m == std::string("close"))) continue;
      Function* f = vm.NewNative(
          [](Vm& vm, const Value& self, Args, int, Object* callee) -> Value {
            const std::string what = static_cast<Function*>(callee)->name;
            vm.ReportOnce(what, "La película pidió " + what + "; no se carga nada de fuera.");
            // A failed load: an XML document hears onData(undefined), which
            // calls onLoad(false); the others onLoad(false).
            if (Object* o = self.AsObject()) {
              // The kind is tested before the cast, since magic exists only on a Function; 1 marks
              // the XML methods.
              if (callee->kind == avm1::ObjectKind::Function && static_cast<Function*>(callee)->magic == 1)
                vm.CallHandler(o, "onData", {Value()});
              else
                vm.CallHandler(o, "onLoad", {Value(false)});
            }
            return Value(false);
          },
          xml ? 1 : 0);
      // The name must be set here, as the body reads it at call time: "LoadVars" and "load" give
      // "LoadVars.load", reported apart from "XML.load".
      f->name = cls + "." + m;
      vm.Hidden(proto, m, Value(static_cast<Object*>(f)));
    }
  }
  // A plain object, not a class: getLocal sits on it directly and returns undefined.
  Object* shared = vm.NewObject();
  vm.Hidden(g, "SharedObject", Value(shared));
  vm.Hidden(shared, "getLocal", Value(static_cast<Object*>(blocked("SharedObject.getLocal"))));
  vm.Method(g, "fscommand", [](Vm& vm, const Value&, Args, int, Object*) -> Value {
    vm.ReportOnce("fscommand", "La película pidió fscommand; no se atiende.");
    return {};
  });
}

}  // namespace zodi::swf

// SPDX-License-Identifier: GPL-3.0-or-later
// PrintJob: start() answers false (no printer), addPage() false, send()
// nothing; the page and paper sizes and the orientation read 0 until a
// job has started, which it never does.
#include "swf/script/PrintJob.h"

namespace zodi::swf {

namespace {

using avm1::Object;
using avm1::Value;
using avm1::Vm;
using Args = const Value*;

Value PrintJobCtor(Vm&, const Value&, Args, int, Object*) { return {}; }
Value NotStarted(Vm&, const Value&, Args, int, Object*) { return Value(false); }
Value Nothing(Vm&, const Value&, Args, int, Object*) { return {}; }
Value Unset(Vm&, const Value&, Args, int, Object*) { return Value(0); }

}  // namespace

void InstallPrintJob(Vm& vm) {
  Object* proto = vm.NewObject();
  vm.DefineClass(vm.global, "PrintJob", PrintJobCtor, proto);
  vm.Method(proto, "start", NotStarted);
  vm.Method(proto, "addPage", NotStarted);
  vm.Method(proto, "send", Nothing);
  // Read-only and seen by for..in.
  for (const char* name : {"orientation", "pageWidth", "pageHeight", "paperWidth", "paperHeight"}) {
    avm1::Property& p = proto->Put(vm.Key(name), name, Value());
    p.getter = vm.NewNative(Unset);
    p.setter = vm.NewNative(Nothing);
  }
}

}  // namespace zodi::swf

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// XML: a document node that reads XML text (parseXML, the constructor's
// argument) into XMLNode children, with its declaration, doctype, status
// and idMap, and makes new elements and text nodes. Loading and sending
// are the outside requests' (nothing leaves the movie).
#include "swf/avm1/Vm.h"

namespace zodi::swf {

// XML on _global (after XMLNode); returns its prototype.
avm1::Object* InstallXmlDocument(avm1::Vm& vm);

}  // namespace zodi::swf

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interpreter reaching up into its own standard classes: refused.

#include "swf/avm1/classes/Array.h"

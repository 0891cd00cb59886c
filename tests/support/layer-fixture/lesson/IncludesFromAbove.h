#pragma once
// A plain-layer file that the layer check must refuse: a Qt layer's header.
#include "base/Bitmap.h"
#include "minihtml/HtmlQt.h"

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A plain-layer file that the layer check must refuse: a Qt header.
#include <vector>
#include <QString>

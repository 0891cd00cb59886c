// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Folders of the learner's machine. Materials are copied to a folder at the
// root of the learner's disk; here that root is the user's home folder.
#include <QString>

namespace zodi {

// The root under which "Material Didáctico" is made; empty when it cannot be
// determined.
QString LearnerDiskRoot();
// Tests point it elsewhere (empty: the real one again).
void SetLearnerDiskRoot(const QString& folder);

}  // namespace zodi

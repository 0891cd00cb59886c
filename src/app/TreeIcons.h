// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tree's image list: 16 icons of 16x16 pixels, drawn by the program.
// 1 material group, 4 questionnaire, 9 chapter, 10..13 lessons, 15 external
// resource; the other indexes hold plain pictures that no node uses.
#include <QIcon>
#include <QList>

namespace zodi {

QList<QIcon> MakeTreeImageList();

}  // namespace zodi

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The learner's progress in the catalogue: each lesson node gets a small mark
// over the lower right corner of its icon (none while not started, a half
// disc while in progress, a tick once completed) and a tool tip line
// ("No iniciada", "En curso: escena 5 de 12", "Completada el 12/03/2027").
// The node's icon index stays that of its kind. Nothing changes while
// progress is off.
#include <QIcon>
#include <QString>

#include "progress/ProgressStore.h"

class QTreeWidgetItem;

namespace zodi {

class TfrmAulamar;

enum class LessonState { NotStarted, InProgress, Completed };

LessonState StateOf(const progress::LessonProgress* recorded);
QString ProgressToolTip(const progress::LessonProgress* recorded);
QIcon MarkedIcon(const QIcon& icon, LessonState state);

// Marks every lesson node of the catalogue from the recorded progress, and
// writes them to the event log ("progress-marks").
void ShowProgressMarks(TfrmAulamar& catalogue);
// The state a lesson node was marked with ("not-started", "in-progress",
// "completed"), empty when it was not marked.
QString ItemProgressState(const QTreeWidgetItem* item);

}  // namespace zodi

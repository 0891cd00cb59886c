// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgressMarks.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <QTreeWidgetItemIterator>

#include "app/CatalogueWindow.h"
#include "app/LearnerProgress.h"
#include "player/EventLog.h"
#include "qtglue/QtAnsi.h"

namespace zodi {

namespace {

constexpr int kStateRole = Qt::UserRole + 7;

const char* StateName(LessonState s) {
  switch (s) {
    case LessonState::Completed: return "completed";
    case LessonState::InProgress: return "in-progress";
    default: return "not-started";
  }
}

QPixmap Marked(const QPixmap& base, LessonState state) {
  QPixmap out(16, 16);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  p.drawPixmap(0, 0, base);
  const QRectF disc(8.5, 8.5, 7, 7);
  p.setPen(QPen(Qt::white, 1));
  if (state == LessonState::Completed) {
    p.setBrush(QColor(0, 140, 0));
    p.drawEllipse(disc);
    p.setPen(QPen(Qt::white, 1.4));
    QPainterPath tick;
    tick.moveTo(10.2, 12.2);
    tick.lineTo(11.6, 13.8);
    tick.lineTo(14.0, 10.2);
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
  } else {
    p.setBrush(Qt::white);
    p.drawEllipse(disc);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 120, 0));
    p.drawPie(disc.adjusted(0.5, 0.5, -0.5, -0.5), 90 * 16, 180 * 16);
    p.setPen(QPen(QColor(230, 120, 0), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
  }
  return out;
}

}  // namespace

LessonState StateOf(const progress::LessonProgress* recorded) {
  if (!recorded) return LessonState::NotStarted;
  return recorded->IsCompleted() ? LessonState::Completed : LessonState::InProgress;
}

QString ProgressToolTip(const progress::LessonProgress* recorded) {
  switch (StateOf(recorded)) {
    case LessonState::Completed: {
      const QDateTime when = QDateTime::fromString(QString::fromStdString(recorded->completed), Qt::ISODate);
      return QStringLiteral("Completada el %1").arg(when.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")));
    }
    case LessonState::InProgress: {
      const int count = recorded->sceneCount;
      const int scene = (count > 0 ? recorded->ResumeSceneWithin(count) : std::max(recorded->resumeScene, 0)) + 1;
      if (count > 0) return QStringLiteral("En curso: escena %1 de %2").arg(scene).arg(count);
      return QStringLiteral("En curso: escena %1").arg(scene);
    }
    default:
      return QStringLiteral("No iniciada");
  }
}

QIcon MarkedIcon(const QIcon& icon, LessonState state) {
  if (state == LessonState::NotStarted) return icon;
  return QIcon(Marked(icon.pixmap(16, 16), state));
}

void ShowProgressMarks(TfrmAulamar& catalogue) {
  if (!ProgressEnabled() || !ProgressDatabase()) return;
  const auto recorded = RecordedLessons();
  Json lessons = Json::MakeArray();
  for (QTreeWidgetItemIterator it(catalogue.Contenidos); *it; ++it) {
    QTreeWidgetItem* item = *it;
    const int icon = TfrmAulamar::ItemIcon(item);
    if (icon < 10 || icon > 13) continue;
    const auto* entry = dynamic_cast<const TLeccion*>(TfrmAulamar::ItemData(item));
    if (!entry) continue;
    const QString file = AnsiToQ(ExtractFileName(entry->FileName));
    const auto found = recorded.find(file.toStdString());
    const progress::LessonProgress* p = found == recorded.end() ? nullptr : &found->second;
    const LessonState state = StateOf(p);
    const QString tip = ProgressToolTip(p);
    if (icon < catalogue.TreeImages.size()) item->setIcon(0, MarkedIcon(catalogue.TreeImages[icon], state));
    item->setData(0, Qt::ToolTipRole, tip);
    item->setData(0, kStateRole, QString::fromLatin1(StateName(state)));
    Json l = Json::MakeObject();
    l.Set("lesson", EventLog::Text(file));
    l.Set("state", StateName(state));
    l.Set("tip", EventLog::Text(tip));
    lessons.Push(std::move(l));
  }
  Json f = Json::MakeObject();
  f.Set("lessons", std::move(lessons));
  EventLog::Write("progress-marks", f);
}

QString ItemProgressState(const QTreeWidgetItem* item) {
  return item ? item->data(0, kStateRole).toString() : QString();
}

}  // namespace zodi

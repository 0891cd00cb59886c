// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ContentsTree.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <utility>

namespace zodi {

TContentsTree::TContentsTree(QWidget* parent) : QTreeWidget(parent) {}

bool TContentsTree::IsCutShort(const QTreeWidgetItem* item) const {
  return item && IsCutShort(indexFromItem(item));
}

bool TContentsTree::IsCutShort(const QModelIndex& index) const {
  if (!index.isValid()) return false;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualRect(index);
  const QAbstractItemDelegate* delegate = itemDelegateForIndex(index);
  return delegate && delegate->sizeHint(option, index).width() > option.rect.width();
}

bool TContentsTree::OnExpander(QPoint pos) const {
  const QModelIndex index = indexAt(pos);
  if (!index.isValid() || !model()->hasChildren(index)) return false;
  const QRect item = visualRect(index);
  return pos.x() < item.left() && pos.x() >= item.left() - indentation();
}

void TContentsTree::mousePressEvent(QMouseEvent* e) {
  secondClick_ = false;
  expanderClick_ = OnExpander(e->position().toPoint());
  QTreeWidgetItem* item = itemAt(e->position().toPoint());
  if (!item) {
    // Empty space: the selection stays, so that the release opens it.
    setFocus(Qt::MouseFocusReason);
    e->accept();
    return;
  }
  if (e->button() == Qt::RightButton) setCurrentItem(item);
  QTreeWidget::mousePressEvent(e);
}

void TContentsTree::mouseDoubleClickEvent(QMouseEvent* e) {
  secondClick_ = true;
  expanderClick_ = OnExpander(e->position().toPoint());
  QTreeWidget::mouseDoubleClickEvent(e);
}

void TContentsTree::mouseReleaseEvent(QMouseEvent* e) {
  QTreeWidget::mouseReleaseEvent(e);
  if (e->button() != Qt::LeftButton) return;
  if (std::exchange(secondClick_, false)) return;  // the first click of the pair has asked already
  if (std::exchange(expanderClick_, false)) return;  // expanding or collapsing opens nothing
  emit openRequested();
}

void TContentsTree::keyPressEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && selectedItems().isEmpty() && currentItem()) {
    currentItem()->setSelected(true);
    e->accept();
    return;
  }
  QTreeWidget::keyPressEvent(e);
}

bool TContentsTree::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const QModelIndex index = indexAt(help->pos());
    // The whole name when it is cut short, then the node's own tip (a
    // lesson's progress), if any.
    QStringList lines;
    if (IsCutShort(index)) lines << index.data(Qt::DisplayRole).toString();
    if (const QString tip = index.data(Qt::ToolTipRole).toString(); !tip.isEmpty()) lines << tip;
    if (!lines.isEmpty())
      QToolTip::showText(help->globalPos(), lines.join(QLatin1Char('\n')), viewport(), visualRect(index));
    else
      QToolTip::hideText();
    return true;
  }
  return QTreeWidget::viewportEvent(e);
}

}  // namespace zodi

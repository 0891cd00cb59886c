// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The catalogue's tree of chapters, lessons, questionnaires, material groups
// and external resources, with the pointer and key rules of the catalogue:
// - every left click in the tree, on a node or on empty space, asks once to
//   open the selected node; the second click of a double click asks nothing
//   more, so a double click opens a node once; a click on a node's expander
//   arrow only expands or collapses it;
// - a click on empty space keeps the selection; a right click selects;
// - a name cut short by the tree's width shows whole as a tool tip, above
//   the node's own tip when it has one;
// - when nothing is selected, the first Up or Down arrow selects the current
//   node instead of moving past it.
#include <QTreeWidget>

namespace zodi {

class TContentsTree : public QTreeWidget {
  Q_OBJECT
 public:
  explicit TContentsTree(QWidget* parent = nullptr);

  // Whether the item's text is wider than the room the tree gives it.
  bool IsCutShort(const QTreeWidgetItem* item) const;

 signals:
  void openRequested();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool viewportEvent(QEvent* e) override;

 private:
  bool IsCutShort(const QModelIndex& index) const;
  // Whether a point of the viewport lies on a node's expander arrow.
  bool OnExpander(QPoint pos) const;

  bool secondClick_ = false;
  bool expanderClick_ = false;
};

}  // namespace zodi

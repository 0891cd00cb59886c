// SPDX-License-Identifier: GPL-3.0-or-later
// TQzMiniHtml2 table layout: rows and cells of a table
// start item, their content measured by child engines.
#include <algorithm>

#include "minihtml/MiniHtml.h"

namespace zodi::html {

using C = ItemClass;

void TQzMiniHtml2::LayoutTable(int index) {
  auto& table = static_cast<TableTag&>(*items_[static_cast<std::size_t>(index)]);
  const int tableWidth =
      table.widthText ? ParseLength(availableWidth_, *table.widthText, availableWidth_) : availableWidth_;
  table.tableWidth = tableWidth;
  struct Row {
    std::vector<CellItem*> cells;
    std::vector<int> cellIndexes;
    int height = 0;
  };
  std::vector<Row> rows;
  // 1. Rows and the cells directly in them (nested tables skipped).
  int depth = 0;
  for (std::size_t j = static_cast<std::size_t>(index) + 1; j < items_.size(); ++j) {
    HtmlItem& it = *items_[j];
    const ItemClass c = it.Class();
    if (c == C::aTableSTag) {
      ++depth;
      continue;
    }
    if (c == C::aTableETag) {
      if (depth == 0) break;
      --depth;
      continue;
    }
    if (depth > 0) continue;
    if (c == C::aTRSTag) {
      auto& row = static_cast<RowTag&>(it);
      row.row = static_cast<int>(rows.size());
      rows.emplace_back();
    } else if (it.IsCell()) {
      if (rows.empty()) rows.emplace_back();  // a cell outside any row opens one
      rows.back().cells.push_back(static_cast<CellItem*>(&it));
      rows.back().cellIndexes.push_back(static_cast<int>(j));
      it.width = it.height = 0;
    }
  }
  for (std::size_t j = static_cast<std::size_t>(index) + 1; j < items_.size(); ++j)
    if (items_[j]->Class() == C::aTRSTag) {
      auto& row = static_cast<RowTag&>(*items_[j]);
      if (row.row >= 0 && row.row < static_cast<int>(rows.size()))
        row.cells = static_cast<int>(rows[static_cast<std::size_t>(row.row)].cells.size());
    }
  // Rows and columns past 99 are not laid out: their cells keep no size.
  if (rows.size() > static_cast<std::size_t>(kMaxTableRows)) rows.resize(kMaxTableRows);
  std::vector<int> columnWidth(kMaxTableColumns, 0);
  const bool nestedTooDeep = depth_ >= kMaxNesting;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    Row& row = rows[r];
    const int count = static_cast<int>(row.cells.size());
    for (int c = 0; c < count && c < kMaxTableColumns; ++c) {
      CellItem& cell = *row.cells[static_cast<std::size_t>(c)];
      cell.row = static_cast<int>(r);
      cell.column = c;
      cell.nominalWidth = cell.widthText ? ParseLength(availableWidth_, *cell.widthText, tableWidth)
                                         : (tableWidth - 10) / count;
      if (nestedTooDeep) continue;
      TQzMiniHtml2* child = CreateChildEngine(row.cellIndexes[static_cast<std::size_t>(c)]);
      cell.child = ChildEngineCount() - 1;
      child->SetSourceText(cell.content);
      child->SetAvailableWidth(cell.nominalWidth);
      child->Parse();
      child->Layout();
      const int entry = ClampCoordinate(static_cast<long long>(child->WidestLineEnd()) + 5);
      columnWidth[static_cast<std::size_t>(c)] = std::max(columnWidth[static_cast<std::size_t>(c)], entry);
      row.height = std::max(row.height, child->BitmapHeight());
    }
  }
  // 3. Place the rows and cells.
  long long rowTop = table.top;
  long long total = 0;
  for (Row& row : rows) {
    long long x = 5;
    const int count = std::min(static_cast<int>(row.cells.size()), kMaxTableColumns);
    for (int c = 0; c < count; ++c) {
      CellItem& cell = *row.cells[static_cast<std::size_t>(c)];
      long long w = columnWidth[static_cast<std::size_t>(c)];
      if (x + w > tableWidth) w = std::max<long long>(0, tableWidth - x);
      cell.left = ClampCoordinate(x);
      cell.top = ClampCoordinate(rowTop);
      cell.width = ClampCoordinate(w);
      cell.height = row.height;
      cell.lineHeight = row.height;
      cell.line = -1;  // on no line of the text
      x += w;
    }
    rowTop += row.height;
    total += row.height;
  }
  table.height = ClampCoordinate(total);
  // The cells belong to the content (they are not placed by the line loop).
  for (const Row& row : rows)
    for (const CellItem* cell : row.cells)
      if (cell->height > 0)
        contentBottom_ = std::max(contentBottom_, ClampCoordinate(static_cast<long long>(cell->top) + cell->height));
}

}  // namespace zodi::html

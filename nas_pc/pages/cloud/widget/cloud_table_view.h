#pragma once

// The plain table of the cloud pages: no headers of its own (the page draws
// them), no grid or selection, the first column stretched and the others at
// their fixed widths.
#include <QTableView>

#include <utility>
#include <vector>

QTableView *newCloudTable(QAbstractItemModel *model, int rowHeight, const std::vector<std::pair<int, int>> &fixedColumns,
                          QWidget *parent);

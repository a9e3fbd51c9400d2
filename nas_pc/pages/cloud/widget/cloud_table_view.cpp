/*
 * Builds a bare QTableView over the caller's model: column 0 takes the width that the listed fixed
 * columns leave. A given parent owns the table; the model stays the caller's to keep alive.
 */
#include "nas_pc/pages/cloud/widget/cloud_table_view.h"

#include <QHeaderView>

QTableView *newCloudTable(QAbstractItemModel *model, int rowHeight, const std::vector<std::pair<int, int>> &fixedColumns,
                          QWidget *parent)
{
    auto *table = new QTableView(parent);
    // The model goes in before the column widths: the header has sections to size only once a
    // model supplies columns.
    table->setModel(model);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setIconSize({40, 40});
    table->setTextElideMode(Qt::ElideRight);
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (const auto &[column, width] : fixedColumns) {
        table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
        table->setColumnWidth(column, width);
    }
    return table;
}

#pragma once

// A folder shown as a table of rows (FileTable) or a grid of tiles
// (FileGrid): a header line with the select-all check box, then the rows
// with pull-to-refresh and load-more.
#include "nas_pc/pages/file/file_item_delegate.h"

#include <QWidget>

class FileItemsView;
class FileState;
class QCheckBox;
class QLabel;
class RefreshController;

// A bold column title of the header line, `width` wide.
QLabel *newFileColumnTitle(int width, Qt::Alignment alignment);

class FileFolderBody : public QWidget
{
    Q_OBJECT

public:
    FileFolderBody(FileState &state, FileViewMode mode, QWidget *parent = nullptr);

    FileItemsView *view() const { return m_view; }
    QCheckBox *selectAllBox() const { return m_check; }
    QLabel *titleLabel() const { return m_title; }

private:
    QWidget *newHeaderLine(FileViewMode mode);
    void showSelection();
    void onSelectAllClicked();
    void refresh();
    void loadMore();

    FileState &m_state;
    RefreshController *m_refresh;
    FileItemsView *m_view;
    QCheckBox *m_check = nullptr;
    QLabel *m_title = nullptr;
    FileViewMode m_mode;
};

class FileTable : public FileFolderBody
{
    Q_OBJECT

public:
    explicit FileTable(FileState &state, QWidget *parent = nullptr) : FileFolderBody(state, FileViewMode::table, parent) {}
};

class FileGrid : public FileFolderBody
{
    Q_OBJECT

public:
    explicit FileGrid(FileState &state, QWidget *parent = nullptr) : FileFolderBody(state, FileViewMode::grid, parent) {}
};

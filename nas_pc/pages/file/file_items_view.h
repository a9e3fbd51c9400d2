#pragma once

// The body of a folder view: a list of table rows or a grid of tiles over
// the folder's rows. Click opens, the check box or check mark toggles the
// selection, right click opens the row's menu, Ctrl+A selects all and
// Delete deletes the selection after its confirmation.
#include "nas_pc/pages/file/file_item_delegate.h"
#include "nas_pc/pages/file/file_list_item.h"

#include <QListView>
#include <QSet>

class FileListModel;
class FileState;
class FileThumbnails;

// The settings every list of device entries shares: uniform rows, no
// item selection or editing, hover tracking, smooth scrolling.
void setUpEntryList(QListView *view);

class FileItemsView : public QListView
{
    Q_OBJECT

public:
    FileItemsView(FileState &state, FileViewMode mode, QWidget *parent = nullptr);

    FileListModel *fileModel() const { return m_model; }
    FileItemDelegate *delegate() const { return m_delegate; }
    FileListItem &rowActions() { return m_rowActions; }
    // The rectangle of the check box of `row`, in viewport coordinates.
    QRect checkRectOf(int row) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void followSelection();
    void placeTiles();
    void deleteSelection();

    FileState &m_state;
    FileViewMode m_mode;
    FileListModel *m_model;
    FileThumbnails *m_thumbnails;
    FileItemDelegate *m_delegate;
    FileListItem m_rowActions;
    QSet<QString> m_selected;
    QPersistentModelIndex m_pressed;
};

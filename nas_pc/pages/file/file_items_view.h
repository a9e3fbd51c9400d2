#pragma once

// The body of a folder view: a list of table rows or a grid of tiles over
// the folder's rows. A tile shows its check mark only on hover or when
// ticked; Delete deletes the selection after its confirmation.
#include "nas_pc/pages/file/checked_entry_view.h"
#include "nas_pc/pages/file/file_item_delegate.h"
#include "nas_pc/pages/file/file_list_item.h"

class FileState;

class FileItemsView : public CheckedEntryView
{
    Q_OBJECT

public:
    FileItemsView(FileState &state, FileViewMode mode, QWidget *parent = nullptr);

    FileListModel *fileModel() const { return entryModel(); }
    FileItemDelegate *delegate() const { return m_delegate; }
    FileListItem &rowActions() { return m_rowActions; }
    QRect checkRectOf(int row) const override;

protected:
    EntryRowActions &entryActions() override { return m_rowActions; }
    bool showsCheck(const SdkFileItem &item) const override;
    void toggle(const SdkFileItem &item) override;
    void selectAll() override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeTiles();
    void deleteSelection();

    FileState &m_state;
    FileViewMode m_mode;
    FileItemDelegate *m_delegate;
    FileListItem m_rowActions;
};

#pragma once

// What one entry of a folder view does: a folder opens in the folder view's
// navigator, the menu follows the folder's kind, and a right click makes the
// entry the only selected row.
#include "nas_pc/pages/file/entry_row_actions.h"

class FileState;

class FileListItem : public EntryRowActions
{
public:
    using Previewer = FilePreviewer;
    static void setPreviewer(Previewer previewer) { setFilePreviewer(std::move(previewer)); }

    // `view` is the folder view that shows the entry.
    FileListItem(FileState &state, QWidget *view);

    FileMenuContext menuContext() const;

protected:
    // The folder state as the list that the rows read and change.
    EntryRowList list() const override;
    void openFolder(const SdkFileItem &item) override;
    std::vector<FileRowAction> menuActions(const SdkFileItem &item) const override;
    bool selectsOnRightClick(const SdkFileItem &item) const override;
    QString deleteWarning() const override;

private:
    QPointer<FileState> m_state;
};

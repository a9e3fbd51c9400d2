#pragma once

// What one entry of a folder view does: a click opens it by its kind (an
// archive asks to be extracted), a right click opens its context menu and
// makes it the only selected row.
#include "nas_pc/pages/file/file_menu_rules.h"
#include "nas_pc/pages/file/file_row_open.h"
#include "nas_sdk/struct/file_item.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

#include <functional>

class FileState;

// Opens the local download folder with the system; a toast when it cannot.
void openDownloadFolder();
// Runs a menu entry that does the same wherever the entry is listed (show in
// folder, copy, download, decompression, details); false for the others.
bool runListedEntryAction(FileRowAction action, const SdkFileItem &item);
class QWidget;

class FileListItem
{
public:
    using Previewer = FilePreviewer;
    static void setPreviewer(Previewer previewer) { setFilePreviewer(std::move(previewer)); }

    // `view` is the folder view that shows the entry.
    FileListItem(FileState &state, QWidget *view);

    void click(const SdkFileItem &item);
    void open(const SdkFileItem &item);
    // The menu at `position` (window coordinates); a right click also selects the row.
    void showContextMenu(const SdkFileItem &item, QPoint position, bool secondaryTap = true);
    void run(FileRowAction action, const SdkFileItem &item);

    FileMenuContext menuContext() const;
    static QString actionLabel(FileRowAction action, const SdkFileItem &item);

private:
    void openFolder(const SdkFileItem &item);
    // The folder state as the list that opening reads and changes.
    FileRowList rowList() const;

    QPointer<FileState> m_state;
    QPointer<QWidget> m_view;
};

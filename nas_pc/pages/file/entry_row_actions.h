#pragma once

// What one listed device entry does, in a folder view or among search hits:
// a click extracts an archive (after asking) or opens the entry by its kind,
// a right click opens its context menu and selects the row, and the menu's
// entries run on it. Each list says how it opens a folder, which entries its
// menu has, and how its selection and its reload go.
#include "nas_pc/pages/file/file_menu_rules.h"
#include "nas_pc/pages/file/file_row_open.h"
#include "nas_sdk/struct/file_item.h"

#include <QPoint>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

class QModelIndex;
class QWidget;

// Opens the local download folder with the system; a toast when it cannot.
void openDownloadFolder();

// What the row actions read and change of the list that shows the entries.
// Each function may be called after the list went; it then does nothing.
struct EntryRowList
{
    FileRowList opening; // what opening a file reads and changes
    std::function<void(const SdkFileItem &)> unselect;
    std::function<QCoro::Task<>()> reload;
};

// How the lists differ beyond their hooks.
struct EntryRowLook
{
    int menuWidth = 0;
    // A new shortcut shows in the list itself, so the list loads again.
    bool reloadsAfterShortcut = false;
};

class EntryRowActions
{
public:
    virtual ~EntryRowActions() = default;

    void click(const SdkFileItem &item);
    void open(const SdkFileItem &item);
    // The menu of the entry of `row` (a row of the view's FileListModel) at
    // `position` (window coordinates); a right click also selects the row.
    void showContextMenu(const QModelIndex &row, QPoint position, bool secondaryTap = true);
    void run(FileRowAction action, const SdkFileItem &item);

    static QString actionLabel(FileRowAction action, const SdkFileItem &item);

protected:
    // `view` is the list that shows the entries.
    EntryRowActions(QWidget *view, EntryRowLook look);

    QWidget *view() const { return m_view; }

    virtual EntryRowList list() const = 0;
    // Opens a folder other than the robot's.
    virtual void openFolder(const SdkFileItem &item) = 0;
    virtual std::vector<FileRowAction> menuActions(const SdkFileItem &item) const = 0;
    // Whether a right click makes `item` the only selected row.
    virtual bool selectsOnRightClick(const SdkFileItem &item) const = 0;
    // The delete confirmation's text; "" for the default warning.
    virtual QString deleteWarning() const { return {}; }

private:
    QPointer<QWidget> m_view;
    EntryRowLook m_look;
};

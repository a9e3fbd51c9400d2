#pragma once

// A list of device entries with a check box on each row: a click on the
// check box ticks the row, a click elsewhere opens it (once, however often
// it is clicked), a right click or the menu key opens its menu, Enter opens
// it, Space ticks it, Ctrl+A selects all. Each list says where its check box
// sits, how ticking and select-all go, and what a row does.
#include "nas_core/observable/observable.h"
#include "nas_core/observable/observable_list.h"
#include "nas_sdk/struct/file_item.h"

#include "nas_pc/pages/file/entry_list_view.h"

#include <QSet>

class EntryRowActions;
class FileListModel;

// The settings every list of device entries shares: uniform rows, no
// item selection or editing, hover tracking, smooth scrolling.
void setUpEntryList(QListView *view);

class CheckedEntryView : public EntryListView
{
    Q_OBJECT

public:
    FileListModel *entryModel() const { return m_model; }
    // The rectangle of the check box of `row`, in viewport coordinates.
    virtual QRect checkRectOf(int row) const = 0;

protected:
    // Lists `rows`, ticked as `selection` (absolute paths) says.
    CheckedEntryView(const ObservableList<SdkFileItem> &rows, Observable<QStringList> &selection, QWidget *parent);

    bool isTicked(const SdkFileItem &item) const { return m_selected.contains(item.absolutePath()); }
    bool anyTicked() const { return !m_selected.isEmpty(); }

    virtual EntryRowActions &entryActions() = 0;
    virtual bool showsCheck(const SdkFileItem &) const { return true; }
    virtual void toggle(const SdkFileItem &item) = 0;
    virtual void selectAll() = 0;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    FileListModel *m_model;
    QSet<QString> m_selected;
    QPersistentModelIndex m_pressed;
};

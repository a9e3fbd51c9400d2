#pragma once

// What a popup (a menu, a dialog, a chooser) belongs to: a view, rows of a
// model. The popup closes, without a result, before they go: when the view
// is hidden or deleted, when one of the rows is removed or a reset leaves no
// row of its key. Its actions, run after the owner went, would act on what
// the user no longer sees.
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <vector>

// Rows of one model: a menu's row, or the rows ticked for a selection's menu.
struct PopupRows
{
    QList<QPersistentModelIndex> indexes;
    // The role whose value, as text, tells a row among the rows after a
    // reset; the popup closes with any reset when a row has no value of it.
    int keyRole = Qt::DisplayRole;
};

struct PopupOwner
{
    QPointer<QWidget> view;
    PopupRows rows;
};

// Closes the popup that shows `content` on its window's host as soon as `owner` goes.
void closeWithOwner(QWidget *content, const PopupOwner &owner);

// The owners of the popup that holds `widget`.
std::vector<PopupOwner> ownersOf(const QWidget *widget);

// While it lives, every popup opened on a dialog host belongs to its owners
// as well: those that an entry of a menu, or a click on a row, opens at once
// (a confirmation, a chooser, the details).
class PopupOwnerScope
{
public:
    explicit PopupOwnerScope(std::vector<PopupOwner> owners);
    ~PopupOwnerScope();
    PopupOwnerScope(const PopupOwnerScope &) = delete;
    PopupOwnerScope &operator=(const PopupOwnerScope &) = delete;

    // The owners of every scope living now.
    static std::vector<PopupOwner> current();

private:
    std::size_t m_count;
};

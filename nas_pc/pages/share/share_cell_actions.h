#pragma once

// What the cells of the shares page do: a tap enters a share or a folder,
// or opens an entry by its kind; the menu unshares or copies, downloads and
// shows details.
#include "nas_sdk/struct/file_item.h"

#include <QPoint>
#include <QPointer>
#include <qcoro/qcorotask.h>

class ShareSdk;
class ShareViewModel;
class QWidget;

class ShareCellActions
{
public:
    // `view` is the grid that shows the cells; the menus open over its window.
    ShareCellActions(ShareSdk &sdk, ShareViewModel &shares, QWidget *view);

    void tapShare(const SdkShareListItem &share);
    void tapEntry(const SdkFileItem &entry);
    void showShareMenu(const SdkShareListItem &share, QPoint position);
    void showEntryMenu(const SdkFileItem &entry, QPoint position);

    // Ends the sharing of an own share: the entry leaves the list and the
    // file views reload; a refusal is toasted and the entry stays.
    static QCoro::Task<> unshare(ShareSdk *sdk, ShareViewModel *shares, SdkShareListItem share);
    // The details of a share; what they fetch is written into its row.
    static void showShareDetails(ShareSdk *sdk, ShareViewModel *shares, const SdkShareListItem &share);
    // The menu width by the language and whose the entry is.
    static int menuWidth(bool chinese, bool own);

private:
    QPointer<ShareSdk> m_sdk;
    ShareViewModel &m_shares;
    QPointer<QWidget> m_view;
};

// Lists the folder that `sdk` has just entered under the loading indicator.
QCoro::Task<> listEnteredFolder(QPointer<ShareSdk> sdk);

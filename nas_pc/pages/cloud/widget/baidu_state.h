#pragma once

// The paged listing of one cloud-drive folder (pages of 100) with the ticked
// entries. `path` is the folder's path on Baidu, its "fs_id" on China Mobile
// 139, "/" for the root of either.
#include "nas_core/observable/observable.h"
#include "nas_core/state/page_state.h"
#include "nas_sdk/struct/pan.h"

#include <QSet>
#include <QString>

class BaiduState : public PageState<SdkPanListData>
{
public:
    // `panType` is the drive the folder belongs to.
    BaiduState(QString panType, QString path);

    QCoro::Task<std::optional<std::vector<SdkPanListData>>> loadData(int page) override;

    const QString panType;
    QString path;
    Observable<QSet<QString>> selection; // "fs_id" of the ticked entries
    // The last page was refused: the drive's login on the device expired.
    Observable<bool> accessInvalid{false};

    // Ticks the entry or unticks it.
    void toggle(const QString &fsId);
    // The listed entries that are ticked, in listing order.
    std::vector<SdkPanListData> selectedEntries() const;
};

#pragma once

// The one data holder of the photo page: the device's album for the chosen
// media kind and phone, its rows grouped by day, the selection and the
// selection mode, and the phones of the device filter. No widgets; the page
// registers it in the locator and every photo view finds it there.
#include "nas_core/observable/observable.h"
#include "nas_pc/pages/photo/photo_grouping.h"
#include "nas_sdk/struct/photo_album.h"
#include "nas_sdk/struct/user_info.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>

class RemoteRepository : public QObject
{
    Q_OBJECT

public:
    // The first answer of an empty album holds this many entries.
    static constexpr qint64 kFirstPageSize = 100;
    static inline const QString kAllMachines = QStringLiteral("ALL");

    explicit RemoteRepository(QObject *parent = nullptr);

    // The album in the device's order.
    Observable<SdkPhotoAlbum> items;
    // The rows the grid shows, index for index.
    Observable<std::shared_ptr<const PhotoRows>> groupItems{std::make_shared<const PhotoRows>()};
    // The paths of the selected entries.
    Observable<QSet<QString>> selectSet;
    // Index into DataUtils::photoTypeRemoteMap(): 0 all, 1 pictures, 2 videos.
    Observable<int> typeIndex{0};
    // The selection mode and the header icon that mirrors it.
    Observable<bool> createAlbum{false};
    Observable<bool> showSelect{false};
    // The phone whose entries are shown, or "ALL".
    Observable<QString> machine{kAllMachines};
    // The entries of the device filter, "ALL" first.
    Observable<QList<SdkListDev>> machineList;
    // The last album answer was a failure.
    Observable<bool> lastFailed{false};

    QCoro::Task<> loadMachineList();
    // Loads the album for the current kind and phone and regroups it; always
    // true. Reloads run one after the other: one asked for while another is
    // under way runs after it (several such make one run), and an answer
    // for a kind or phone no longer chosen is dropped.
    QCoro::Task<bool> reloadData();
    void updateGroupItems();
    // Empties the rows (and the album they index), for a tab that starts loading.
    void clearRows();

    QList<SdkPhotoRemote> getSelect() const;
    bool isSelect(const QStringList &paths) const;
    // All of them selected: unselects them all; otherwise selects them all.
    void selectItems(const QStringList &paths);
    void selectAll(); // empties the selection
    bool isCreateAlbum() const { return createAlbum(); }
    // Toggles the selection mode; leaving it empties the selection.
    void setCreateAlbum();
    // Leaves the selection mode, if it is on.
    void leaveCreateAlbum();

signals:
    void reloadFinished();

private:
    struct Query
    {
        QString kind;
        QString machine;
        bool operator==(const Query &) const = default;
    };
    Query currentQuery() const;
    QCoro::Task<> runReload();
    QCoro::Task<> fetch(std::optional<qint64> size);

    quint64 m_reloadsAsked = 0;
    quint64 m_reloadsDone = 0;
    bool m_reloading = false;
};

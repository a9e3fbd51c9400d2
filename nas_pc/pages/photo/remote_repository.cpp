/*
 * Fetches the album for the chosen kind and phone, groups it into day rows and keeps the selection
 * as a set of paths. Reloads enter through reloadData(), which lets one run at a time; each run
 * calls fetch() once or twice, and fetch() replaces the album before the rows that index it. The
 * coroutines check a QPointer after waiting, since the repository may be gone by then.
 */
#include "nas_pc/pages/photo/remote_repository.h"

#include "nas_core/utils/data_utils.h"
#include "nas_sdk/api/dcim.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/util/next_signal.h"

#include <QPointer>

RemoteRepository::RemoteRepository(QObject *parent)
    : QObject(parent)
{
}

QCoro::Task<> RemoteRepository::loadMachineList()
{
    QPointer<RemoteRepository> self(this);
    const auto reply = co_await NasUser::getTerminalList();
    if (!self)
        co_return;
    QList<SdkListDev> machines = reply.data().list();
    machines.prepend(SdkListDev(Json{{"file_name", kAllMachines.toStdString()}}));
    machineList.set(std::move(machines));
}

RemoteRepository::Query RemoteRepository::currentQuery() const
{
    // An index missing from the map falls back to "ALL", which serves here as a kind too.
    return {DataUtils::photoTypeRemoteMap().value(typeIndex(), kAllMachines), machine()};
}

QCoro::Task<bool> RemoteRepository::reloadData()
{
    QPointer<RemoteRepository> self(this);
    // Each call takes a number. If calls 2 and 3 arrive while run 1 is under way, one further run
    // covers both.
    const quint64 wanted = ++m_reloadsAsked;
    if (m_reloading) {
        // The next finish may belong to a run begun before this call, so the number is checked
        // again each time.
        while (self && m_reloadsDone < wanted)
            co_await NextSignal(this, &RemoteRepository::reloadFinished);
        co_return true;
    }
    m_reloading = true;
    while (self && m_reloadsDone < m_reloadsAsked) {
        // Read before the wait: a call arriving during the run must not count as covered by it.
        const quint64 covered = m_reloadsAsked;
        co_await runReload();
        if (!self)
            co_return true;
        m_reloadsDone = covered;
        emit reloadFinished();
    }
    if (self)
        m_reloading = false;
    co_return true;
}

QCoro::Task<> RemoteRepository::runReload()
{
    QPointer<RemoteRepository> self(this);
    // With nothing to show, a short first answer fills the page sooner. With rows present it is
    // skipped, as it would cut a longer timeline to 100 entries until the full answer came.
    if (items().isEmpty()) {
        co_await fetch(kFirstPageSize);
        if (!self)
            co_return;
    }
    co_await fetch(std::nullopt);
}

QCoro::Task<> RemoteRepository::fetch(std::optional<qint64> size)
{
    QPointer<RemoteRepository> self(this);
    const Query query = currentQuery();
    const auto reply = co_await NasDcim::getAlbumSlimAll(query.kind, query.machine, size);
    // The choice changed while the device answered: the run that follows asks again.
    if (!self || !(query == currentQuery()))
        co_return;
    lastFailed.set(!reply.status());
    // Set without comparing: comparing two albums builds every entry.
    items.update([&reply](SdkPhotoAlbum &album) { album = reply.data(); });
    updateGroupItems();
}

void RemoteRepository::updateGroupItems()
{
    // A new object each time, so a holder of the old pointer keeps its rows unchanged.
    groupItems.set(std::make_shared<const PhotoRows>(groupPhotosByDay(items())));
}

void RemoteRepository::clearRows()
{
    items.update([](SdkPhotoAlbum &album) { album = SdkPhotoAlbum(); });
    updateGroupItems();
}

QList<SdkPhotoRemote> RemoteRepository::getSelect() const
{
    QList<SdkPhotoRemote> selected;
    if (selectSet().isEmpty())
        return selected;
    // Walking the album gives its order and leaves out selected paths it no longer holds. Only the
    // matches are built as entries.
    const SdkPhotoAlbum &album = items();
    for (qsizetype i = 0; i < album.size(); ++i) {
        if (selectSet().contains(album.pathAt(i)))
            selected.append(album.at(i));
    }
    return selected;
}

bool RemoteRepository::isSelect(const QStringList &paths) const
{
    for (const QString &path : paths) {
        if (!selectSet().contains(path))
            return false;
    }
    return true;
}

void RemoteRepository::selectItems(const QStringList &paths)
{
    // Decided before the set changes. With two of three selected the third is added; the next call
    // removes all three.
    const bool all = isSelect(paths);
    selectSet.update([&](QSet<QString> &set) {
        for (const QString &path : paths) {
            if (all)
                set.remove(path);
            else
                set.insert(path);
        }
    });
}

void RemoteRepository::selectAll()
{
    selectSet.set({});
}

void RemoteRepository::setCreateAlbum()
{
    createAlbum.set(!createAlbum());
    if (createAlbum()) {
        showSelect.set(true);
        return;
    }
    selectAll();
    showSelect.set(false);
}

void RemoteRepository::leaveCreateAlbum()
{
    // The check is needed because setCreateAlbum() toggles and would otherwise enter the mode.
    if (createAlbum())
        setCreateAlbum();
}

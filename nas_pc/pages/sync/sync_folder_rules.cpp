/*
 * Pure functions that turn the engine's folder and connection records into the texts, counts and
 * ratios on screen. They hold no state and can be called in any order. Most of the decisions lie
 * in the status pair: syncStatusCell() picks icon or words, syncStatusTooltip() the hover text,
 * and both split on isSyncFolderSettled() and share the error and pull-error texts, so a change to
 * one usually concerns the other.
 */
#include "nas_pc/pages/sync/sync_folder_rules.h"

#include "nas_core/utils/filesize.h"
#include "nas_file_manager/i18n/strings.h"

#include <QDateTime>

#include <cmath>

using namespace Qt::StringLiterals;
using nas_file_manager::i18n::t;

QString syncFolderName(const QString &path)
{
    // Without a slash lastIndexOf() gives -1, so mid(0) keeps the whole path.
    const QString last = path.mid(path.lastIndexOf(u'/') + 1);
    // The engine counts disks from 0 and the display from 1: "/disk1/photos" becomes the second
    // disc's label followed by "photos".
    if (path.contains(u"disk1"))
        return t().mine().disc2() + u' ' + last;
    if (path.contains(u"disk0"))
        return t().mine().disc1() + u' ' + last;
    return last;
}

bool isSyncFolderSettled(const SdkVerySyncListItem &folder)
{
    // The peers list includes this device, so two entries mean one other device. A folder with a
    // single entry is not settled, even when its byte counts match.
    return folder.peers().size() >= 2 && folder.localBytes() == folder.globalBytes();
}

namespace {

QString syncErrorText(const SdkVerySyncListItem &folder)
{
    // Compares the engine's exact wording; any other error gets the general text.
    return folder.error() == u"folder path missing" ? t().mine().dirPathDoesNotExist() : t().mine().stoppedErrorOccurred();
}

QString incompleteWithCount(const SdkVerySyncListItem &folder)
{
    return t().mine().incomplete() + u' ' + QString::number(folder.pullErrors());
}

} // namespace

// The first match wins. Running work comes first, so a syncing or scanning folder shows its ring
// even when paused is set; paused in turn hides errors and pull errors. With 3 pull errors and no
// other state, a settled folder reads "incomplete" with the number 3, an unsettled one only the
// word. The complete and unsynced kinds carry no text, and their words come from the tooltip.
SyncStatusCell syncStatusCell(const SdkVerySyncListItem &folder)
{
    using Kind = SyncStatusCell::Kind;
    const QString state = folder.state();
    if (state == u"syncing")
        return {Kind::syncRing, t().mine().synchronizing()};
    if (state == u"scanning")
        return {Kind::scanRing, t().mine().scanning()};
    if (isSyncFolderSettled(folder)) {
        if (folder.paused())
            return {Kind::paused, t().mine().paused()};
        if (state == u"sync-waiting")
            return {Kind::text, t().mine().waitingForSync()};
        if (state == u"sync-preparing")
            return {Kind::text, t().mine().preparingForSync()};
        if (state == u"error")
            return {Kind::text, syncErrorText(folder)};
        if (folder.pullErrors() > 0)
            return {Kind::text, incompleteWithCount(folder)};
        return {Kind::complete, {}};
    }
    if (folder.paused())
        return {Kind::paused, t().mine().paused()};
    if (state == u"sync-preparing")
        return {Kind::text, t().mine().preparingForSync()};
    if (state == u"error")
        return {Kind::text, syncErrorText(folder)};
    if (folder.pullErrors() < 1)
        return {Kind::unsynced, {}};
    return {Kind::text, t().mine().incomplete()};
}

// Coarser than the cell: waiting and preparing have no text of their own here, and an unsettled
// folder that is neither running nor paused is simply unsynchronized.
QString syncStatusTooltip(const SdkVerySyncListItem &folder)
{
    const QString state = folder.state();
    if (state == u"syncing")
        return t().mine().synchronizing();
    if (state == u"scanning")
        return t().mine().scanning();
    if (isSyncFolderSettled(folder)) {
        if (folder.paused())
            return t().mine().paused();
        if (state == u"error")
            return syncErrorText(folder);
        if (folder.pullErrors() < 1)
            return t().mine().synchronized();
        return incompleteWithCount(folder);
    }
    if (folder.paused())
        return t().mine().paused();
    return t().mine().unSynchronized();
}

int syncOtherDeviceCount(const SdkVerySyncListItem &folder)
{
    return int(folder.peers().size()) - 1;
}

int syncConnectedDeviceCount(const SdkVerySyncListItem &folder)
{
    const QList<SdkVerySyncPeers> peers = folder.peers();
    // Fewer than two entries means nobody shares the folder, so the count is 0 whatever the flag
    // of the one entry says.
    if (peers.size() < 2)
        return 0;
    return int(std::count_if(peers.begin(), peers.end(), [](const SdkVerySyncPeers &peer) { return peer.connected(); }));
}

QString syncPercentText(double ratio)
{
    // Two decimals, halves away from zero, then the hundredths.
    const double hundredths = std::round(ratio * 100.0);
    // For 2 of 7 the ratio 0.2857 gives 28.57, rounded to "29%"; 0.996 already reads "100%".
    return QString::number(qint64(hundredths)) + u'%';
}

QString syncProgressText(qint64 done, qint64 whole)
{
    // The engine's missing fields arrive as -1; the test for 0 also keeps the division below
    // defined.
    if ((done == -1 && whole == -1) || whole == 0)
        return u"0%"_s;
    return syncPercentText(double(done) / double(whole));
}

double syncProgressValue(qint64 done, qint64 whole)
{
    if (whole == 0)
        return 0;
    // Clamped so that a done amount above the whole, such as 12 of 10, fills the ring exactly
    // once.
    return std::clamp(double(done) / double(whole), 0.0, 1.0);
}

// Needs the syncing state, which syncSendRate() excludes, so a folder shows at most one of the two
// rates.
std::optional<QString> syncReceiveRate(const SdkVerySyncListItem &folder)
{
    if (folder.state() != u"syncing" || folder.totalIncoming() <= 0)
        return std::nullopt;
    return filesize(folder.totalIncoming()) + u"/s"_s;
}

std::optional<QString> syncSendRate(const SdkVerySyncListItem &folder)
{
    if (folder.state() == u"syncing" || folder.totalOutgoing() < 1)
        return std::nullopt;
    return filesize(folder.totalOutgoing()) + u"/s"_s;
}

QString syncFolderSpacePath(const QString &path, const QString &uname)
{
    // An empty name would be found in any path, so it is treated as not found and the whole path
    // is returned.
    const qsizetype at = uname.isEmpty() ? -1 : path.lastIndexOf(uname);
    if (at < 0)
        return path;
    const QString rest = path.mid(at + uname.size());
    // With the user name "anna", "/data/anna/docs" gives "/docs", and "/data/anna" itself gives
    // "/" as the root of the user's space.
    return rest.isEmpty() ? u"/"_s : rest;
}

QString syncConnectionName(const QString &type)
{
    // Only the start counts, so a longer kind such as "tcp-client" is matched as well.
    if (type.startsWith(u"tcp"))
        return t().mine().directTCP();
    if (type.startsWith(u"udp"))
        return t().mine().directUDP();
    if (type.startsWith(u"p2p"))
        return t().mine().directP2P();
    return t().mine().direct();
}

QString syncEncryptionName(const QString &crypto)
{
    // "TLS_AES_128_GCM_SHA256" gives "AES128", while a 256-bit suite gives the unknown text.
    return crypto.contains(u"AES_128") ? u"AES128"_s : t().common().unknown();
}

QString syncDateTime(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return QDateTime::fromMSecsSinceEpoch(0).toString(u"yyyy-MM-dd hh:mm:ss"_s);
    // A time with an offset is moved to UTC: 10:00:00+08:00 prints as 02:00:00. One without any
    // zone parses as local time and keeps its fields as written.
    if (time.timeSpec() != Qt::LocalTime)
        time = time.toUTC();
    return time.toString(u"yyyy-MM-dd hh:mm:ss"_s);
}

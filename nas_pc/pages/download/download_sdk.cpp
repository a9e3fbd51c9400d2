/*
 * Keeps the download lists in step with the device and carries out deletes. One shared timer
 * object drives the aria2 reads: a tick starts a read unless one is still on its way, the answer
 * is split by status into three lists, and a refused read ends the poll. The m3u8 side has no
 * timer; a coroutine reads, sleeps and reads again while reads succeed and m3u8Polling stays set.
 * Coroutines that go on to use the controller after a wait check a QPointer first, since it may
 * have been destroyed meanwhile.
 */
#include "nas_pc/pages/download/download_sdk.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/router/locator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/download/aria2/aria2_task_rules.h"
#include "nas_pc/pages/download/m3u8/m3u8_item_rules.h"
#include "nas_sdk/api/aria2.h"
#include "nas_sdk/api/fs.h"
#include "nas_sdk/api/m3u8.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/struct/strategy_model.h"
#include "nas_sdk/util/clock.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>

namespace {

using nas_file_manager::i18n::t;
using namespace Qt::StringLiterals;

// The one poll of the process; it lives with the controller that started it.
QPointer<QObject> &aria2PollTimer()
{
    // A QPointer turns null when its object is destroyed, so isPolling() reports false once the
    // timer object is gone, however it was deleted.
    static QPointer<QObject> timer;
    return timer;
}

void takeOut(ObservableList<SdkAria2ListItem> &list, const QString &gid)
{
    list.removeIf([&gid](const SdkAria2ListItem &listed) { return listed.gid() == gid; });
}

void showDiskFullNotice()
{
    DialogUtil::showCommonNormalDialog(t().common().warning(), t().common().diskIsFullReplaceDisk());
}

void toastError(const QString &msg)
{
    showToast(nas_core::ErrorExtension::getErrorCode(msg));
}

// Filters first and reverses afterwards, so the given order is kept within the result. From a
// (done), b (start), c (done), asking for "done" with newestFirst gives c, a.
template<class Item>
std::vector<Item> withStatus(const std::vector<Item> &items, std::initializer_list<QStringView> statuses,
                             bool newestFirst)
{
    std::vector<Item> kept;
    std::copy_if(items.begin(), items.end(), std::back_inserter(kept), [&statuses](const Item &item) {
        return std::find(statuses.begin(), statuses.end(), item.status()) != statuses.end();
    });
    if (newestFirst)
        std::reverse(kept.begin(), kept.end());
    return kept;
}

} // namespace

DownloadSdk::DownloadSdk(QObject *parent)
    : QObject(parent)
    , m_userRepository(NasSdk::userRepository())
    , m_strategyModel(Locator::instance().find<StrategyModel>())
{
}

DownloadSdk::~DownloadSdk()
{
    stopTimer();
}

QString DownloadSdk::uname() const
{
    return m_userRepository ? m_userRepository->uname() : QString();
}

bool DownloadSdk::isSniffDownEnabled() const
{
    return !m_strategyModel || m_strategyModel->isSniffDownEnable.value();
}

QCoro::Task<> DownloadSdk::getAri2List()
{
    if (!m_userRepository || !m_userRepository->isLogin()) {
        stopTimer();
        Log::e(u"用户未登录用户未登录用户未登录"_s);
        co_return;
    }
    const QPointer<DownloadSdk> self(this);
    // Each read remembers its own number. With reads 4 and 5 under way, the answer to 4 finds
    // m_aria2Reads at 5 and is dropped, whichever arrives first.
    const quint64 read = ++m_aria2Reads;
    ++m_aria2ReadsOnTheirWay;
    const auto reply = co_await NasAria2::getAria2List(listType);
    if (!self)
        co_return;
    // Counted down before the check for a later read: a dropped answer must also free pollTick()
    // to start reads again.
    --m_aria2ReadsOnTheirWay;
    if (read != m_aria2Reads)
        co_return; // a later read answers for the lists
    if (reply.status()) {
        const QList<SdkAria2ListItem> listed = reply.data().list();
        applyAria2List({listed.begin(), listed.end()});
        const SdkResultData counters = reply.data().result();
        numStoppedTotal.set(counters.numStoppedTotal());
        numActive.set(counters.numActive());
        numWaiting.set(counters.numWaiting());
        co_return;
    }
    // A refused read stops the poll, so its notice or toast does not return with every tick. It
    // takes another loopAria2List() to start again.
    stopTimer();
    if (reply.msg() == u"MSG_DISK_WRITE_DISABLE")
        showDiskFullNotice();
    else
        toastError(reply.msg());
}

void DownloadSdk::applyAria2List(const std::vector<SdkAria2ListItem> &items)
{
    // The lists overlap: a paused or waiting task is in both downloadingList and waitingList. An
    // item with a status named in none of the three calls is shown nowhere.
    downloadingList.assign(withStatus(items, {u"active", u"paused", u"waiting"}, false));
    waitingList.assign(withStatus(items, {u"paused", u"waiting"}, false));
    completedList.assign(withStatus(items, {u"complete", u"error", u"removed"}, true));
}

void DownloadSdk::loopAria2List()
{
    stopTimer();
    // This object stands for the running poll: it is a child of the controller, and stopTimer()
    // ends the poll by deleting it.
    auto *timer = new QObject(this);
    aria2PollTimer() = timer;
    Clock::current()->repeat(kPollInterval, timer, [this] { pollTick(); });
}

void DownloadSdk::pollTick()
{
    if (m_userRepository && m_userRepository->isDiskFull()) {
        stopTimer();
        return;
    }
    // If answers take longer than the interval, a new read on every tick would keep raising
    // m_aria2Reads, and each answer would be outdated on arrival.
    if (m_aria2ReadsOnTheirWay > 0)
        return;
    getAri2List();
    Log::i(u"循环中: "_s + listType + u"  "_s + toLocalDateTime(Clock::current()->now()).toString(Qt::ISODateWithMs));
}

void DownloadSdk::stopTimer()
{
    // Without a running poll this deletes a null pointer, which does nothing, so it may be called
    // at any time.
    delete aria2PollTimer().data();
}

bool DownloadSdk::isPolling()
{
    return !aria2PollTimer().isNull();
}

QCoro::Task<> DownloadSdk::getM3u8List()
{
    if (m_m3u8Repeating)
        co_return;
    // Stays set during the pauses too, so a call made between two reads returns at once.
    m_m3u8Repeating = true;
    const QPointer<DownloadSdk> self(this);
    // The first read runs whatever m3u8Polling says. The flag is looked at only after a pause, so
    // clearing it lets a read under way finish and fill the lists.
    bool again = co_await readM3u8Once();
    while (again) {
        co_await Clock::sleep(kM3u8Pause);
        if (!self || !m3u8Polling)
            break;
        again = co_await readM3u8Once();
    }
    if (self)
        m_m3u8Repeating = false;
}

QCoro::Task<bool> DownloadSdk::readM3u8Once()
{
    if (m_userRepository && m_userRepository->isDiskFull()) {
        showDiskFullNotice();
        co_return false;
    }
    const QPointer<DownloadSdk> self(this);
    SdkM3u8Data data;
    try {
        data = co_await NasM3u8::getSdkM3u8List();
    } catch (const std::exception &error) {
        // A failed read returns false, which ends the repetition in getM3u8List(); both lists keep
        // their last contents.
        Log::i(u"获取m3u8数据失败 "_s + QString::fromUtf8(error.what()));
        co_return false;
    }
    if (!self)
        co_return false;
    if (data.status() != u"success") {
        Log::i(u"获取m3u8数据失败"_s);
        co_return false;
    }
    std::vector<SdkM3u8Item> results(data.results().begin(), data.results().end());
    m3u8ActiveList.assign(withStatus(results, {u"start", u"complete", u"pending", u"stop"}, true));
    m3u8DoneList.assign(withStatus(results, {u"done", u"error"}, true));
    co_return true;
}

std::optional<QString> DownloadSdk::getRemovePath(const SdkAria2ListItem &item) const
{
    return aria2_rules::removePath(item, uname());
}

QStringList DownloadSdk::removePaths(const std::vector<SdkAria2ListItem> &items) const
{
    QStringList paths;
    for (const SdkAria2ListItem &item : items) {
        if (const std::optional<QString> path = getRemovePath(item))
            paths.append(*path);
    }
    return paths;
}

QCoro::Task<> DownloadSdk::deleteAria2Task(QString gid, SdkAria2ListItem item, bool deleteNas)
{
    // The flag called deleteNas here is passed on as keepOnDevice: true leaves the data in place.
    return deleteOne(downloadingList, std::move(gid), std::move(item), deleteNas, false);
}

QCoro::Task<> DownloadSdk::deleteCompletedAria2Task(QString gid, SdkAria2ListItem item, bool deleteNas)
{
    return deleteOne(completedList, std::move(gid), std::move(item), deleteNas, true);
}

QCoro::Task<> DownloadSdk::deleteOne(ObservableList<SdkAria2ListItem> &list, QString gid, SdkAria2ListItem item,
                                     bool keepOnDevice, bool finished)
{
    // The row disappears before the device has answered. If the device refuses, nothing here puts
    // it back; a later list read does, if the task is still listed.
    takeOut(list, gid);
    const QPointer<DownloadSdk> self(this);
    QCoro::Task<NasAria2::Plain> call = finished ? NasAria2::removeDownloadResult(gid) : NasAria2::remove(gid);
    const NasAria2::Plain reply = co_await std::move(call);
    if (!self)
        co_return;
    std::vector<SdkAria2ListItem> items(1, item);
    co_await afterDelete(reply, items, keepOnDevice);
}

QCoro::Task<> DownloadSdk::deleteCompletedAria2Tasks(std::vector<SdkAria2ListItem> items, bool deleteNas)
{
    const QPointer<DownloadSdk> self(this);
    // One call clears the finished results on the device. The items serve only to work out which
    // data to remove, and completedList is left for the next read to renew.
    const NasAria2::Plain reply = co_await NasAria2::purgeDownloadResult();
    if (self)
        co_await afterDelete(reply, items, deleteNas);
}

QCoro::Task<> DownloadSdk::afterDelete(NasAria2::Plain reply, std::vector<SdkAria2ListItem> items, bool keepOnDevice)
{
    if (!reply.status()) {
        toastError(reply.msg());
        co_return;
    }
    const QPointer<DownloadSdk> self(this);
    QStringList paths;
    // Items without a removal path are skipped, and with no path left no remove request is sent.
    if (!keepOnDevice)
        paths = removePaths(items);
    if (!paths.isEmpty())
        co_await removeDeviceData(paths);
    if (!self)
        co_return;
    // Back to true, the choice that keeps the data, so that removing data must be chosen anew for
    // the next delete.
    deleteNas.set(true);
    showToast(t().lately().successfullyDeleted());
}

QCoro::Task<> DownloadSdk::removeDeviceData(QStringList paths)
{
    // The answer is not looked at: the task itself is gone either way.
    const auto reply = co_await NasFS::remove(paths);
    Log::i(u"aria2 remove nas data: "_s + (reply.status() ? u"ok"_s : reply.msg()));
}

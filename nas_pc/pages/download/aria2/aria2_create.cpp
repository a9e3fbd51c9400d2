/*
 * Turns a pasted link or a chosen torrent file into a download task on the device. Magnet links
 * and torrents go through sendPikpak, other links through sendLink. Both give back a text when
 * there is something to tell the user and nullopt otherwise, which also covers a user who declines
 * to add a duplicate. addLink leaves showing that text to its caller, while addTorrentFile shows
 * it as a toast itself.
 */
#include "nas_pc/pages/download/aria2/aria2_create.h"

#include "nas_aria2/src/i18n/strings.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_sdk/api/aria2.h"
#include "nas_sdk/log/log.h"

#include <QFile>
#include <QFileInfo>
#include <qcoro/qcorofuture.h>

#include <chrono>
#include <optional>

namespace aria2_create {

namespace {

using nas_file_manager::i18n::t;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

constexpr auto kCreatedToastTime = 5s;

// Sends a PikPak task; the refusal's text when the device refused it.
QCoro::Task<std::optional<QString>> sendPikpak(QString uname, std::optional<QString> dlink,
                                               std::optional<QString> torrent)
{
    // The callers fill either dlink or torrent and leave the other empty. The strings are taken by
    // value so that they live in the coroutine while it waits for the reply.
    auto reply = co_await NasAria2::createPikpakTask(uname, dlink, torrent, false);
    if (!reply.status())
        co_return nas_core::ErrorExtension::getErrorCode(reply.msg());
    // A duplicate arrives as a successful reply with this message, so the status check above does
    // not catch it. The task is sent again, with the last argument true, only after the user
    // agrees; a dialog closed without an answer counts as no.
    if (reply.msg() == u"task already created") {
        const std::optional<bool> again =
            co_await DialogUtil::showCommonNormalDialog(t().mine().reminder(), t().mine().task_already_exit());
        if (!again.value_or(false))
            co_return std::nullopt;
        reply = co_await NasAria2::createPikpakTask(uname, dlink, torrent, true);
        if (!reply.status())
            co_return std::nullopt;
    }
    showToast(t().mine().createTaskSuccessDownloadAutoAfterCacheComplete(), kCreatedToastTime);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> sendLink(QString uname, QString link)
{
    const QStringList uris(link);
    const auto reply = co_await NasAria2::createTasks(uname, uris);
    if (!reply.status())
        co_return nas_core::ErrorExtension::getErrorCode(reply.msg());
    // first() needs a non-empty list, so this check must stay ahead of it.
    if (reply.data().isEmpty())
        co_return std::nullopt;
    const SdkAria2CreateErrorData error = reply.data().first().error();
    // A successful reply can still carry an error for the single link that was sent.
    if (error.code() == 1 && !error.message().isEmpty())
        co_return t().mine().addCorrectDownloadLink();
    co_return std::nullopt;
}

} // namespace

// Uses the first line alone: "a\nb" sends "a". This is a plain function that passes on the task of
// the coroutine it picks, which works because that coroutine holds its own copies of the strings.
QCoro::Task<std::optional<QString>> addLink(QString uname, QString text)
{
    const QString firstLine = text.section(u'\n', 0, 0);
    if (firstLine.contains(u"magnet"))
        return sendPikpak(uname, firstLine, std::nullopt);
    return sendLink(uname, firstLine);
}

QCoro::Task<> addTorrentFile(QString uname, QString localPath)
{
    const QFileInfo info(localPath);
    // Turns an oversized file away before it is opened; one of exactly kMaxTorrentBytes passes. A
    // missing file has size 0, passes too, and is reported when opening fails.
    if (info.size() > kMaxTorrentBytes) {
        showToast(nas_aria2::i18n::t().mine().torrentFileTooLarge());
        co_return;
    }
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        Log::e(u"torrent not readable: "_s + file.errorString());
        showToast(t().mine().selectCorrectDownloadTorrent());
        co_return;
    }
    // Read no more than the limit, whatever the file grew to since.
    const QByteArray bytes = file.read(kMaxTorrentBytes + 1);
    // The one extra byte requested above shows that the file is over the limit without reading the
    // rest. An empty result stands for an empty file or a failed read, and both ask for a correct
    // torrent.
    if (bytes.isEmpty() || bytes.size() > kMaxTorrentBytes) {
        showToast(bytes.isEmpty() ? t().mine().selectCorrectDownloadTorrent()
                                  : nas_aria2::i18n::t().mine().torrentFileTooLarge());
        co_return;
    }
    const std::optional<QString> refusal = co_await sendPikpak(uname, std::nullopt, QString::fromLatin1(bytes.toBase64()));
    // Nothing is shown here on success, because sendPikpak has already shown its own toast.
    if (refusal)
        showToast(*refusal);
}

} // namespace aria2_create

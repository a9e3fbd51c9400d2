/*
 * Loads the robot's saved messages page by page into data and carries out what the user does with
 * them: select, move, copy, delete and open. The requests are coroutines, so after a wait they
 * check through a QPointer that the model still exists, and loads also compare m_loadSequence so
 * that a reply overtaken by a newer loadData is dropped. data and selectedL share the same message
 * pointers, and changes to either reach listeners through the observables. A removal goes to the
 * device first and into the lists only when that succeeds.
 */
#include "nas_pc/pages/wx_robot/wx_robot_view_model.h"

#include "nas_core/dialog/loading_overlay.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/notification/eventbus.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_core/utils/file_type_utils.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_copy.h"
#include "nas_pc/pages/file/file_move.h"
#include "nas_pc/pages/file/file_row_open.h"
#include "nas_sdk/api/fs.h"
#include "nas_sdk/api/wx_robot.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/notification/notification.h"
#include "nas_sdk/util/guard.h"
#include "nas_sdk/util/nas_error.h"

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>
#include <qcoro/qcorofuture.h>

using nas_file_manager::i18n::t;

namespace {

QStringList filePaths(const QList<WxMessage> &messages)
{
    QStringList paths;
    for (const WxMessage &message : messages)
        paths.append(message->data().getString("absolute_path"));
    return paths;
}

QList<qint64> itemIds(const QList<WxMessage> &messages)
{
    QList<qint64> ids;
    for (const WxMessage &message : messages)
        ids.append(message->itemid());
    return ids;
}

} // namespace

bool wxMessageHasFile(const SdkWxMsgListItem &message)
{
    const QString type = message.msgtype();
    return type == u"image" || type == u"video" || type == u"emotion" || type == u"file";
}

bool isWxDocument(const QString &extension)
{
    return FileTypeUtils::isDocType(extension);
}

SdkFileItem wxMessageAsFile(const SdkWxMsgListItem &message)
{
    const SdkWxMsgData payload = message.data();
    const QString type = message.msgtype();
    // open calls this only after wxMessageHasFile, so what is neither video nor file there is an
    // image or an emotion; both become PIC.
    const char *kind = type == u"video" ? "VIDEO" : (type == u"file" ? "FILE" : "PIC");
    return SdkFileItem(Json{{"file_name", payload.getString("file_name").toStdString()},
                            {"absolute_path", payload.getString("absolute_path").toStdString()},
                            {"file_ext_name", payload.file_ext_name().toStdString()},
                            {"file_size", payload.file_size()},
                            {"file_type", kind},
                            {"is_file", true},
                            {"status", message.downloadStatus()}});
}

WxRobotViewModel::WxRobotViewModel(QObject *parent)
    : QObject(parent)
{
}

void WxRobotViewModel::appendPage(const QList<SdkWxMsgListItem> &items)
{
    data.update([&items](QList<WxMessage> &list) {
        for (const SdkWxMsgListItem &item : items)
            list.append(std::make_shared<SdkWxMsgListItem>(item));
    });
}

QCoro::Task<> WxRobotViewModel::loadData(int page)
{
    const QPointer<WxRobotViewModel> self(this);
    // Raising the number makes each earlier load or loadMore still waiting give up when its reply
    // comes.
    const quint64 sequence = ++m_loadSequence;
    footer.set(Footer::canLoad);
    const auto reply = co_await NasWxRobot::getWxMsgList(page, kPageSize);
    // A newer load answers for the list.
    if (!self || sequence != m_loadSequence)
        co_return;
    const QList<SdkWxMsgListItem> items = reply.data().list();
    if (page == 0) {
        // The selection follows the reloaded messages by their number.
        QList<WxMessage> kept;
        QList<WxMessage> fresh;
        for (const SdkWxMsgListItem &item : items)
            fresh.append(std::make_shared<SdkWxMsgListItem>(item));
        // A reload makes new objects, so the old pointers in the selection would match nothing in
        // data; each is swapped for the new message with its itemid, and those without one drop
        // out.
        for (const WxMessage &selected : selectedL()) {
            for (const WxMessage &message : fresh) {
                if (message->itemid() == selected->itemid())
                    kept.append(message);
            }
        }
        data.set(fresh);
        selectedL.set(kept);
    } else {
        appendPage(items);
    }
    m_page = page;
}

QCoro::Task<> WxRobotViewModel::refresh()
{
    const QPointer<WxRobotViewModel> self(this);
    co_await loadData(0);
    // Set after the list, so that an empty list can be told apart from one still being loaded.
    if (self)
        loaded.set(true);
}

QCoro::Task<> WxRobotViewModel::loadMore()
{
    const QPointer<WxRobotViewModel> self(this);
    if (footer() == Footer::noMore)
        co_return;
    // Read, not raised: a reload started meanwhile makes this reply stale, since its page would be
    // appended to a different list.
    const quint64 sequence = m_loadSequence;
    const int next = m_page + 1;
    const auto reply = co_await NasWxRobot::getWxMsgList(next, kPageSize);
    if (!self || sequence != m_loadSequence)
        co_return;
    const QList<SdkWxMsgListItem> items = reply.data().list();
    if (reply.status()) {
        m_page = next;
        appendPage(items);
    }
    // A page short of 30 is the last one. With exactly 60 messages, page 1 comes full and gives
    // loaded; only the empty page 2 gives noMore.
    footer.set(items.size() < kPageSize ? Footer::noMore : Footer::loaded);
}

bool WxRobotViewModel::isSelected(const WxMessage &message) const
{
    return selectedL().contains(message);
}

void WxRobotViewModel::setSelected(const WxMessage &message, bool selected)
{
    // Keeps a message from entering the selection twice, which would upset the count checkState
    // compares.
    if (selected == isSelected(message))
        return;
    selectedL.update([&](QList<WxMessage> &list) {
        if (selected)
            list.append(message);
        else
            list.removeOne(message);
    });
}

WxRobotViewModel::CheckState WxRobotViewModel::checkState() const
{
    // Tested first, so that an empty list with nothing selected, 0 of 0, is empty and not ticked.
    // Otherwise the counts alone decide, which holds as long as the selection is part of data.
    if (selectedL().isEmpty())
        return CheckState::empty;
    return selectedL().size() == data().size() ? CheckState::ticked : CheckState::mixed;
}

void WxRobotViewModel::toggleAll()
{
    // A mixed box clears too: with 3 of 30 selected, a click leaves none.
    selectedL.set(checkState() == CheckState::empty ? data() : QList<WxMessage>());
}

bool WxRobotViewModel::selectionHasOnlyFiles() const
{
    // One message of a kind without a file is enough for false; an empty selection gives true.
    for (const WxMessage &message : selectedL()) {
        const QString type = message->msgtype();
        for (const char *withoutFile : {"text", "link", "location", "voice"}) {
            if (type.contains(QLatin1String(withoutFile)))
                return false;
        }
    }
    return true;
}

void WxRobotViewModel::removeFromList(const QList<WxMessage> &messages)
{
    data.update([&messages](QList<WxMessage> &list) {
        for (const WxMessage &message : messages)
            list.removeOne(message);
    });
    selectedL.update([&messages](QList<WxMessage> &list) {
        for (const WxMessage &message : messages)
            list.removeOne(message);
    });
}

// The messages are taken by value, so the coroutine has its own list across the waits, whatever
// happens to the selection meanwhile.
QCoro::Task<> WxRobotViewModel::moveMessages(QList<WxMessage> messages, FileMoveOptions options)
{
    const QPointer<WxRobotViewModel> self(this);
    const QStringList paths = filePaths(messages);
    co_await fileMove(paths, std::move(options));
    // The move tells nothing of its outcome: a file that left its place was moved.
    const auto exist = co_await NasFS::fileListExist(paths);
    if (!self || !exist.status())
        co_return;
    QList<WxMessage> moved;
    for (const WxMessage &message : messages) {
        const auto found = exist.data().infoM().find(message->data().getString("absolute_path").toStdString());
        // The reply maps a path to a number, 0 when nothing is there. A path that is missing from
        // it or has another kind of value counts as not moved, and its message stays.
        if (found != exist.data().infoM().end() && found->is_number_integer() && found->get<int>() == 0)
            moved.append(message);
    }
    selectedL.set({});
    if (moved.isEmpty())
        co_return;
    const auto removed = co_await NasWxRobot::removeMsg(itemIds(moved));
    if (self && removed.status())
        removeFromList(moved);
}

QCoro::Task<> WxRobotViewModel::copyMessages(QList<WxMessage> messages)
{
    const QPointer<WxRobotViewModel> self(this);
    const FileCopyOptions chosenLater;
    co_await fileCopy(filePaths(messages), chosenLater);
    if (self)
        selectedL.set({});
}

QCoro::Task<> WxRobotViewModel::deleteMessages(QList<WxMessage> messages, bool announce)
{
    const QPointer<WxRobotViewModel> self(this);
    const std::optional<bool> confirmed = co_await DialogUtil::showCommonNormalDialog(
        t().common().areYouSureDelete(int(messages.size())), t().common().carefullyDelete());
    // An empty optional differs from true as well, so only an explicit yes goes on.
    if (!self || confirmed != true)
        co_return;
    showLoadingOverlay();
    try {
        const auto reply = co_await NasWxRobot::removeMsg(itemIds(messages));
        if (self && reply.status()) {
            removeFromList(messages);
            // WxRobotPage answers each event with loadData(0). For three messages three reloads
            // start, and the sequence check keeps only the third one's reply.
            for (qsizetype i = 0; announce && i < messages.size(); ++i)
                NasEventBus::fire(RefreshWxRobotEvent{});
        }
        showToast(reply.status() ? t().lately().successfullyDeleted()
                                 : nas_core::ErrorExtension::getErrorCode(NasError::from(reply.msg()).code()));
    } catch (...) {
        // The exception ends here so that closeLoadingOverlay below still runs.
        Log::d(describeError(std::current_exception()));
    }
    closeLoadingOverlay();
}

void WxRobotViewModel::open(const WxMessage &message)
{
    const QString type = message->msgtype();
    if (type == u"text") {
        emit textRequested(message);
        return;
    }
    if (type == u"link") {
        // Only web links are handed to the browser.
        const QString link = message->data().link_url();
        if (!link.isEmpty() && !QDesktopServices::openUrl(QUrl(link)))
            Log::e(QStringLiteral("Could not launch ") + link);
        return;
    }
    if (!wxMessageHasFile(*message))
        return;
    // The list is built when rows is called, not now, so it follows data as it is then. Images,
    // videos and emotions form one group and plain files another: opening an image lists no plain
    // file.
    const auto rows = [self = QPointer<WxRobotViewModel>(this), type] {
        std::vector<SdkFileItem> files;
        if (!self)
            return files;
        const bool pictures = type != u"file";
        for (const WxMessage &each : self->data()) {
            if (wxMessageHasFile(*each) && (each->msgtype() != u"file") == pictures)
                files.push_back(wxMessageAsFile(*each));
        }
        return files;
    };
    FileRowList list{.rows = rows,
                     .selectOnly = [](const SdkFileItem &) {},
                     .unselectAll = [] {},
                     .setStatus = [self = QPointer<WxRobotViewModel>(this)](const QString &path, qint64 status) {
                         if (!self)
                             return;
                         // The message is changed in place through its shared pointer, which data
                         // does not signal, so messageChanged tells it. Each message with this
                         // path is updated.
                         for (const WxMessage &each : self->data()) {
                             if (each->data().getString("absolute_path") == path) {
                                 each->setDownloadStatus(status);
                                 emit self->messageChanged(each);
                             }
                         }
                     },
                     .owner = std::nullopt};
    openFileByKind(wxMessageAsFile(*message), std::move(list));
}

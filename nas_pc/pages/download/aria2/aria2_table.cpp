/*
 * Shows one of DownloadSdk's three task lists as table rows and keeps that list fresh while the
 * table is in use. The constructor binds to the list of its kind and calls load(), which reads
 * once and, after a delay, starts the shared poll; each change of the list then passes through
 * showItems(), rowOf() and buttonsOf(). The poll and listType belong to DownloadSdk and are shared
 * by the tables, so m_loads and m_paused decide whether this table may still start or stop the
 * poll. Row buttons send their calls to the device or go through the SDK's delete operations.
 */
#include "nas_pc/pages/download/aria2/aria2_table.h"

#include "nas_core/widget/text_label.h"
#include "nas_core/dialog/delete_confirm_dialogs.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_core/utils/filesize.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/download/aria2/aria2_task_rules.h"
#include "nas_pc/pages/download/download_sdk.h"
#include "nas_pc/pages/download/open_device_folder.h"
#include "nas_sdk/api/aria2.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

using nas_file_manager::i18n::t;
using namespace Qt::StringLiterals;

// The same red that progressColor() gives a failed task, so the percentage and its bar match.
const QColor kErrorRed(0xFF, 0x4F, 0x4F);

// The order is tied to rowOf(): its five cells fill the first five columns, and the buttons take
// the sixth. Titles are functions, so they can be read again after a change of language.
std::vector<TaskTableColumn> aria2Columns()
{
    return {{[] { return t().onlineDownload().name(); }, 0, false},
            {[] { return t().file().sortSize(); }, 200},
            {[] { return t().onlineDownload().progress(); }, 200},
            {[] { return t().mine().downloadSpeed(); }, 150},
            {[] { return t().mine().status(); }, 150},
            {[] { return t().onlineDownload().operation(); }, 200}};
}

QWidget *newAria2Empty()
{
    auto *empty = new QWidget;
    auto *column = new QVBoxLayout(empty);
    column->setContentsMargins(40, 200, 40, 0);
    column->setSpacing(0);
    column->addWidget(new LoadAssetImage(u"download/icon_bt_empty_download"_s, 90, 90), 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(newTextLabel(getBlackStyle(20, 700), [] { return t().onlineDownload().functionSupportsLink(); },
                                   Qt::AlignCenter));
    column->addSpacing(13);
    column->addWidget(newTextLabel(get606266Style(14),
                                   [] { return t().onlineDownload().usersOperateOnPcOrMobilePhone(); }, Qt::AlignCenter));
    column->addStretch(1);
    return empty;
}

// The value is aria2's own name for the group of tasks. Completed leaves the switch for the last
// return; "stopped" covers failed and removed tasks as well as finished ones, which is why that
// table also has retry buttons.
QString listTypeOf(Aria2TableKind kind)
{
    switch (kind) {
    case Aria2TableKind::downloading:
        return u"active"_s;
    case Aria2TableKind::waiting:
        return u"waiting"_s;
    case Aria2TableKind::completed:
        break;
    }
    return u"stopped"_s;
}

// Takes nothing from the table or the row, since both may be replaced before the reply arrives. A
// success shows nothing here; the row changes when the list does.
QCoro::Task<> runTaskCall(QCoro::Task<NasAria2::Plain> call)
{
    const NasAria2::Plain reply = co_await std::move(call);
    if (!reply.status())
        showToast(nas_core::ErrorExtension::getErrorCode(reply.msg()));
}

// The strings are taken by value because the coroutine outlives the button press that started it.
// Here a success is announced too.
QCoro::Task<> retryTask(QString uname, QString gid)
{
    const auto reply = co_await NasAria2::retryDownloadTask(uname, gid);
    showToast(reply.status() ? u"重试成功"_s : nas_core::ErrorExtension::getErrorCode(reply.msg()));
}

} // namespace

Aria2Table::Aria2Table(Aria2TableKind kind, QWidget *parent)
    : DeviceTaskList(aria2Columns(), newAria2Empty(), parent)
    , m_kind(kind)
    , m_sdk(*Locator::instance().find<DownloadSdk>())
{
    ObservableList<SdkAria2ListItem> &list = kind == Aria2TableKind::downloading ? m_sdk.downloadingList
                                             : kind == Aria2TableKind::waiting   ? m_sdk.waitingList
                                                                                 : m_sdk.completedList;
    // From here on each change of the list rebuilds the rows, so the binding must be in place
    // before load() asks for new data.
    list.bind(this, [this](const std::vector<SdkAria2ListItem> &items) { showItems(items); });
    // State names and button labels are put into the rows as finished strings, so a change of
    // language has to rebuild them from the items already held. The captured reference names the
    // SDK's own list, not a local object, and stays valid after the constructor.
    bindTexts(this, [this, &list] { showItems(list.items()); });
    load();
}

Aria2Table::~Aria2Table()
{
    // The finished tasks' table leaves the shared poll running; the aria2 page
    // stops it when the page itself goes.
    if (m_kind != Aria2TableKind::completed && !m_paused)
        DownloadSdk::stopTimer();
    Log::i(m_kind == Aria2TableKind::downloading ? u"active dispose"_s : u"complete dispose"_s);
}

void Aria2Table::pause()
{
    m_paused = true;
    // Stopping the timer does not reach a load that still sleeps before its poll start; the new
    // number does. A load with number 1 finds 2 after a pause, or 3 after pause and resume, and
    // starts nothing.
    ++m_loads;
    DownloadSdk::stopTimer();
}

void Aria2Table::resume()
{
    // Cleared first, so that the destructor again counts this table as one that has a poll to
    // stop.
    m_paused = false;
    load();
}

// Runs detached from its caller. The table may be deleted during either wait, so `self` is checked
// after each one before a member is touched.
QCoro::Task<> Aria2Table::load()
{
    const QPointer<Aria2Table> self(this);
    const quint64 started = ++m_loads;
    loading.set(true);
    // Shared with the other tables and set before the read, because getAri2List() is not told the
    // kind by argument.
    m_sdk.listType = listTypeOf(m_kind);
    co_await m_sdk.getAri2List();
    if (!self)
        co_return;
    // Done without a look at m_loads: a pause during the read must not leave the table marked as
    // loading.
    loading.set(false);
    // The pause before the poll also lets a replaced table go first, so that the stopTimer() in
    // its destructor does not hit the poll of the new one.
    co_await Clock::sleep(DownloadSdk::kPollStartDelay);
    // The order of the test matters: m_loads is a member and may be read only once `self` is known
    // to be alive.
    if (self && started == m_loads)
        m_sdk.loopAria2List();
}

// All rows are built anew on every change, so nothing may hold on to a row or to an item of the
// list.
void Aria2Table::showItems(const std::vector<SdkAria2ListItem> &items)
{
    std::vector<TaskRow> rows;
    rows.reserve(items.size());
    for (const SdkAria2ListItem &item : items)
        rows.push_back(rowOf(item));
    setRows(std::move(rows));
}

TaskRow Aria2Table::rowOf(const SdkAria2ListItem &item) const
{
    const QString status = item.status();
    const bool failed = status == u"error" || status == u"removed";
    // The short name comes first, the full name second.
    TaskRowCell name{aria2_rules::getName(item, false), aria2_rules::getName(item, true)};
    // A size never breaks inside its figure: the two sizes wrap only after "/".
    const auto unbroken = [](QString size) { return size.replace(u' ', QChar(0x00A0)); };
    // The no-break space ties a figure to its unit, and the zero-width space after "/" offers the
    // one place to wrap, which is why two lines are allowed.
    TaskRowCell size{unbroken(filesize(item.completedLength())) + u'/' + QChar(0x200B)
                     + unbroken(filesize(item.totalLength()))};
    size.maxLines = 2;
    TaskRowCell progress{aria2_rules::progressText(item)};
    // The bar takes the exact ratio while the text is rounded to tens: 456 of 1000 fills 0.456 of
    // the bar and reads "50%".
    progress.progress = aria2_rules::progressRatio(item);
    progress.barColor = aria2_rules::progressColor(status);
    if (failed)
        progress.color = kErrorRed;
    TaskRowCell speed{filesize(item.downloadSpeed()) + u"/s"_s};
    TaskRowCell state{aria2_rules::getStatusName(status)};
    state.maxLines = 2; // "Resource error" wraps in a narrow window rather than losing its end
    return {{name, size, progress, speed, state}, buttonsOf(item)};
}

// Which buttons a row gets depends on the table's kind together with the task's status; delete is
// there in every kind. The actions capture gid, item and user name by value, because the list may
// have changed by the time of the press.
std::vector<TaskTableButton> Aria2Table::buttonsOf(const SdkAria2ListItem &item) const
{
    const QString gid = item.gid();
    std::vector<TaskTableButton> buttons;
    if (m_kind == Aria2TableKind::downloading && item.status() == u"active")
        buttons.push_back({u"pause"_s, u"download/icon_bt_item_pause"_s, 26, t().onlineDownload().paused(),
                           [gid] { runTaskCall(NasAria2::pause(gid)); }});
    if (m_kind == Aria2TableKind::waiting && item.status() == u"paused")
        buttons.push_back({u"start"_s, u"download/icon_bt_item_play"_s, 26, t().onlineDownload().start(),
                           [gid] { runTaskCall(NasAria2::unpause(gid)); }});
    if (m_kind == Aria2TableKind::completed && aria2_rules::isErrorStatus(item))
        buttons.push_back({u"retry"_s, u"download/icon_download_refresh"_s, 22, t().login().retry(),
                           [gid, uname = m_sdk.uname()] { retryTask(uname, gid); }});
    QPointer<DownloadSdk> sdk(&m_sdk);
    const bool finished = m_kind == Aria2TableKind::completed;
    buttons.push_back({u"delete"_s, u"login/icon_close_forgot_pwd"_s, 26, t().onlineDownload().move(),
                       [sdk, gid, item, finished] {
                           // Checked at the press and again in the dialog's answer, since the SDK
                           // could go in between.
                           if (!sdk)
                               return;
                           showDeleteAria2TaskDialog<SdkAria2ListItem>(
                               [sdk, finished](QString taskId, SdkAria2ListItem task, bool keepOnDevice) {
                                   if (!sdk)
                                       return;
                                   // The table's kind chooses the operation, not the task's
                                   // status: tasks of the "stopped" group are deleted by another
                                   // SDK call than those still queued or running.
                                   if (finished)
                                       sdk->deleteCompletedAria2Task(taskId, task, keepOnDevice);
                                   else
                                       sdk->deleteAria2Task(taskId, task, keepOnDevice);
                               },
                               gid, item, sdk->deleteNas);
                       }});
    if (finished)
        buttons.push_back({u"open"_s, u"download/icon_bt_open_file"_s, 26, t().onlineDownload().skipDownloadDir(),
                           [item, uname = m_sdk.uname()] {
                               // Tests "error" alone, so a "complete" task whose length does not
                               // match still opens its folder, beside its retry button.
                               if (item.status() == u"error") {
                                   showToast(t().onlineDownload().downloadFailedUnableOpen());
                                   return;
                               }
                               openDeviceFolder(aria2_rules::openFolderPath(item, uname));
                           }});
    return buttons;
}

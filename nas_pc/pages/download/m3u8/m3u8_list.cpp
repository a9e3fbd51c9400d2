/*
 * Shows one of DownloadSdk's two capture lists as a table. The constructor binds the chosen list
 * to showItems, which rebuilds all rows from it; a language switch does the same, since the rows
 * hold texts already translated. Button actions carry their own copy of the item and never edit
 * the rows, which change only when the SDK's list is shown again. The flag m_completed selects the
 * list, the columns and the row builder, so these have to stay in step.
 */
#include "nas_pc/pages/download/m3u8/m3u8_list.h"

#include "nas_core/dialog/delete_confirm_dialogs.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/theme/app_theme.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/download/download_sdk.h"
#include "nas_pc/pages/download/m3u8/m3u8_actions.h"
#include "nas_pc/pages/download/m3u8/m3u8_empty.h"
#include "nas_pc/pages/download/m3u8/m3u8_item_rules.h"
#include "nas_pc/pages/download/open_device_folder.h"
#include "nas_sdk/util/clock.h"

#include <QPointer>

namespace {

using nas_file_manager::i18n::t;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

const QColor kFailedRed(0xFF, 0x4F, 0x4F);

// The active list gets six columns and the completed one four, without progress and speed.
// activeRow fills five cells and completedRow three, as the last column holds the buttons; a
// column added here needs its cell at the same place there.
std::vector<TaskTableColumn> m3u8Columns(bool completed)
{
    std::vector<TaskTableColumn> columns{{[] { return t().onlineDownload().name(); }, 0, false},
                                         {[] { return t().onlineDownload().duration(); }, 200}};
    if (!completed) {
        columns.push_back({[] { return t().onlineDownload().progress(); }, 150});
        columns.push_back({[] { return t().mine().downloadSpeed(); }, 150});
    }
    columns.push_back({[] { return t().mine().status(); }, 150});
    columns.push_back({[] { return t().onlineDownload().operation(); }, 150});
    return columns;
}

// The item is copied into the dialog's callback as well, because the answer may come after the row
// was rebuilt. `finished` is passed on to remove(), which keeps the file of an active capture
// whatever the answer about the file.
TaskTableButton removeButton(const SdkM3u8Item &item, bool finished, int size)
{
    return {u"remove"_s, u"login/icon_close_forgot_pwd"_s, size, t().onlineDownload().move(), [item, finished] {
                showCommonDialog([item, finished](bool deleteFile) { m3u8_actions::remove(item, finished, deleteFile); });
            }};
}

} // namespace

M3u8List::M3u8List(bool completed, QWidget *parent)
    : DeviceTaskList(m3u8Columns(completed), newM3u8Empty(), parent)
    , m_completed(completed)
    , m_sdk(*Locator::instance().find<DownloadSdk>())
{
    ObservableList<SdkM3u8Item> &list = completed ? m_sdk.m3u8DoneList : m_sdk.m3u8ActiveList;
    list.bind(this, [this](const std::vector<SdkM3u8Item> &items) { showItems(items); });
    // `list` refers to the SDK's own member, so the captured reference stays good after the
    // constructor returns.
    bindTexts(this, [this, &list] { showItems(list.items()); });
    load();
}

M3u8List::~M3u8List()
{
    // load() may still be waiting when the list is destroyed, and it then skips its own reset, so
    // the flag is lowered here.
    loading.set(false);
}

// The completed list waits for the read and then one second more. The active list only starts the
// read, so its indicator lasts about a second however long the device takes. The list may be
// destroyed during either wait, so `loading` is touched again only after `self` is checked.
QCoro::Task<> M3u8List::load()
{
    const QPointer<M3u8List> self(this);
    loading.set(true);
    if (m_completed)
        co_await m_sdk.getM3u8List();
    else
        m_sdk.getM3u8List();
    co_await Clock::sleep(1s);
    if (self)
        loading.set(false);
}

void M3u8List::showItems(const std::vector<SdkM3u8Item> &items)
{
    std::vector<TaskRow> rows;
    rows.reserve(items.size());
    for (const SdkM3u8Item &item : items)
        rows.push_back(m_completed ? completedRow(item) : activeRow(item));
    setRows(std::move(rows));
}

TaskRow M3u8List::activeRow(const SdkM3u8Item &item) const
{
    TaskRowCell progress{QString::number(m3u8_rules::progressPercent(item)) + u'%'};
    progress.progress = m3u8_rules::progressRatio(item);
    progress.barColor = QColor(AppTheme::kPrimary);
    // Only "stop" offers the start button; start, pending and complete all offer pause.
    const bool stopped = item.status() == u"stop";
    TaskTableButton toggle = stopped ? TaskTableButton{u"start"_s, u"download/icon_bt_item_play"_s, 26,
                                                   t().onlineDownload().start(),
                                                   [item] { m3u8_actions::setStatus(u"start"_s, item); }}
                                   : TaskTableButton{u"pause"_s, u"download/icon_bt_item_pause"_s, 26,
                                                   t().onlineDownload().paused(),
                                                   [item] { m3u8_actions::setStatus(u"stop"_s, item); }};
    // A status wraps between words in a narrow window rather than lose its end.
    return {{{m3u8_rules::getName(item, false), m3u8_rules::getName(item, true)},
             {m3u8_rules::getDuration(item.duration())},
             progress,
             {m3u8_rules::getDownloadSpeed(item)},
             {.text = m3u8_rules::statusText(item.status()), .maxLines = 2}},
            {toggle, removeButton(item, false, 26)}};
}

TaskRow M3u8List::completedRow(const SdkM3u8Item &item) const
{
    const bool failed = item.status() == u"error";
    // An invalid colour means the table's own dark text, so only failed rows are tinted.
    const QColor ink = failed ? kFailedRed : QColor();
    TaskRow row{{{m3u8_rules::getName(item, false), m3u8_rules::getName(item, true), ink},
                 {m3u8_rules::getDuration(item.duration()), {}, ink},
                 {m3u8_rules::statusText(item.status()), {}, ink, 2}},
                {}};
    // A failed capture is retried with the same "start" request that resumes a stopped one; the
    // button that opens the folder is kept for finished captures.
    if (failed) {
        row.buttons.push_back({u"retry"_s, u"download/icon_download_refresh"_s, 22, t().login().retry(),
                               [item] { m3u8_actions::setStatus(u"start"_s, item); }});
        row.buttons.push_back(removeButton(item, true, 24));
    } else {
        row.buttons.push_back(removeButton(item, true, 24));
        row.buttons.push_back({u"open"_s, u"download/icon_bt_open_file"_s, 24, t().onlineDownload().skipDownloadDir(),
                               [item] { openDeviceFolder(m3u8_rules::downloadFolder(item)); }});
    }
    return row;
}

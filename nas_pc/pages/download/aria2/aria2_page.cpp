/*
 * Builds the aria2 page as a toolbar above side tabs and one table, and turns toolbar presses into
 * device calls or dialogs. The task lists live in the shared DownloadSdk: the tab counters read
 * their sizes, and the table of the chosen tab shows one of them. Choosing a tab builds a new
 * table, which does its own first read and poll start, so the page itself handles only pausing,
 * resuming and the final stop. Work that waits for the user or the device keeps its own copies or
 * a guarded pointer, since the page may be gone by then.
 */
#include "nas_pc/pages/download/aria2/aria2_page.h"

#include "nas_core/dialog/delete_confirm_dialogs.h"
#include "nas_core/router/locator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_aria2/src/i18n/strings.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/download/aria2/aria2_create.h"
#include "nas_pc/pages/download/aria2/aria2_table.h"
#include "nas_pc/pages/download/aria2/aria2_torrent_input_dialog.h"
#include "nas_pc/pages/download/download_sdk.h"
#include "nas_pc/pages/download/download_side_tabs.h"
#include "nas_pc/pages/download/download_tool_button.h"
#include "nas_pc/pages/download/single_tab_host.h"
#include "nas_pc/pages/file/local_pickers.h"
#include "nas_sdk/api/aria2.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using nas_file_manager::i18n::t;
using namespace Qt::StringLiterals;

// The task is a by-value parameter, so it lives in this coroutine's frame until the reply is in.
// Callers drop the returned task and nothing here touches the page, which may therefore close
// meanwhile. A success shows nothing; a refusal becomes a toast.
QCoro::Task<> runAllCall(QCoro::Task<NasAria2::Plain> call)
{
    const NasAria2::Plain reply = co_await std::move(call);
    if (!reply.status())
        showToast(nas_core::ErrorExtension::getErrorCode(reply.msg()));
}

} // namespace

// DownloadSdk must be registered with the Locator before a page is built, because the result of
// find() is dereferenced at once.
Aria2Page::Aria2Page(QWidget *parent)
    : QWidget(parent)
    , m_sdk(*Locator::instance().find<DownloadSdk>())
{
    setObjectName(QStringLiteral("aria2Page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("aria2Toolbar"));
    toolbar->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the tint on the toolbar itself; a bare rule would be inherited by the
    // buttons inside it.
    toolbar->setStyleSheet(QStringLiteral("#aria2Toolbar{background:rgba(0,0,0,13);}"));
    toolbar->setFixedHeight(46);
    auto *tools = new QHBoxLayout(toolbar);
    tools->setContentsMargins(12, 0, 12, 0);
    tools->setSpacing(12);
    tools->addWidget(newDownloadToolButton(toolbar, u"addLink"_s, u"mine/icon_download_link"_s, 26,
                                           [] { return t().onlineDownload().addLinkTask(); }, [this] { openLinkDialog(); }));
    tools->addWidget(newDownloadToolButton(toolbar, u"addTorrent"_s, u"mine/icon_bt_file"_s, 26,
                                           [] { return t().onlineDownload().addTorrentFiles(); }, [this] { addTorrent(); }));
    tools->addWidget(newDownloadToolButton(toolbar, u"deleteCompleted"_s, u"mine/icon_bt_delete"_s, 26,
                                           [] { return t().mine().deleteCompletedTask(); }, [this] { deleteCompleted(); }));
    tools->addWidget(newDownloadToolButton(toolbar, u"pauseAll"_s, u"mine/icon_bt_pause"_s, 26,
                                           [] { return t().mine().suspendAllTasks(); },
                                           [] { runAllCall(NasAria2::pauseAll()); }));
    tools->addWidget(newDownloadToolButton(toolbar, u"startAll"_s, u"mine/icon_bt_play"_s, 26,
                                           [] { return t().mine().startAllTasks(); },
                                           [] { runAllCall(NasAria2::unpauseAll()); }));
    tools->addStretch(1);
    column->addWidget(toolbar);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    m_sideTabs = new DownloadSideTabs(70, this);
    // Each counter counts the rows its tab lists (the device's own counters
    // leave out the paused and waiting tasks that the first tab shows too).
    m_sideTabs->addEntry(u"download/icon_aria2_drawer_download"_s, [] { return t().mine().underDownload(); },
                         m_sdk.downloadingList, [this] { return qint64(m_sdk.downloadingList.size()); });
    m_sideTabs->addEntry(u"download/icon_aria2_drawer_wait"_s, [] { return t().mine().waiting(); }, m_sdk.waitingList,
                         [this] { return qint64(m_sdk.waitingList.size()); });
    m_sideTabs->addEntry(u"download/icon_aria2_drawer_complite"_s, [] { return t().mine().completed(); },
                         m_sdk.completedList, [this] { return qint64(m_sdk.completedList.size()); });
    connect(m_sideTabs, &DownloadSideTabs::tabChosen, this, &Aria2Page::showTab);
    body->addWidget(m_sideTabs);
    m_tabArea = new SingleTabHost(this);
    body->addWidget(m_tabArea, 1);
    column->addLayout(body, 1);
    // Needs m_sideTabs and m_tabArea, so it comes last. It also gives m_table its first value,
    // which pause(), resume() and the destructor use without a null check.
    showTab(0);
}

// The child widgets are deleted only after this body, in the base destructors, so m_table can
// still be asked here.
Aria2Page::~Aria2Page()
{
    // Whichever table is shown, no poll outlives the page (a paused one stopped it already).
    if (!m_table->isPaused())
        DownloadSdk::stopTimer();
}

// The search goes through all levels of children; the result is null when no tool button has that
// object name.
QToolButton *Aria2Page::toolButton(const QString &name) const
{
    return findChild<QToolButton *>(name);
}

// The index is cast straight to Aria2TableKind, so the tabs must be added in the order of that
// enum: 0 downloading, 1 waiting, 2 completed. There is no range check.
void Aria2Page::showTab(int index)
{
    m_sideTabs->selectedTab.set(index);
    // The new table reads at once and restarts the poll.
    m_table = m_tabArea->replace(new Aria2Table(static_cast<Aria2TableKind>(index)));
}

void Aria2Page::pause()
{
    m_table->pause();
}

void Aria2Page::resume()
{
    m_table->resume();
}

// The user name is copied when the dialog opens, so the dialog needs nothing from the page when
// the text is sent.
void Aria2Page::openLinkDialog()
{
    Aria2TorrentInputDialog::show([uname = m_sdk.uname()](QString text) { return aria2_create::addLink(uname, text); });
}

void Aria2Page::addTorrent()
{
    // The page may go while the picker is open: the task is for the user it was opened for.
    [](QString uname) -> QCoro::Task<> {
        // The lambda captures nothing on purpose: its closure is a temporary that is gone once the
        // coroutine first suspends, while the parameter `uname` is kept in the coroutine's frame.
        const QString filter = nas_aria2::i18n::t().mine().torrentFiles() + u" (*.torrent)"_s;
        const std::optional<QString> path = co_await LocalPickers::instance().file(filter);
        if (path)
            co_await aria2_create::addTorrentFile(uname, *path);
    }(m_sdk.uname());
}

void Aria2Page::deleteCompleted()
{
    if (m_sdk.completedList.isEmpty())
        return;
    // The dialog may be answered much later, so its callback checks this guarded pointer instead
    // of using m_sdk.
    QPointer<DownloadSdk> sdk(&m_sdk);
    // The arguments for a single task stay empty here; the tasks come from the list passed last,
    // and the callback receives them as a vector.
    showDeleteAria2TaskDialog<SdkAria2ListItem>(
        {}, QString(), SdkAria2ListItem(), m_sdk.deleteNas,
        [sdk](std::vector<SdkAria2ListItem> items, bool keepOnDevice) {
            if (sdk)
                sdk->deleteCompletedAria2Tasks(std::move(items), keepOnDevice);
        },
        &m_sdk.completedList);
}

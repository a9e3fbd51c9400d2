/*
 * Joins the toolbar, the side tabs and one M3u8List into a page, and turns the SDK's repeated read
 * on and off with the page's life. A chosen tab goes through showTab, which replaces the list
 * rather than hiding it. The polling flag lives in the shared DownloadSdk, so m_paused records
 * whether this page still has a claim on it. DownloadSdk has to be registered with the Locator
 * before a page is built.
 */
#include "nas_pc/pages/download/m3u8/m3u8_page.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/download/download_sdk.h"
#include "nas_pc/pages/download/download_side_tabs.h"
#include "nas_pc/pages/download/download_tool_button.h"
#include "nas_pc/pages/download/single_tab_host.h"
#include "nas_pc/pages/download/m3u8/m3u8_actions.h"
#include "nas_pc/pages/download/m3u8/m3u8_list.h"
#include "nas_sdk/log/log.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcoro/qcorofuture.h>

namespace {

using nas_file_manager::i18n::t;
using namespace Qt::StringLiterals;

// Uses nothing of the page, which may be closed while the question is open. A dialog that ends
// without an answer counts as a no, and the SDK is checked after the wait.
QCoro::Task<> confirmAndClear(QPointer<DownloadSdk> sdk, bool completed)
{
    const std::optional<bool> confirmed =
        co_await DialogUtil::showCommonNormalDialog(t().common().delete_(), t().mine().confirmToDelete());
    if (confirmed.value_or(false) && sdk)
        co_await m3u8_actions::clearAll(*sdk, completed);
}

} // namespace

M3u8Page::M3u8Page(QWidget *parent)
    : QWidget(parent)
    , m_sdk(*Locator::instance().find<DownloadSdk>())
{
    setObjectName(u"m3u8Page"_s);
    resume();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *topBar = new QWidget(this);
    topBar->setFixedHeight(46);
    auto *bar = new QHBoxLayout(topBar);
    bar->setContentsMargins(12, 0, 12, 0);
    bar->setSpacing(12);
    bar->addWidget(newDownloadToolButton(topBar, u"oneClickClear"_s, u"mine/icon_bt_delete"_s, 26,
                                         [] { return t().onlineDownload().oneClickClear(); }, [this] { clearAll(); }));
    auto *hint = new QLabel(topBar);
    hint->setTextFormat(Qt::PlainText);
    get606266Style(15).applyTo(hint);
    bindTexts(hint, [hint] { hint->setText(t().onlineDownload().taskFailsRetry()); });
    bar->addWidget(hint, 1);
    column->addWidget(topBar);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    m_sideTabs = new DownloadSideTabs(35, this);
    m_sideTabs->addEntry(u"download/icon_aria2_drawer_download"_s, [] { return t().mine().underDownload(); },
                         m_sdk.m3u8ActiveList, [this] { return qint64(m_sdk.m3u8ActiveList.size()); });
    m_sideTabs->addEntry(u"download/icon_aria2_drawer_complite"_s, [] { return t().mine().completed(); },
                         m_sdk.m3u8DoneList, [this] { return qint64(m_sdk.m3u8DoneList.size()); });
    connect(m_sideTabs, &DownloadSideTabs::tabChosen, this, &M3u8Page::showTab);
    body->addWidget(m_sideTabs);
    m_tabArea = new SingleTabHost(this);
    body->addWidget(m_tabArea, 1);
    column->addLayout(body, 1);
    // Comes last, because showTab needs both m_sideTabs and m_tabArea.
    showTab(0);
}

M3u8Page::~M3u8Page()
{
    Log::i(u"m3u8 dispose"_s);
    // A paused page stopped its reading already; the controller may be
    // reading for another main page's centre by now.
    if (!m_paused)
        m_sdk.m3u8Polling = false;
}

// Index 1 is the completed list, the entry the constructor adds second. Each new list runs its own
// load(), so every switch asks for the captures again.
void M3u8Page::showTab(int index)
{
    m_sideTabs->selectedTab.set(index);
    m_list = m_tabArea->replace(new M3u8List(index == 1));
}

void M3u8Page::pause()
{
    m_paused = true;
    m_sdk.m3u8Polling = false;
}

// The constructor calls this too, so a new page starts unpaused. The read isn't awaited; its
// results reach the rows through the bound lists.
void M3u8Page::resume()
{
    m_paused = false;
    m_sdk.m3u8Polling = true;
    m_sdk.getM3u8List();
}

// The tab is read at the click and passed on as a value, so switching tabs while the question is
// open doesn't change which list is cleared.
void M3u8Page::clearAll()
{
    confirmAndClear(&m_sdk, m_sideTabs->selectedTab.value() != 0);
}

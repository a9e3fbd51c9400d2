#include "nas_pc/pages/sync/sync_page.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/list_states.h"
#include "nas_core/widget/min_size.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/sync/sync_create_button.h"
#include "nas_pc/pages/sync/sync_data_table.h"
#include "nas_pc/pages/sync/sync_empty_widget.h"
#include "nas_pc/pages/sync/sync_events.h"
#include "nas_pc/pages/sync/sync_images.h"
#include "nas_pc/pages/sync/sync_sdk.h"
#include "nas_sdk/api/sync.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/next_signal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <qcoro/qcorofuture.h>

using namespace Qt::StringLiterals;
using nas_file_manager::i18n::t;

Sync::Sync(QWidget *parent)
    : QWidget(parent)
    , m_sdk(Locator::instance().put(std::make_unique<SyncSdk>()))
{
    loadSyncImages();
    setObjectName(QStringLiteral("syncPage"));

    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *titleArea = new QWidget;
    auto *titleRow = new QHBoxLayout(titleArea);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(30);
    titleRow->addWidget(new CreateSyncButton);
    MyButton::Style clearStyle = MyButton::outlined(QColor(0x4887F8), 13);
    clearStyle.padding = {2, 0, 2, 0};
    m_clear = new MyButton(QString(), [this] { clearAll(); }, clearStyle);
    m_clear->setObjectName(QStringLiteral("syncClearAll"));
    // 102 wide, or as wide as a longer text needs.
    m_clear->setFixedHeight(45);
    m_clear->setMinimumWidth(102);
    titleRow->addWidget(m_clear);
    titleRow->addStretch(1);
    column->addWidget(new TopHeaderWidget({.title = titleArea, .padding = QMargins(24, 16, 24, 0)}));

    m_hint = new QWidget;
    auto *hintRow = new QHBoxLayout(m_hint);
    hintRow->setContentsMargins(24, 12, 24, 0);
    hintRow->setSpacing(0);
    auto *hintText = new QLabel;
    hintText->setTextFormat(Qt::PlainText);
    get606266Style(14).applyTo(hintText);
    hintRow->addWidget(hintText);
    auto *hintLink = new MyButton(QString(), [] { openSyncDownloadPage(); },
                                  MyButton::Style{.fontSize = 14, .textColor = QColor(0x4887F8), .width = 0, .height = 24,
                                                  .padding = {}});
    hintLink->setCursor(Qt::PointingHandCursor);
    hintRow->addWidget(hintLink);
    hintRow->addStretch(1);
    column->addWidget(m_hint);

    m_body = new QStackedWidget;
    m_table = new SyncDataTableWidget(*m_sdk);
    m_body->addWidget(m_table);
    m_states = new ListStates(m_body, {u"sync/icon_sync_cloud"_s, {93, 67}, [] { return QString(); }},
                              [this] { loadData(); });
    column->addWidget(m_states, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // As narrow as its table allows, so that it fits beside the side menu in the smallest window.
    outer->addWidget(new MinSize(page, 0));

    bindTexts(this, [this, hintText, hintLink] {
        m_clear->setText(t().onlineDownload().oneClickClear());
        hintText->setText(t().mine().syncComputerOrMobileDownload());
        hintLink->setText(t().mine().verySync());
        // The empty state's texts are many: it is made again in the new language.
        delete m_empty;
        m_empty = new SyncEmptyWidget;
        m_body->addWidget(m_empty);
        showBody();
    });
    connect(&m_sdk->folderList, &ObservableSignals::changed, this, &Sync::showBody);
    isLoading.bind(this, [this](bool) { showBody(); });

    const QPointer<Sync> self(this);
    m_refresh = NasEventBus::on<SyncRefreshEvent>([self](const SyncRefreshEvent &) {
        if (self)
            self->onRefreshEvent();
    });
}

Sync::~Sync()
{
    m_refresh.cancel();
    if (m_sdk)
        m_sdk->stopPolling();
    Log::i(u"object dipose"_s);
}

SyncSdk &Sync::sdk() const
{
    return *m_sdk;
}

void Sync::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The main page makes its sections at once: the disks are read when the page is first seen.
    if (!std::exchange(m_initialised, true))
        m_sdk->onInit();
    loadData();
}

void Sync::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_sdk)
        m_sdk->stopPolling();
}

QCoro::Task<> Sync::loadData()
{
    const QPointer<Sync> self(this);
    isLoading.set(true);
    if (m_sdk->isRequesting) {
        // Back during a poll of the last visit: its answer is the first poll.
        co_await NextSignal(m_sdk.data(), &SyncSdk::pollEnded);
    } else {
        auto poll = m_sdk->getVerySync();
        co_await std::move(poll);
    }
    // The poll's controller may go with its route too: the wait then ends unanswered.
    if (!self || !m_sdk)
        co_return;
    m_firstPollFailed = m_sdk->lastPollFailed;
    // A page left during its first poll does not poll on.
    if (isVisible())
        m_sdk->startPolling();
    isLoading.set(false);
}

void Sync::showBody()
{
    const bool empty = m_sdk->folderList.isEmpty();
    const bool loading = isLoading.value();
    m_hint->setVisible(!loading && !empty);
    if (loading)
        m_states->setState(ListStates::State::loading);
    else if (empty && m_firstPollFailed)
        m_states->setState(ListStates::State::error);
    else
        m_states->setState(ListStates::State::content);
    if (m_empty)
        m_body->setCurrentWidget(empty ? static_cast<QWidget *>(m_empty) : m_table);
}

QCoro::Task<> Sync::onRefreshEvent()
{
    auto refresh = m_sdk->refreshNow();
    co_await std::move(refresh);
    // A folder being created waits for this: it is in the list now, or a poll for it is pending.
    DialogUtil::dismissCustomLoadingDialog();
}

QCoro::Task<> Sync::clearAll()
{
    const QPointer<Sync> self(this);
    if (m_sdk->folderList.isEmpty()) {
        showToast(t().mine().noFilesAvailableForDeletion());
        co_return;
    }
    auto question = DialogUtil::showCommonNormalDialog(t().mine().confirmToDelete(), t().mine().removeAllCurrentSyncTasks());
    const std::optional<bool> confirmed = co_await std::move(question);
    if (!self || confirmed != true)
        co_return;
    // Held weakly: the window may close while a removal is on its way.
    const QPointer<DialogHost> host = DialogHost::of(this);
    if (host)
        host->showLoading(t().mine().deletingSyncFiles() + u"..."_s);
    while (self && !m_sdk->folderList.isEmpty()) {
        const QString id = m_sdk->folderList.at(0).id();
        auto removal = NasSync::deleteSyncFolders(id);
        const auto reply = co_await std::move(removal);
        if (!self)
            co_return;
        if (!reply.status()) {
            showToast(t().mine().deletionFailure());
            break;
        }
        m_sdk->removeFolder(id);
        if (m_sdk->folderList.isEmpty())
            showToast(t().lately().successfullyDeleted());
    }
    if (self && host && host->isLoading())
        host->dismiss();
}

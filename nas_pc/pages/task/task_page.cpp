/*
 * Builds the transfer page: tabs with counters, a location line with bulk buttons, and a navigator
 * that shows the tab container or a folder job's list. Two things steer it, the current tab in
 * TaskSdk and the route on top of the navigator. A tab change redraws the location and the buttons
 * directly. A route change first reads the folder job from the database, stores it in m_openJobId
 * and m_openJob, and then redraws both. The bulk buttons write to the task database, which the
 * lists follow by themselves.
 */
#include "nas_pc/pages/task/task_page.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/elided_label.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/min_size.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/task/task_container.h"
#include "nas_pc/pages/task/task_delete.h"
#include "nas_pc/pages/task/task_images.h"
#include "nas_pc/pages/task/task_navigator.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_task/src/net_connection_widget.h"
#include "nas_task/src/task_file_opt_sdk.h"
#include "nas_task/src/task_sdk.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>

namespace {

using nas_file_manager::i18n::t;

constexpr int kMinWidth = 800;
const QColor kTabDark(0x2B, 0x29, 0x29);
const QColor kTabGrey(0x90, 0x93, 0x99);

// Hands a new controller to the locator and returns a reference to the one that put() gives back;
// the page keeps only that reference.
template<class Controller>
Controller &registered()
{
    return *Locator::instance().put(std::make_unique<Controller>());
}

// One tab of the header: icon and title, dark when selected, and the tab's counter.
class TabButton : public QWidget
{
public:
    TabButton(const TaskPage &page, int index, std::function<void()> onTap)
        : m_icon(new QToolButton(this))
        , m_badge(new QLabel(this))
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("taskTab%1").arg(index));
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 20, 0);
        row->setSpacing(4);
        m_icon->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_icon->setIconSize(QSize(16, 16));
        m_icon->setAutoRaise(true);
        m_icon->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;padding:0;}"));
        // The tool button takes its own mouse events, so a click on it does not reach
        // mouseReleaseEvent() below; that one serves the badge and the free space around it.
        connect(m_icon, &QToolButton::clicked, this, [this] { m_onTap(); });
        row->addWidget(m_icon);
        m_badge->setObjectName(QStringLiteral("taskBadge%1").arg(index));
        m_badge->setFixedHeight(15);
        m_badge->setAlignment(Qt::AlignCenter);
        m_badge->setStyleSheet(QStringLiteral("QLabel{background:#EEEFF2;border-radius:3px;color:#606266;"
                                              "font-size:10px;padding:0 4px;}"));
        row->addWidget(m_badge, 0, Qt::AlignTop);
        TaskSdk &sdk = page.sdk();
        const TaskPage *owner = &page;
        // The tab's index also selects its descriptor and its counter, so the tabs must stand in
        // the order of pages(). Icon, text and weight are set together, as all three depend on the
        // selection.
        const auto refresh = [this, owner, index] {
            TaskSdk &controller = owner->sdk();
            const bool selected = controller.currentPage() == index;
            const TaskTab &tab = controller.pages()[std::size_t(index)];
            m_icon->setIcon(assetIcon(tab.icon, selected ? kTabDark : kTabGrey));
            m_icon->setText(tab.title());
            TextStyle{selected ? kTabDark : kTabGrey, 16, selected ? 500 : 400}.applyTo(m_icon);
            const qint64 count = controller.tasksTotal().value(index);
            m_badge->setText(QString::number(count));
            // A count of 0 hides the badge rather than showing a zero.
            m_badge->setVisible(count > 0);
        };
        // The observables are reached through their common base, so one loop connects them all.
        // Every tab listens to every counter and picks out its own value.
        for (ObservableSignals *value : std::initializer_list<ObservableSignals *>{
                 &sdk.currentPage, &sdk.uploadCount, &sdk.downloadCount, &sdk.finishedCount})
            connect(value, &ObservableSignals::changed, this, refresh);
        bindTexts(this, refresh);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *) override { m_onTap(); }

private:
    QToolButton *m_icon;
    QLabel *m_badge;
    std::function<void()> m_onTap;
};

QPushButton *bulkButton(const QString &icon, const QString &label, std::function<void()> onPressed)
{
    auto *button = new QPushButton(assetIcon(icon), label);
    // The last path segment serves as the object name: "task/stop_all" gives "stop_all".
    button->setObjectName(icon.section(u'/', -1));
    button->setIconSize(QSize(20, 20));
    button->setFixedHeight(36);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton{background:#F2F3F5;border:none;border-radius:4px;color:#2B2929;"
                                         "font-size:16px;padding:0 14px;}QPushButton:hover{background:#E4E7ED;}"));
    // The button is the connection's context, so the callback goes with it when the row is
    // rebuilt.
    QObject::connect(button, &QPushButton::clicked, button, std::move(onPressed));
    return button;
}

// Takes the actions by value: the coroutine is suspended while the dialog is open, and a reference
// could outlive the caller's list.
QCoro::Task<> cancelAllAfterAsking(QList<JobAction> actions)
{
    QFuture<std::optional<bool>> asked =
        DialogUtil::showCommonNormalDialog(t().task().cancelTask(), t().task().confirmCancelAll());
    const std::optional<bool> answer = co_await asked;
    // A dialog closed without an answer counts as a no.
    if (!answer.value_or(false))
        co_return;
    QCoro::Task<int> cancelling = database().taskDao().cancelAllJob(actions);
    co_await cancelling;
}

} // namespace

TaskPage::TaskPage(QWidget *parent)
    : QWidget(parent)
    , m_sdk(registered<TaskSdk>())
    , m_operations(registered<TaskFileOptSdk>())
{
    loadTaskImages();
    setObjectName(QStringLiteral("taskPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#taskPage{background:white;}"));

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("taskPageContent"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("#taskPageContent{background:palette(base);}"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 16, 24, 8);
    column->setSpacing(0);
    // The section's title in the header, the tabs on their own row: the
    // header's shared entries leave the tabs no room beside them in a small window.
    auto *title = new QLabel(content);
    title->setObjectName(QStringLiteral("pageTitle"));
    title->setTextFormat(Qt::PlainText);
    // Bold rather than semi-bold: the Chinese face has no semi-bold and would show regular.
    get2B2929Style(20, 700).applyTo(title);
    column->addWidget(new TopHeaderWidget({.title = title}, content));
    column->addWidget(newTabBar());
    column->addWidget(new NetConnectionWidget);

    auto *location = new QWidget(content);
    location->setFixedHeight(56);
    auto *locationRow = new QHBoxLayout(location);
    locationRow->setContentsMargins(0, 0, 0, 0);
    locationRow->setSpacing(0);
    m_locationPrefix = new QLabel(location);
    m_locationPrefix->setTextFormat(Qt::PlainText);
    get606266Style(14).applyTo(m_locationPrefix);
    locationRow->addWidget(m_locationPrefix);
    m_tabLink = new QPushButton(location);
    m_tabLink->setObjectName(QStringLiteral("taskLocationTab"));
    m_tabLink->setFlat(true);
    m_tabLink->setCursor(Qt::PointingHandCursor);
    m_tabLink->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:#4887F8;"
                                            "font-size:14px;padding:0;}"));
    // Reads m_navigator at the click, not here, where it has not been created yet.
    connect(m_tabLink, &QPushButton::clicked, this, [this] { m_navigator->popToRoot(); });
    locationRow->addWidget(m_tabLink);
    m_folderName = new ElidedLabel(location);
    m_folderName->setTextFormat(Qt::PlainText);
    get606266Style(14).applyTo(m_folderName);
    locationRow->addWidget(m_folderName, 1);
    m_bulkRow = new QHBoxLayout;
    m_bulkRow->setSpacing(12);
    locationRow->addLayout(m_bulkRow);
    column->addWidget(location);

    // The navigator calls this builder for "/" inside its own constructor, before m_navigator is
    // assigned, so the builder itself must not use that member. A route that ends in a number gets
    // a new sub-task list each time.
    m_navigator = new TaskNavigator([this](const QString &name, const QList<TaskletStatus> &statuses) -> QWidget * {
        if (const std::optional<qint64> jobId = routeJobId(name))
            return newSubTaskList(*jobId, statuses);
        // There is one tab container; a second request for the root returns null, which push()
        // ignores.
        if (m_container)
            return nullptr;
        m_container = new TaskContainer(m_sdk, m_operations, [this](qint64 jobId, QList<TaskletStatus> statuses) {
            openFolder(jobId, statuses);
        });
        return m_container;
    });
    connect(m_navigator, &TaskNavigator::routeChanged, this, &TaskPage::followRoute);
    // The signal for "/" went out in the navigator's constructor, before the connection above, so
    // the first route is followed by hand.
    followRoute(m_navigator->currentName());
    column->addWidget(m_navigator, 1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new MinSize(content, kMinWidth));

    // The location names the tab and the buttons act on its actions, so both must follow the tab.
    connect(&m_sdk.currentPage, &ObservableSignals::changed, this, [this] {
        showLocation();
        showBulkButtons();
    });
    // Bound last, as the callback uses the location labels and the button row created above.
    bindTexts(this, [this, title] {
        title->setText(t().menu().task());
        showLocation();
        showBulkButtons();
    });
}

QWidget *TaskPage::newTabBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("taskTabBar"));
    bar->setFixedHeight(48);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(12);
    for (int index = 0; index < int(m_sdk.pages().size()); ++index)
        row->addWidget(new TabButton(*this, index, [this, index] { selectTab(index); }));
    row->addStretch(1);
    return bar;
}

void TaskPage::selectTab(int index)
{
    // A folder's list was opened with the old tab's statuses, so it is closed before the tab
    // changes.
    m_navigator->popToRoot();
    m_sdk.currentPage.set(index);
}

void TaskPage::openFolder(qint64 jobId, const QList<TaskletStatus> &statuses)
{
    // Job 42 becomes the route "/42", which routeJobId() turns back into 42 in the builder and in
    // followRoute().
    m_navigator->push(u'/' + QString::number(jobId), statuses);
}

// After the frame: the job of the route on top, then the counters.
void TaskPage::followRoute(const QString &name)
{
    // Each route change takes a new number, so that only the latest one may update the page. If
    // "/42" got number 5 and the user returns to "/" with number 6 before job 42 has been read,
    // the late answer finds 5 != 6 and is dropped.
    const quint64 generation = ++m_routeGeneration;
    QTimer::singleShot(0, this, [this, name, generation] {
        // The values are passed as parameters because a coroutine keeps copies of its parameters,
        // while a lambda's captures would be gone with the lambda object at the first suspension.
        [](QPointer<TaskPage> page, QString route, quint64 generation) -> QCoro::Task<> {
            const std::optional<qint64> jobId = routeJobId(route);
            std::optional<JobDetail> job;
            if (jobId) {
                QCoro::Task<std::optional<JobDetail>> reading = database().taskDao().getJobById(*jobId);
                job = co_await reading;
            }
            if (!page || page->m_routeGeneration != generation)
                co_return;
            // The id is kept even when no job was found for it: m_openJobId says that a folder is
            // open, m_openJob only adds its details.
            page->m_openJobId = jobId;
            page->m_openJob = job;
            page->showLocation();
            page->showBulkButtons();
            emit page->openJobChanged();
            QCoro::Task<> counting = page->m_sdk.refreshCounters();
            co_await counting;
        }(this, name, generation);
    });
}

QString TaskPage::locationText() const
{
    return m_locationPrefix->text() + m_tabLink->text() + m_folderName->text();
}

void TaskPage::showLocation()
{
    m_locationPrefix->setText(t().mine().currentLocation());
    m_tabLink->setText(m_sdk.pages()[std::size_t(m_sdk.currentPage())].title());
    if (!m_openJobId) {
        m_folderName->setText(QString());
        return;
    }
    const QString source = m_openJob ? m_openJob->src() : QString();
    // Shows the last segment of the source path: "/photos/trip" appears as " / trip". A job that
    // was not found leaves the name empty.
    m_folderName->setText(QStringLiteral(" / ") + source.section(u'/', -1));
}

// Read from the layout, so the list matches the row now shown; the pointers hold only until
// showBulkButtons() rebuilds it.
QList<QPushButton *> TaskPage::bulkButtons() const
{
    QList<QPushButton *> buttons;
    for (int i = 0; i < m_bulkRow->count(); ++i) {
        if (auto *button = qobject_cast<QPushButton *>(m_bulkRow->itemAt(i)->widget()))
            buttons.append(button);
    }
    return buttons;
}

// Rebuilds the row from scratch. The callbacks copy the tab's actions and the open folder at this
// moment, so this must run again whenever the tab, the route or the language changes.
void TaskPage::showBulkButtons()
{
    while (QLayoutItem *item = m_bulkRow->takeAt(0)) {
        // Deleting a layout item does not delete its widget, so the button is deleted on its own.
        delete item->widget();
        delete item;
    }
    const int tab = m_sdk.currentPage();
    // Tabs 0 and 1 get start, pause and cancel, tab 2 gets one clearing button, and a higher index
    // gets none; the check also comes before the index is used on pages().
    if (tab >= 3)
        return;
    const TaskTab &descriptor = m_sdk.pages()[std::size_t(tab)];
    const QList<JobAction> actions = descriptor.actions;
    const QList<TaskletStatus> statuses = descriptor.statuses;
    const std::optional<JobDetail> folder = m_openJobId ? m_openJob : std::nullopt;
    const bool inFolder = m_openJobId.has_value();
    // The 0 only fills the place when no folder is open; the callbacks test inFolder before using
    // the id.
    const qint64 folderId = m_openJobId.value_or(0);
    TaskDao &dao = database().taskDao();
    if (tab == 2) {
        m_bulkRow->addWidget(bulkButton(QStringLiteral("task/cancel_all"), t().task().clearAll(), [=] {
            // At the root this covers the tab's actions and statuses; in a folder it covers that
            // job alone, and nothing happens if the job was not found.
            if (!inFolder)
                deleteAllTask(actions, statuses);
            else if (folder)
                deleteTask(folder->id());
        }));
        return;
    }
    // The DAO is captured by reference, since a plain [=] would copy the object behind it. In a
    // folder the button acts on that one job, otherwise on all jobs with the tab's actions.
    m_bulkRow->addWidget(bulkButton(QStringLiteral("task/start_all"), t().task().allStarted(), [=, &dao] {
        inFolder ? dao.startJob(folderId) : dao.startAllJob(actions);
    }));
    m_bulkRow->addWidget(bulkButton(QStringLiteral("task/stop_all"), t().task().pauseAll(), [=, &dao] {
        inFolder ? dao.pauseJob(folderId) : dao.pauseAllJob(actions);
    }));
    m_bulkRow->addWidget(bulkButton(QStringLiteral("task/cancel_all"), t().task().cancelAll(), [=, &dao] {
        // Only cancelling a whole tab asks first; a folder job is cancelled at once. The asking
        // coroutine is not awaited and runs on after the click returns.
        if (inFolder)
            dao.cancelJob(folderId);
        else
            cancelAllAfterAsking(actions);
    }));
}

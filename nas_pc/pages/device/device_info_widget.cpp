/*
 * Draws the state held by DeviceSdk and UserRepository and turns three buttons into device or
 * cache actions. The constructor builds the widgets, connects the change signals and only then
 * sends the first requests, so replies come back through the three show functions. Those functions
 * re-read the full state of their section each time and can run in any order or repeatedly. The
 * button actions are coroutines that first ask for confirmation, and those that use the widget
 * after a wait check that it still exists.
 */
#include "nas_pc/pages/device/device_info_widget.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/image/image_cache.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/router/navigator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/date_util.h"
#include "nas_core/widget/above_tool_tip.h"
#include "nas_core/widget/circular_percent_indicator.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/spinner.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/text_join.h"
#include "nas_pc/pages/device/device_images.h"
#include "nas_pc/pages/device/device_sdk.h"
#include "nas_pc/pages/device/device_widgets.h"
#include "nas_pc/pages/device/performance_gauge.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcoro/qcorofuture.h>

using nas_file_manager::i18n::t;
using namespace device_widgets;
using nas::i18n::labelled;

namespace {

const QColor kMemberColour(0xFF8FC3FF);
const QColor kRemainingColour(0xFFFF9F43);
// The gauges stand this far apart from the panel's left; a narrow panel scrolls them.
constexpr int kGaugeGap = 108;
constexpr int kPowerOffTipWidth = 400;

// Whether the user confirmed the reminder dialog with `message`.
QCoro::Task<bool> confirmed(QString message)
{
    // A dialog closed without an answer yields no value and counts as a refusal, so the callers
    // act only on an explicit true.
    QFuture<std::optional<bool>> answer = DialogUtil::showCommonNormalDialog(t().common().reminder(), message);
    const std::optional<bool> result = co_await answer;
    co_return result.value_or(false);
}

// The tile gets no text here, because its label has to follow the language; the constructor's
// bindTexts callback sets it. The fixed size keeps the three tiles equal whatever the length of a
// translation.
QToolButton *actionTile(const QString &icon, QWidget *parent)
{
    auto *tile = new QToolButton(parent);
    tile->setFixedSize(86, 56);
    tile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tile->setIcon(assetIcon(icon));
    tile->setIconSize(QSize(22, 22));
    tile->setCursor(Qt::PointingHandCursor);
    tile->setStyleSheet(QStringLiteral("QToolButton{border:1px solid #E4E7ED;border-radius:6px;background:white;"
                                       "color:#2B2929;font-size:12px;}QToolButton:hover{background:#F0F5FF;}"));
    return tile;
}

} // namespace

// Members using 0, 300 and 20 with a free figure of -5 give the slices 300, 20 and 0. The
// remaining slice is added even at 0, or when every member was skipped, so the result is empty
// only for an empty member list; showStorage relies on that to hide the chart.
QList<SalesData> storageSlices(const QList<SdkUserMemberInfo> &members, const std::optional<SdkUserInfo> &user)
{
    QList<SalesData> slices;
    for (const SdkUserMemberInfo &member : members) {
        const qint64 used = member.usedMbytes();
        if (used < 1)
            continue;
        const QString name = member.getString("nick_name");
        slices.append({name, name + QStringLiteral(":\n") + UserRepository::getHumanBytes(used), used, kMemberColour});
    }
    if (!members.isEmpty()) {
        // A device reporting less than nothing free has nothing free.
        const qint64 free = user ? std::max<qint64>(user->diskfreeMbytes, 0) : 0;
        const QString title = t().mine().residualSpace();
        slices.append({title, title + QStringLiteral(":\n") + UserRepository::getHumanBytes(free), free, kRemainingColour});
    }
    return slices;
}

// The first flag that is set wins, so the order of the tests is the priority. With no flag set the
// last picture is the fallback, which is also what buildSummary shows before any status has
// arrived.
QString DeviceInfoWidget::deviceImage(bool k7, bool orvin1, bool orvin1Pro)
{
    if (k7)
        return QStringLiteral("mine/flash");
    if (orvin1)
        return QStringLiteral("pomsek/icon_orvin_1");
    if (orvin1Pro)
        return QStringLiteral("pomsek/icon_orvin_1_pro");
    return QStringLiteral("login/ic_k6_devices");
}

DeviceInfoWidget::DeviceInfoWidget(DeviceSdk &sdk, QWidget *parent)
    : QWidget(parent)
    , m_sdk(sdk)
{
    // Has to come before the build functions, which already ask for pictures and icons from these
    // resources.
    loadDeviceImages();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(16);
    m_model = text(getBlackStyle(18, 500), this);
    column->addWidget(m_model);
    column->addWidget(buildSummary());
    m_chart = new StoragePieChart(this);
    // The chart takes the height the other parts leave, up to its own; the
    // stretch below takes it while there is no chart.
    column->addWidget(m_chart, 1, Qt::AlignHCenter);
    column->addWidget(divider(this));
    column->addWidget(buildPerformancePanel());
    column->addStretch(0);

    UserRepository &users = sdk.userRepository();
    // The observables hold different types, so they are connected through their common signal
    // base. DeviceSdk sets systemStatus before the model flags, which means a first run of
    // showStatus may still see the old flags; listening to the flags as well lets a later run
    // correct the picture.
    for (ObservableSignals *value : std::initializer_list<ObservableSignals *>{
             &sdk.systemStatus, &sdk.isK7Model, &sdk.isOrvin1Model, &sdk.isOrvin1ProModel})
        connect(value, &ObservableSignals::changed, this, &DeviceInfoWidget::showStatus);
    connect(&users, &UserRepository::userInfoChanged, this, &DeviceInfoWidget::showStorage);
    connect(&users, &UserRepository::userListChanged, this, &DeviceInfoWidget::showStorage);
    connect(&sdk.performanceParameters, &ObservableSignals::changed, this, &DeviceInfoWidget::showPerformance);
    connect(&sdk.loading, &ObservableSignals::changed, this, &DeviceInfoWidget::showPerformance);
    // The show functions run here too because their lines mix translated labels with values, so a
    // change of language has to compose them again.
    bindTexts(this, [this] {
        m_powerOff->setText(t().mine().powerOff());
        m_powerOff->setToolTip(t().mine().importantShutdown());
        m_restart->setText(t().mine().restart());
        m_clearCache->setText(t().mine().clearCache());
        showStatus();
        showStorage();
        showPerformance();
    });

    // Sent last, once the signals are connected and the widgets exist: getPerformanceParameters
    // sets loading before it first waits, and showPerformance must catch that to bring up the
    // spinner. The tasks are not awaited; their results arrive as change signals.
    sdk.getSystemStatus();
    sdk.getPerformanceParameters();
    Log::i(QStringLiteral("DeviceInfoWidget"));
}

// Creates the labels empty, since showStatus and showStorage own their text. The stretches at both
// ends of the row keep the picture and the two columns centred.
QWidget *DeviceInfoWidget::buildSummary()
{
    auto *summary = new QWidget(this);
    auto *row = new QHBoxLayout(summary);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(40);
    row->addStretch(1);
    m_picture = new LoadAssetImage(deviceImage(false, false, false), 102, 126, ImageFormat::png, {}, summary);
    row->addWidget(m_picture, 0, Qt::AlignVCenter);

    auto *details = new QVBoxLayout;
    details->setSpacing(10);
    m_serial = text(get2B2929Style(14), summary);
    m_serial->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_registered = text(get2B2929Style(14), summary);
    m_uptime = text(get2B2929Style(14), summary);
    for (QLabel *line : {m_serial, m_registered, m_uptime})
        details->addWidget(line);
    // The tiles' container starts as a child of the page; adding the details layout to the row
    // below moves it under the summary.
    details->addWidget(buildActions());
    row->addLayout(details);

    auto *storage = new QVBoxLayout;
    storage->setSpacing(10);
    m_usage = text(get2B2929Style(14), summary);
    m_diskStatus = text(get2B2929Style(14), summary);
    m_free = text(get2B2929Style(14), summary);
    m_total = text(get2B2929Style(14), summary);
    for (QLabel *line : {m_usage, m_diskStatus, m_free, m_total})
        storage->addWidget(line);
    storage->addStretch(1);
    row->addLayout(storage);
    row->addStretch(1);
    return summary;
}

QWidget *DeviceInfoWidget::buildActions()
{
    auto *actions = new QWidget(this);
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(19);
    m_powerOff = actionTile(QStringLiteral("mine/icon_mine_power_off"), actions);
    m_restart = actionTile(QStringLiteral("mine/icon_mine_restart"), actions);
    m_clearCache = actionTile(QStringLiteral("mine/icon_clear_memory"), actions);
    for (QToolButton *tile : {m_powerOff, m_restart, m_clearCache})
        row->addWidget(tile);
    // The warning about the power shows above the tile.
    new AboveToolTip(m_powerOff, [](int) { return kPowerOffTipWidth; });
    row->addStretch(1);
    // The lambdas drop the returned task, so the click handler returns at the first wait and the
    // coroutine goes on from the event loop.
    connect(m_powerOff, &QToolButton::clicked, this, [this] { powerOff(); });
    connect(m_restart, &QToolButton::clicked, this, [this] { restart(); });
    connect(m_clearCache, &QToolButton::clicked, this, [this] { clearCache(); });
    return actions;
}

// The order of the pages is fixed: the spinner is page 0 and the gauges are page 1, the indexes
// showPerformance switches between. The fixed height keeps the rest of the tab from moving when
// they swap.
QWidget *DeviceInfoWidget::buildPerformancePanel()
{
    m_performance = new QStackedWidget(this);
    m_performance->setFixedHeight(132);
    m_performance->setObjectName(QStringLiteral("performancePanel"));
    m_performance->setStyleSheet(QStringLiteral("#performancePanel{background:#F7F9FD;}"));
    auto *busy = new QWidget(m_performance);
    auto *busyRow = new QHBoxLayout(busy);
    busyRow->addWidget(new Spinner(28, QColor(0xFF4887F8), busy), 0, Qt::AlignCenter);
    m_performance->addWidget(busy);

    auto *scroller = new QScrollArea(m_performance);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the gauge row fill a wide panel, while a panel narrower than the row's minimum gets a
    // horizontal scroll bar.
    scroller->setWidgetResizable(true);
    auto *gauges = new QWidget(scroller);
    auto *row = new QHBoxLayout(gauges);
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(kGaugeGap);
    // The three lists are filled in step, so one index means the same gauge in each.
    // showPerformance indexes them by the length of performanceGauges(), which must therefore not
    // exceed the number made here.
    for (int i = 0; i < 5; ++i) {
        QLabel *value = text(get4887f8Style(12), nullptr);
        QLabel *label = text(get2B2929Style(12), nullptr);
        auto *gauge = new CircularPercentIndicator(0, value, label, gauges);
        row->addWidget(gauge);
        m_gauges.append(gauge);
        m_gaugeValues.append(value);
        m_gaugeLabels.append(label);
    }
    row->addStretch(1);
    scroller->setWidget(gauges);
    m_performance->addWidget(scroller);
    return m_performance;
}

// Works without a status as well: the texts fall back to empty values and the disk line to
// "unknown", so it can run before the first reply.
void DeviceInfoWidget::showStatus()
{
    const auto &mine = t().mine();
    const std::optional<SdkSystemStatus> &status = m_sdk.systemStatus();
    m_model->setText(status ? status->nasModel : QString());
    m_picture->setName(deviceImage(m_sdk.isK7Model(), m_sdk.isOrvin1Model(), m_sdk.isOrvin1ProModel()));
    m_serial->setText(labelled(mine.serialNumber(), status ? status->nasSN : QString()));
    m_registered->setText(labelled(mine.registrationTime(), status ? status->registerTime : QString()));
    // A missing uptime (-1) is no uptime, not 23 hours and 59 minutes.
    const std::optional<qint64> uptime =
        status && status->uptimeTotalSeconds >= 0 ? std::optional(status->uptimeTotalSeconds) : std::nullopt;
    // Zero stays a real uptime; a negative figure or a missing status is passed on as no value.
    m_uptime->setText(labelled(mine.healthyOperation(), DateUtil::formatDurationSecond(uptime)));
    // Only the value 5 reads as normal. Every other value, like a missing status, shows as
    // unknown.
    const bool normal = status && status->nasStatus == 5;
    m_diskStatus->setText(labelled(mine.diskStatus(), normal ? mine.normal() : t().common().unknown()));
}

// Connected to both the user info and the user list, because the chart combines them: the members'
// use comes from the list, the free space from the info.
void DeviceInfoWidget::showStorage()
{
    const auto &mine = t().mine();
    const UserRepository &users = m_sdk.userRepository();
    const std::optional<SdkUserInfo> &user = users.userInfo();
    m_usage->setText(mine.usageIsStatistics(user ? user->usedCheckTime : QString()));
    m_free->setText(labelled(mine.remainingCapacity(), users.currentFreeBytes()));
    m_total->setText(labelled(mine.grossCapacity(), users.totalBytes()));
    const QList<SalesData> slices = storageSlices(users.userList(), user);
    m_chart->setSlices(slices);
    m_chart->setVisible(!slices.isEmpty());
}

void DeviceInfoWidget::showPerformance()
{
    // The gauges below are updated even while the spinner covers them. DeviceSdk publishes new
    // parameters before it clears loading, so the page that appears already holds the new figures.
    m_performance->setCurrentIndex(m_sdk.loading() ? 0 : 1);
    const QList<PerformanceGauge> gauges = performanceGauges(m_sdk.performanceParameters());
    for (int i = 0; i < gauges.size(); ++i) {
        m_gauges[i]->setPercent(gauges[i].fraction);
        m_gaugeValues[i]->setText(gauges[i].value);
        m_gaugeLabels[i]->setText(gauges[i].label);
    }
}

QCoro::Task<> DeviceInfoWidget::powerOff()
{
    // The page can be closed while the dialog is open or the device is answering. The pointer
    // turns null then, and it is tested after each wait before a member is used.
    const QPointer<DeviceInfoWidget> self(this);
    QCoro::Task<bool> question = confirmed(t().common().confirmShutdown());
    // The operand order matters: the answer is awaited first, so self is tested as it stands after
    // the dialog has closed.
    if (!co_await question || !self)
        co_return;
    QCoro::Task<bool> shutdown = m_sdk.shutdown();
    const bool accepted = co_await shutdown;
    // A refused shut-down leaves the user where they were, still signed in.
    if (!accepted || !self)
        co_return;
    // By now DeviceSdk::shutdown has logged the user out, so the whole route stack is replaced and
    // there is no way back to a page that needs the session.
    if (Navigator *navigator = Navigator::of(this))
        navigator->clearAndPush(QStringLiteral("/login"));
}

QCoro::Task<> DeviceInfoWidget::restart()
{
    const QPointer<DeviceInfoWidget> self(this);
    QCoro::Task<bool> question = confirmed(t().common().confirmRestart());
    if (!co_await question || !self)
        co_return;
    QCoro::Task<bool> reboot = m_sdk.restart();
    // Nothing after this wait uses the widget, so self needs no second test. DeviceSdk::restart
    // shows the outcome itself, and the user stays on this page.
    co_await reboot;
}

// Needs no guard for the widget, since after the question it uses only shared instances and its
// own locals. Closing the page therefore does not stop the clearing or leave the loading dialog
// up.
QCoro::Task<> DeviceInfoWidget::clearCache()
{
    QCoro::Task<bool> question = confirmed(t().common().confirmClearCache());
    if (!co_await question)
        co_return;
    // Held weakly because the host may be destroyed while the cache is being cleared; it is tested
    // again before the dismissal.
    QPointer<DialogHost> host = DialogHost::instance();
    if (host)
        host->showLoading();
    co_await ImageCache::instance().clear();
    showToast(t().mine().cacheClearingSuccess());
    if (host)
        host->dismiss();
}

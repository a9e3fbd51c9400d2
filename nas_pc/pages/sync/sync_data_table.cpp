#include "nas_pc/pages/sync/sync_data_table.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/router/navigator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_core/utils/filesize.h"
#include "nas_core/widget/above_tool_tip.h"
#include "nas_core/widget/elided_label.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/max_lines_label.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/sync/sync_devices_dialog.h"
#include "nas_pc/pages/sync/sync_folder_dialogs.h"
#include "nas_pc/pages/sync/sync_folder_rules.h"
#include "nas_pc/pages/sync/sync_progress_ring.h"
#include "nas_pc/pages/sync/sync_sdk.h"
#include "nas_sdk/api/sync.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QToolTip>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;
using nas_file_manager::i18n::t;

namespace {

constexpr int kRowHeight = 48;
// The folder that a tap on a row's icon or name opens.
constexpr const char *kFolderPathProperty = "syncFolderPath";
// Columns: name, status (flex 4 and 2), then columns of set widths. In a narrow
// window the name column gives its room beyond its longest name first; then
// the status column, whose texts wrap onto a second line; then the set columns
// narrow towards the width of their header and cells on one line; then names
// longer than kWidestWholeName give their room beyond it; then the two rate
// columns together, each rate's figure over its unit; then the other set
// columns, their headers wrapping between words; only then the names, down to
// the name column's least width. Texts end in "…" only below that.
constexpr int kFixedWidths[] = {100, 100, 100, 120, 120, 50, 50, 50};
constexpr int kLeastFixedWidths[] = {40, 40, 40, 40, 40, 40, 40, 40};
constexpr int kLeastNameWidth = 100;
// The name column keeps at least this much of its longest name before the set columns wrap.
constexpr int kWidestWholeName = 280;
constexpr auto kNameColumnName = "syncNameColumn";
// Room for a status text on two lines.
constexpr int kLeastStatusWidth = 140;
constexpr int kRowPadding = 16;
constexpr auto kFixedColumnName = "syncFixedColumn";
constexpr std::size_t kFirstRateColumn = 3;
constexpr std::size_t kFirstActionColumn = 5;
constexpr int kTextColumnGap = 6;
// The status column widens to its widest cell up to this; longer texts wrap, then end in "…".
constexpr int kWidestStatusColumn = 240;
// Keeps a status text off the next column.
constexpr int kStatusColumnPadding = 8;

// A one-line cell text, cut with "…" when its column is too narrow.
QLabel *cellText(const QString &text)
{
    auto *label = new ElidedLabel(text);
    getBlackStyle(14).applyTo(label);
    return label;
}

// A cell text that wraps between words onto a second line when its column is
// too narrow for one, and only then is cut with "…".
QLabel *wrappingCellText(const QString &text)
{
    auto *label = new MaxLinesLabel(text, 2);
    getBlackStyle(14).applyTo(label);
    return label;
}

QFrame *tableLine(int height, const char *color)
{
    auto *line = new QFrame;
    line->setFixedHeight(height);
    line->setStyleSheet(QStringLiteral("background:%1;border:none;").arg(QLatin1String(color)));
    return line;
}

// Lays out the ten cells of a header or row; null cells stay empty.
QWidget *tableRow(QWidget *name, QWidget *status, const std::array<QWidget *, 8> &fixed)
{
    auto *row = new QWidget;
    // The table sets its columns' widths and its own least width: a row asks for no width of its own.
    row->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->setFixedHeight(kRowHeight);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(kRowPadding, 0, kRowPadding, 0);
    layout->setSpacing(0);
    // The flex columns share their room by their flex alone, whatever they hold, so that every row lines up.
    QWidget *nameBox = name ? name : new QWidget;
    nameBox->setObjectName(QLatin1String(kNameColumnName));
    nameBox->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nameBox->setMinimumWidth(kLeastNameWidth);
    layout->addWidget(nameBox, 4);
    auto *statusBox = new QWidget;
    statusBox->setObjectName(QLatin1String(SyncDataTableWidget::kStatusColumn));
    statusBox->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *statusLayout = new QHBoxLayout(statusBox);
    statusLayout->setContentsMargins(kStatusColumnPadding, 0, kStatusColumnPadding, 0);
    if (status)
        statusLayout->addWidget(status, 0, Qt::AlignCenter);
    layout->addWidget(statusBox, 2);
    for (std::size_t i = 0; i < fixed.size(); ++i) {
        auto *box = new QWidget;
        box->setObjectName(QLatin1String(kFixedColumnName) + QString::number(i));
        box->setFixedWidth(kFixedWidths[i]);
        auto *boxLayout = new QHBoxLayout(box);
        const bool action = i >= kFirstActionColumn;
        // A gap after each text, so that one cut short does not run into the next column.
        boxLayout->setContentsMargins(0, 0, action ? 0 : kTextColumnGap, 0);
        if (fixed[i])
            boxLayout->addWidget(fixed[i], 0, action ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        layout->addWidget(box);
    }
    return row;
}

QWidget *statusWidget(const SdkVerySyncListItem &folder)
{
    using Kind = SyncStatusCell::Kind;
    const SyncStatusCell cell = syncStatusCell(folder);
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    switch (cell.kind) {
    case Kind::syncRing: {
        const QString text = syncProgressText(folder.inSyncBytes(), folder.globalBytes());
        Log::d(u"progressNum : "_s + text);
        layout->addWidget(new SyncProgressRing(folder.inSyncBytes() == -1 && folder.globalBytes() == -1
                                                   ? 1.0
                                                   : syncProgressValue(folder.inSyncBytes(), folder.globalBytes()),
                                               QColor(0x4887F8), text, QColor(0x4887F8), 12));
        break;
    }
    case Kind::scanRing:
        layout->addWidget(new SyncProgressRing(folder.current() == -1 && folder.total() == -1
                                                   ? 1.0
                                                   : syncProgressValue(folder.current(), folder.total()),
                                               QColor(0x08CC59), syncProgressText(folder.current(), folder.total()),
                                               QColor(0x2B2929), 12));
        break;
    case Kind::paused:
        layout->setSpacing(2);
        layout->addWidget(new LoadAssetImage(u"sync/icon_sync_stop"_s, 20, 20));
        break;
    case Kind::complete:
        layout->addWidget(new LoadAssetImage(u"sync/icon_sync_complete"_s, 20, 20));
        break;
    case Kind::unsynced:
        layout->addWidget(new LoadAssetImage(u"sync/icon_unSync"_s, 20, 20));
        break;
    case Kind::text:
        break;
    }
    if (!cell.text.isEmpty()) {
        auto *text = new MaxLinesLabel(cell.text, 2);
        getBlackStyle(cell.kind == Kind::paused ? 12 : 14).applyTo(text);
        layout->addWidget(text, 1);
    }
    box->setToolTip(syncStatusTooltip(folder));
    return box;
}

QWidget *rateCell(const std::optional<QString> &rate, bool receiving)
{
    if (!rate)
        return nullptr;
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(receiving ? 3 : 2);
    auto *arrow = new LoadAssetImage(u"sync/icon_sharing_out_arrow"_s, 12, 14, ImageFormat::png, QColor(0x08CC59));
    if (receiving)
        arrow->setRotation(180);
    layout->addWidget(arrow);
    layout->addWidget(wrappingCellText(*rate));
    return box;
}

// The table's tips open above their cell, as wide as their text, rather than
// under the pointer where they would hide the rows below. A cut text gets its
// tip only once it is cut, so texts that may be cut take one too.
void tipsAbove(QWidget *table)
{
    static const char *const kTipAbove = "syncTipAbove";
    for (QWidget *widget : table->findChildren<QWidget *>()) {
        const bool mayBeCut = qobject_cast<ElidedLabel *>(widget) || qobject_cast<MaxLinesLabel *>(widget);
        if (widget->property(kTipAbove).toBool() || (widget->toolTip().isEmpty() && !mayBeCut))
            continue;
        widget->setProperty(kTipAbove, true);
        new AboveToolTip(widget, [widget](int windowWidth) {
            // The tip's margins and a little room, so that one line stays one line.
            constexpr int kTipPadding = 16;
            const int textWidth = QFontMetrics(QToolTip::font()).horizontalAdvance(widget->toolTip());
            return std::min(textWidth + kTipPadding, windowWidth / 2);
        });
    }
}

QToolButton *actionIcon(const QString &asset, int size, const QString &tooltip, std::function<void()> onTap)
{
    auto *button = new QToolButton;
    button->setIcon(assetIcon(asset));
    button->setIconSize({size, size});
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(buttonIconStyle());
    button->setFixedSize(40, 40);
    QObject::connect(button, &QToolButton::clicked, button, std::move(onTap));
    return button;
}

QLabel *headerText(QLabel *label)
{
    get909399Style(14).applyTo(label);
    return label;
}

// Takes up to `shortfall` from the set columns `first` to `last` (not included),
// from each in proportion to what it can give down to its floor; returns what was taken.
int narrowColumns(std::array<int, 8> &widths, const std::array<int, 8> &floors, std::size_t first, std::size_t last,
                  int shortfall)
{
    int slack = 0;
    for (std::size_t i = first; i < last; ++i)
        slack += widths[i] - floors[i];
    const int taken = std::min(shortfall, slack);
    for (std::size_t i = first; i < last; ++i) {
        const int share = slack ? (taken * (widths[i] - floors[i]) + slack - 1) / slack : 0;
        widths[i] = std::max(floors[i], widths[i] - share);
    }
    return taken;
}

} // namespace

SyncDataTableWidget::SyncDataTableWidget(SyncSdk &sdk, QWidget *parent)
    : QWidget(parent)
    , m_sdk(sdk)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(0);
    column->addWidget(tableLine(1, "#F1F1F1"));
    auto *header = new QWidget;
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(header);
    column->addWidget(tableLine(1, "#F1F1F1"));

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *body = new QWidget;
    m_rows = new QVBoxLayout(body);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_rows->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    bindTexts(this, [this, headerLayout] {
        while (QLayoutItem *item = headerLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // The name column's header stays on one line; the others may wrap.
        const auto header = [](const QString &text) { return headerText(wrappingCellText(text)); };
        headerLayout->addWidget(tableRow(headerText(cellText(t().onlineDownload().name())), header(t().mine().status()),
                                         {header(t().mine().syncDevice()), header(t().mine().localitySize()),
                                          header(t().mine().overallSituationSize()), header(t().mine().receive()),
                                          header(t().mine().realTimeNetworkSpeedSend()), nullptr, nullptr, nullptr}));
        rebuild();
    });
    connect(&m_sdk.folderList, &ObservableSignals::changed, this, &SyncDataTableWidget::rebuild);
}

QWidget *SyncDataTableWidget::rowAt(int index) const
{
    QLayoutItem *item = m_rows->itemAt(index * 2);
    return item ? item->widget() : nullptr;
}

void SyncDataTableWidget::rebuild()
{
    while (m_rows->count() > 1) {
        QLayoutItem *item = m_rows->takeAt(0);
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < m_sdk.folderList.size(); ++i) {
        m_rows->insertWidget(m_rows->count() - 1, newRow(i));
        m_rows->insertWidget(m_rows->count() - 1, tableLine(1, "#EBEEF5"));
    }
    measureColumns();
    tipsAbove(this);
}

int SyncDataTableWidget::widestCell(const QString &columnName) const
{
    int widest = 0;
    for (const QWidget *cell : findChildren<QWidget *>(columnName))
        widest = std::max(widest, cell->layout() ? cell->layout()->sizeHint().width() : cell->sizeHint().width());
    return widest;
}

// The width a cell needs at the least: what it shows beside its wrapping text,
// and the text's widest word, which is never broken.
int SyncDataTableWidget::widestUnbrokenCell(const QString &columnName) const
{
    int widest = 0;
    for (const QWidget *cell : findChildren<QWidget *>(columnName)) {
        const int whole = cell->layout()->sizeHint().width();
        const QList<MaxLinesLabel *> texts = cell->findChildren<MaxLinesLabel *>();
        if (texts.isEmpty())
            widest = std::max(widest, whole);
        for (const MaxLinesLabel *text : texts) {
            int word = 0;
            for (const QString &part : text->text().split(u' ', Qt::SkipEmptyParts))
                word = std::max(word, text->fontMetrics().horizontalAdvance(part));
            widest = std::max(widest, whole - text->sizeHint().width() + word + 1);
        }
    }
    return widest;
}

void SyncDataTableWidget::measureColumns()
{
    const QString status = QLatin1String(kStatusColumn);
    m_statusWidth = std::min(widestCell(status), kWidestStatusColumn);
    m_leastStatusWidth = std::min(m_statusWidth, std::max(kLeastStatusWidth, widestUnbrokenCell(status)));
    for (std::size_t i = 0; i < std::size(kFixedWidths); ++i) {
        const QString name = QLatin1String(kFixedColumnName) + QString::number(i);
        m_oneLineWidths[i] = std::clamp(widestCell(name), kLeastFixedWidths[i], kFixedWidths[i]);
        m_wrappedWidths[i] = std::clamp(widestUnbrokenCell(name), kLeastFixedWidths[i], m_oneLineWidths[i]);
    }
    m_wholeNameWidth = std::max(widestCell(QLatin1String(kNameColumnName)), kLeastNameWidth);
    const int leastFixed = std::accumulate(m_wrappedWidths.begin(), m_wrappedWidths.end(), 0);
    setMinimumWidth(2 * kRowPadding + kLeastNameWidth + m_leastStatusWidth + leastFixed);
    fitColumns();
}

void SyncDataTableWidget::fitColumns()
{
    // What the other columns must give up once the name column has only its
    // longest name's room: first the status column's room beyond two lines,
    // then the set columns' room beyond their content on one line; then a long
    // name its room beyond kWidestWholeName; then the set columns' room beyond
    // their wrapped content; what is still short comes off the names.
    const int full = std::accumulate(std::begin(kFixedWidths), std::end(kFixedWidths), 0);
    int shortfall = std::max(0, 2 * kRowPadding + m_wholeNameWidth + m_statusWidth + full - width());
    const int statusGiven = std::min(shortfall, m_statusWidth - m_leastStatusWidth);
    shortfall -= statusGiven;
    // The header and every row get the same least width, so their columns stay in line.
    for (QWidget *cell : findChildren<QWidget *>(QLatin1String(kStatusColumn)))
        cell->setMinimumWidth(m_statusWidth - statusGiven);
    std::array<int, 8> widths;
    std::copy(std::begin(kFixedWidths), std::end(kFixedWidths), widths.begin());
    shortfall -= narrowColumns(widths, m_oneLineWidths, 0, widths.size(), shortfall);
    const int longNameGiven = std::clamp(m_wholeNameWidth - kWidestWholeName, 0, shortfall);
    shortfall -= longNameGiven;
    shortfall -= narrowColumns(widths, m_wrappedWidths, kFirstRateColumn, kFirstActionColumn, shortfall);
    shortfall -= narrowColumns(widths, m_wrappedWidths, 0, kFirstRateColumn, shortfall);
    for (QWidget *cell : findChildren<QWidget *>(QLatin1String(kNameColumnName)))
        cell->setMinimumWidth(std::max(kLeastNameWidth, m_wholeNameWidth - longNameGiven - shortfall));
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const QString name = QLatin1String(kFixedColumnName) + QString::number(i);
        for (QWidget *box : findChildren<QWidget *>(name))
            box->setFixedWidth(widths[i]);
    }
}

void SyncDataTableWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}

QWidget *SyncDataTableWidget::newRow(int index)
{
    const SdkVerySyncListItem &folder = m_sdk.folderList.at(index);
    const QString name = syncFolderName(folder.path());

    auto *nameCell = new QWidget;
    auto *nameLayout = new QHBoxLayout(nameCell);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(10);
    const bool scanning = folder.state() == u"scanning";
    auto *icon = new LoadAssetImage(scanning ? u"sync/icon_sync_download"_s : u"file/icon_file_normal"_s,
                                    scanning ? 40 : 36, scanning ? 40 : 36);
    // A picture lets clicks through to what lies under it; this one opens the folder.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    icon->setCursor(Qt::PointingHandCursor);
    nameLayout->addWidget(icon);
    auto *nameLabel = new ElidedLabel(name);
    getBlackStyle(14).applyTo(nameLabel);
    nameLabel->setToolTip(name);
    nameLabel->setCursor(Qt::PointingHandCursor);
    nameLayout->addWidget(nameLabel, 1);
    const QPointer<SyncDataTableWidget> self(this);
    for (QWidget *opener : {static_cast<QWidget *>(icon), static_cast<QWidget *>(nameLabel)}) {
        opener->setProperty(kFolderPathProperty, folder.path());
        opener->installEventFilter(this);
    }

    const QString id = folder.id();
    const bool paused = folder.paused();
    return tableRow(
        nameCell, statusWidget(folder),
        {cellText(QString::number(syncConnectedDeviceCount(folder)) + u'/' + QString::number(syncOtherDeviceCount(folder))),
         cellText(filesize(folder.localBytes())), cellText(filesize(folder.globalBytes())),
         rateCell(syncReceiveRate(folder), true), rateCell(syncSendRate(folder), false),
         actionIcon(u"sync/icon_sync_share"_s, 26, t().main().share(),
                    [self, folder] {
                        if (self)
                            DialogSyncShareInfoWidget::show(folder);
                    }),
         paused ? actionIcon(u"sync/icon_sync_start"_s, 23, t().onlineDownload().start(),
                             [self, id] {
                                 if (self)
                                     self->stopOrStartSync(id);
                             })
                : actionIcon(u"sync/icon_sync_shutoff"_s, 28, t().mine().pauseSync(),
                             [self, id] {
                                 if (self)
                                     self->stopOrStartSync(id);
                             }),
         actionIcon(u"sync/icon_sync_setting"_s, 23, t().mine().settings(), [self, id] {
             if (self)
                 self->handleSyncDevices(id);
         })});
}

QCoro::Task<> SyncDataTableWidget::stopOrStartSync(QString id)
{
    bool paused = false;
    for (int i = 0; i < m_sdk.folderList.size(); ++i) {
        SdkVerySyncListItem folder = m_sdk.folderList.at(i);
        if (folder.id() != id)
            continue;
        paused = !folder.paused();
        folder.setPaused(paused);
        m_sdk.folderList.replace(i, folder);
        rebuild();
        break;
    }
    // The row shows the new state at once; the next poll brings the engine's.
    auto update = NasSync::updateSyncFolder(id, paused);
    const auto reply = co_await std::move(update);
    if (!reply.status())
        showToast(nas_core::ErrorExtension::getErrorCode(reply.err().code()));
}

QCoro::Task<> SyncDataTableWidget::handleSyncDevices(QString id)
{
    for (const SdkVerySyncListItem &folder : m_sdk.folderList.items()) {
        if (folder.id() == id) {
            co_await openSyncDevicesDialog(folder, m_sdk.connectionList);
            co_return;
        }
    }
}

bool SyncDataTableWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const QVariant path = watched->property(kFolderPathProperty);
        const auto *release = static_cast<const QMouseEvent *>(event);
        const auto *opener = static_cast<const QWidget *>(watched);
        // Only a left click opens the folder; other buttons have their own meanings.
        if (path.isValid() && release->button() == Qt::LeftButton
            && opener->rect().contains(release->position().toPoint())) {
            openFolder(path.toString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SyncDataTableWidget::openFolder(const QString &folderPath)
{
    const UserRepository *users = m_sdk.userRepository();
    const QString path = syncFolderSpacePath(folderPath, users ? users->uname() : QString());
    if (Navigator *navigator = Navigator::root())
        navigator->push(u"/file?path="_s + QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
}

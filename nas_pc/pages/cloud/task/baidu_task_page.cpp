/*
 * Shows a drive's cloud transfers as four status tabs over a table and lets the user act on them
 * in bulk or row by row. The state lives in the CloudSdk: a click asks it to choose a tab or
 * starts one of the cloud task actions, and its observables then call updateTabs() and
 * updateRows(). CloudTaskModel supplies the cell texts, which the delegate paints, while the
 * buttons of the last column are real widgets set over the table. A model reset drops those
 * widgets, so updateRows() makes them anew.
 */
#include "nas_pc/pages/cloud/task/baidu_task_page.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/refresh/refresh_list.h"
#include "nas_core/router/navigator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/above_tool_tip.h"
#include "nas_core/widget/back_arrow_button.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/cloud/cloud_sdk.h"
#include "nas_pc/pages/cloud/task/cloud_task_actions.h"
#include "nas_pc/pages/cloud/task/cloud_task_model.h"
#include "nas_pc/pages/cloud/widget/cloud_table_view.h"
#include "nas_pc/pages/task/task_images.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using nas_file_manager::i18n::t;

namespace {

// The cells of a task row: the name over its progress text in light grey,
// the sizes in light grey, and the status: a progress bar over the speed, or
// the finish time beside its small icon.
class CloudTaskCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws in two passes: the style paints the bare cell, then the column's own painter puts the
    // content on top. The display text arrives as one string with a line break between its parts,
    // as CloudTaskModel::data() joins them, so a change of that format must be made on both sides.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const QStringList lines = index.data(Qt::DisplayRole).toString().split(u'\n');
        // Kept before the cell's icon is cleared below, since paintName() and paintStatus() still
        // draw it.
        const QIcon icon = cell.icon;
        // The row's ground as the table's style sheet draws it, without content.
        cell.text.clear();
        cell.icon = QIcon();
        cell.features &= ~QStyleOptionViewItem::HasDecoration;
        const QWidget *widget = option.widget;
        (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        // The column painters change font, pen and brush; the matching restore() keeps those
        // changes from leaking into the cells painted next.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        switch (index.column()) {
        case CloudTaskModel::nameColumn: paintName(*painter, option, icon, lines); break;
        case CloudTaskModel::sizeColumn:
            paintLine(*painter, option.rect, get909399Style(12), option.font, lines.value(0), Qt::AlignCenter);
            break;
        case CloudTaskModel::statusColumn: paintStatus(*painter, option, index, icon, lines); break;
        default: break;
        }
        painter->restore();
    }

private:
    // Cuts the text with "…" to the width of the rectangle. The font has to be set first, because
    // the metrics that decide where to cut are read from the painter.
    static void paintLine(QPainter &painter, const QRect &rect, const TextStyle &style, const QFont &base,
                          const QString &text, Qt::Alignment alignment)
    {
        painter.setFont(style.font(base));
        painter.setPen(style.color);
        const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
        painter.drawText(rect, int(alignment) | Qt::TextSingleLine, shown);
    }

    // Lays a 40-px icon on the left and two lines beside it that meet near the middle. For a cell
    // 400 wide and 68 high at 0,0 the icon covers x 8 to 47 and y 13 to 52, and the text x 58 to
    // 391. The name is aligned to the bottom of y 0 to 31, the progress text to the top of y 35 to
    // 66.
    static void paintName(QPainter &painter, const QStyleOptionViewItem &option, const QIcon &icon,
                          const QStringList &lines)
    {
        const QRect rect = option.rect.adjusted(8, 0, -8, 0);
        const QRect iconBox(rect.left(), rect.center().y() - 20, 40, 40);
        icon.paint(&painter, iconBox);
        // QRect::right() is left + width - 1, so the offsets 11 and 10 belong together: the text
        // begins 11 px after the icon's last pixel and ends exactly on the right edge of the
        // padded cell.
        const QRect text(iconBox.right() + 11, rect.top(), rect.right() - iconBox.right() - 10, rect.height());
        const int middle = text.center().y();
        paintLine(painter, QRect(text.left(), text.top(), text.width(), middle - text.top()).adjusted(0, 0, 0, -1),
                  get2B2929Style(14), option.font, lines.value(0), Qt::AlignLeft | Qt::AlignBottom);
        paintLine(painter, QRect(text.left(), middle + 2, text.width(), text.bottom() - middle - 2),
                  get909399Style(12), option.font, lines.value(1), Qt::AlignLeft | Qt::AlignTop);
    }

    // The model answers progressRole with an invalid variant on the finished tab, and that alone
    // chooses between the two layouts; a progress of 0 is valid and still draws the bar.
    static void paintStatus(QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                            const QIcon &icon, const QStringList &lines)
    {
        const QVariant progress = index.data(CloudTaskModel::progressRole);
        if (!progress.isValid()) {
            // Finished: the day of the last update and "Downloaded" beside a 15-px icon.
            const TextStyle style = get909399Style(13);
            const QFontMetrics metrics(style.font(option.font));
            int textWidth = 0;
            for (const QString &line : lines)
                textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
            // Icon, 6-px gap and the widest line are centred as one block, never wider than the
            // cell. With 100 px of text in a 200-px cell the block is 121 wide and starts 39 px
            // in; the text follows 21 px after that.
            const int width = std::min(option.rect.width(), 15 + 6 + textWidth);
            const int left = option.rect.left() + (option.rect.width() - width) / 2;
            const int lineHeight = metrics.height();
            // Centres the lines as a group: with two lines the first starts one line height above
            // the middle.
            const int top = option.rect.center().y() - lineHeight * int(lines.size()) / 2;
            icon.paint(&painter, QRect(left, option.rect.center().y() - 7, 15, 15));
            for (int i = 0; i < lines.size(); ++i) {
                paintLine(painter, QRect(left + 21, top + i * lineHeight, width - 21, lineHeight), style, option.font,
                          lines.at(i), Qt::AlignLeft | Qt::AlignVCenter);
            }
            return;
        }
        // The 8-px bar sits just above the middle of the cell to leave room for the speed, which
        // starts 4 px below it.
        const QRectF bar(option.rect.left() + 20, option.rect.center().y() - 10, option.rect.width() - 40, 8);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xE4, 0xE7, 0xED));
        painter.drawRoundedRect(bar, 4, 4);
        painter.setBrush(QColor(AppTheme::kPrimary));
        // The filled part shares the track's left edge. In a 200-px cell the track is 160 wide, so
        // a progress of 25 fills 40 px.
        painter.drawRoundedRect(QRectF(bar.topLeft(), QSizeF(bar.width() * progress.toInt() / 100.0, bar.height())), 4, 4);
        painter.setPen(QColor(AppTheme::kPrimary));
        painter.setFont(get4887f8Style(12).font(option.font));
        painter.drawText(QRectF(bar.left(), bar.bottom() + 4, bar.width(), 18), Qt::AlignCenter, lines.value(0));
    }
};

// Takes the label as a function, not a string, so that bindTexts() can read it again when the
// language changes.
QPushButton *cloudBulkButton(const QString &icon, std::function<QString()> text, QWidget *parent)
{
    auto *button = new QPushButton(QIcon(assetResourcePath(icon)), QString(), parent);
    bindTexts(button, [button, text = std::move(text)] { button->setText(text()); });
    button->setIconSize({20, 20});
    button->setFixedHeight(36);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton{background:#F2F3F5;border:none;border-radius:6px;padding:0 12px;"
                                         "font-size:14px;color:#2B2929;}"));
    return button;
}

// A positive width gives a centred column of that fixed width. With 0 the label is left-aligned
// and free to grow, which the name column uses together with its stretch of 1.
QLabel *cloudHeaderLabel(std::function<QString()> text, int width, QWidget *parent)
{
    auto *label = new QLabel(parent);
    bindTexts(label, [label, text = std::move(text)] { label->setText(text()); });
    get2B2929Style(14).applyTo(label);
    label->setAlignment(width > 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

// The tab index ties several places together: cloudTaskTabTitle(), the entries of
// childTasksTotal() and the bulk buttons in updateTabs() have to keep the same order.
constexpr int kCloudTaskTabs = 4;

QString cloudTaskTabTitle(int tab)
{
    switch (tab) {
    case 0: return t().mine().downloading();
    case 1: return t().mine().paused();
    case 2: return t().cloud().downloadFailed();
    default: return t().task().downloadComplete();
    }
}

} // namespace

// The controller is used directly while the page is built, so it must not be null here; later
// calls go through m_sdk, which turns null if the controller is destroyed first. The order of
// building matters too: statusTabs() fills the lists that updateTabs() walks, and updateRows()
// needs the model, the table and the empty text.
BaiduTaskPage::BaiduTaskPage(CloudSdk *sdk, QWidget *parent)
    : QWidget(parent)
    , m_sdk(sdk)
{
    // The finished rows' icon is the transfer page's.
    loadTaskImages();
    setObjectName(QStringLiteral("cloudTaskPage"));
    // A QWidget subclass paints a style sheet background only with this attribute. The rule below
    // names the object, so the white is not applied to the children as well.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#cloudTaskPage{background:white;}"));
    // At 800 px the side margins take 52 and the three fixed columns 550, which leaves 198 for the
    // name column.
    setMinimumWidth(800);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(26, 16, 26, 0);
    column->setSpacing(0);

    auto *heading = new QHBoxLayout;
    heading->addWidget(new BackArrowButton(this));
    auto *title = new QLabel(this);
    get2B2929Style(16, 500).applyTo(title);
    heading->addWidget(title, 1);
    column->addLayout(heading);
    column->addSpacing(12);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color:#EBEEF5;"));
    column->addWidget(divider);
    column->addSpacing(12);

    // The one parent tab: downloads into the device.
    auto *parentTab = new QHBoxLayout;
    parentTab->setSpacing(6);
    parentTab->addWidget(new LoadAssetImage(sdk->parentIcons.value(0), 16, 16, ImageFormat::png, {}, this));
    auto *parentTitle = new QLabel(this);
    get2B2929Style(16).applyTo(parentTitle);
    parentTab->addWidget(parentTitle);
    parentTab->addStretch(1);
    column->addLayout(parentTab);
    column->addSpacing(12);
    column->addWidget(statusTabs());
    column->addSpacing(12);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("cloudTaskHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#cloudTaskHeader{border-top:1px solid #EBEEF5;border-bottom:1px solid #EBEEF5;}"));
    header->setFixedHeight(48);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(10, 0, 0, 0);
    headerRow->setSpacing(0);
    // These labels stand in for column titles, so their widths of 200, 200 and 150 must stay equal
    // to those given to newCloudTable() below, or the titles drift away from their cells.
    headerRow->addWidget(cloudHeaderLabel([] { return t().common().name(); }, 0, header), 1);
    headerRow->addWidget(cloudHeaderLabel([] { return t().common().size(); }, 200, header));
    headerRow->addWidget(cloudHeaderLabel([] { return t().mine().status(); }, 200, header));
    headerRow->addWidget(cloudHeaderLabel([] { return t().onlineDownload().operation(); }, 150, header));
    column->addWidget(header);

    m_queueNotice = new QWidget(this);
    m_queueNotice->setFixedHeight(30);
    m_queueNotice->setAttribute(Qt::WA_StyledBackground);
    m_queueNotice->setStyleSheet(QStringLiteral("background:%1;").arg(QColor(AppTheme::kDanger).name()));
    auto *noticeRow = new QHBoxLayout(m_queueNotice);
    noticeRow->setContentsMargins(10, 0, 10, 0);
    noticeRow->addWidget(new LoadAssetImage(QStringLiteral("mine/icon_help_tip"), 15, 15, ImageFormat::png, Qt::white, m_queueNotice));
    auto *noticeText = new QLabel(m_queueNotice);
    getWhiteStyle(12).applyTo(noticeText);
    noticeRow->addWidget(noticeText, 1);
    column->addWidget(m_queueNotice);
    sdk->isQueued.bind(m_queueNotice, [this](bool queued) { m_queueNotice->setVisible(queued); });

    m_model = new CloudTaskModel(sdk, this);
    m_table = newCloudTable(m_model, 68,
                            {{CloudTaskModel::sizeColumn, 200}, {CloudTaskModel::statusColumn, 200},
                             {CloudTaskModel::operationColumn, 150}},
                            this);
    m_table->setItemDelegate(new CloudTaskCellDelegate(m_table));
    m_table->setStyleSheet(QStringLiteral("QTableView{border:none;background:white;}QTableView::item{background:#F5F9FF;"
                                          "border-bottom:1px solid #EBEEF5;color:#2B2929;}"));
    m_rows = new RefreshList(m_table, sdk->refreshController, this);
    column->addWidget(m_rows, 1);
    // Over the empty table, which stays to be pulled and to take F5.
    m_empty = new QLabel;
    m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_empty->setContentsMargins(0, 200, 0, 0);
    get999999Style(14).applyTo(m_empty);
    m_rows->layOver(m_empty);

    // Qt calls receivers in the order they were connected. Connecting only after the table has its
    // model lets the view finish its own reset, which discards the old row buttons, before
    // updateRows() sets new ones.
    connect(m_model, &QAbstractItemModel::modelReset, this, &BaiduTaskPage::updateRows);
    // The empty text depends on the loading flag as well as on the rows, and a load that ends with
    // no change to the list would not reset the model.
    connect(&sdk->isTaskLoading, &ObservableSignals::changed, this, &BaiduTaskPage::updateRows);
    for (Observable<qint64> *count : {&sdk->activeCount, &sdk->stoppedCount, &sdk->failedCount, &sdk->finishedCount})
        connect(count, &ObservableSignals::changed, this, &BaiduTaskPage::updateTabs);
    connect(&sdk->childIndex, &ObservableSignals::changed, this, &BaiduTaskPage::updateTabs);
    // The signals above report changes only, so the first state has to be applied by hand.
    updateTabs();
    // The rows' texts are read at painting; the row buttons' tips are made with the rows.
    bindTexts(this, [this, baidu = sdk->isBaidu(), title, parentTitle, noticeText] {
        title->setText(baidu ? t().cloud().baiduCloudSyncTask() : t().cloud().mobileCloudSyncTask());
        parentTitle->setText(t().cloud().downloadTo());
        noticeText->setText(t().cloud().taskQueueDue());
        m_empty->setText(t().lately().noDataAvailable() + QStringLiteral("~"));
        for (int i = 0; i < m_tabButtons.size(); ++i)
            m_tabButtons[i]->setText(cloudTaskTabTitle(i));
        m_table->viewport()->update();
        updateRows();
    });
}

// Builds the tabs from left to right and appends each button and badge in the same pass, so one
// index finds the button, its badge, its title and its count. The titles are left blank here; the
// constructor's bindTexts() call fills them in.
QWidget *BaiduTaskPage::statusTabs()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    for (int i = 0; i < kCloudTaskTabs; ++i) {
        auto *tab = new QPushButton(bar);
        tab->setFlat(true);
        tab->setFixedHeight(36);
        tab->setCursor(Qt::PointingHandCursor);
        // A click on the selected tab does nothing. Otherwise only the controller is told; the new
        // colours and bulk buttons follow when childIndex reports its change to updateTabs().
        connect(tab, &QPushButton::clicked, this, [this, i] {
            if (m_sdk && m_sdk->childIndex.value() != i)
                m_sdk->chooseTab(i);
        });
        auto *badge = new QLabel(bar);
        badge->setStyleSheet(QStringLiteral("background:#EBEEF5;border-radius:7px;padding:0 5px;font-size:10px;color:#606266;"));
        badge->setFixedHeight(14);
        auto *cell = new QHBoxLayout;
        cell->setSpacing(2);
        cell->addWidget(tab);
        cell->addWidget(badge, 0, Qt::AlignTop);
        row->addLayout(cell);
        m_tabButtons.append(tab);
        m_badges.append(badge);
    }
    row->addStretch(1);
    m_pauseAll = cloudBulkButton(QStringLiteral("cloud/icon_cloud_all_start"), [] { return t().task().pauseAll(); }, bar);
    m_startAll = cloudBulkButton(QStringLiteral("cloud/icon_cloud_all_stop"), [] { return t().task().allStarted(); }, bar);
    m_retryAll = cloudBulkButton(QStringLiteral("cloud/icon_cloud_retry"), [] { return t().cloud().allRetry(); }, bar);
    m_clearAll = cloudBulkButton(QStringLiteral("cloud/icon_cloud_all_cancel"), [] { return t().task().clearAll(); }, bar);
    // Each of these starts a coroutine and drops the returned task: QCoro runs it at once up to
    // its first wait, and it carries on without an owner.
    connect(m_pauseAll, &QPushButton::clicked, this, [this] { pauseAllCloudTasks(m_sdk); });
    // The flag picks the tasks to start: false for the start button, true for the retry button,
    // which asks for the failed ones.
    connect(m_startAll, &QPushButton::clicked, this, [this] { startAllCloudTasks(m_sdk, false); });
    connect(m_retryAll, &QPushButton::clicked, this, [this] { startAllCloudTasks(m_sdk, true); });
    connect(m_clearAll, &QPushButton::clicked, this, [this] { clearAllCloudTasks(m_sdk); });
    for (QPushButton *button : {m_pauseAll, m_startAll, m_retryAll, m_clearAll})
        row->addWidget(button);
    return bar;
}

// Brings the tab colours, the badges and the bulk buttons in line with the controller. It may run
// at any time after statusTabs() and changes nothing once the controller is gone.
void BaiduTaskPage::updateTabs()
{
    if (!m_sdk)
        return;
    const int selected = m_sdk->childIndex.value();
    const std::vector<qint64> counts = m_sdk->childTasksTotal();
    for (int i = 0; i < m_tabButtons.size(); ++i) {
        m_tabButtons[i]->setStyleSheet(QStringLiteral("QPushButton{border:none;font-size:14px;color:%1;}")
                                           .arg(i == selected ? QStringLiteral("#2B2929") : QStringLiteral("#909399")));
        // Indexed without a check, so childTasksTotal() has to return at least one entry for each
        // tab.
        const qint64 count = counts[std::size_t(i)];
        m_badges[i]->setVisible(count > 0);
        // 999 is still shown in full and 1000 becomes "999+"; a count of 0 hides the badge.
        m_badges[i]->setText(count >= 1000 ? QStringLiteral("999+") : QString::number(count));
    }
    // Pause, start and retry each belong to one of the first three tabs. The clear button is not
    // touched here and so stays visible on all four.
    m_pauseAll->setVisible(selected == 0);
    m_startAll->setVisible(selected == 1);
    m_retryAll->setVisible(selected == 2);
}

// Sets a fresh button cell on each row. The view owns an index widget and deletes the one it
// replaces, so repeated calls do not pile up.
void BaiduTaskPage::updateRows()
{
    if (!m_sdk)
        return;
    // An empty list counts as "no data" only when no load is running; otherwise the text would
    // flash up while a tab is still being fetched.
    m_empty->setVisible(m_sdk->taskList.isEmpty() && !m_sdk->isTaskLoading.value());
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_table->setIndexWidget(m_model->index(row, CloudTaskModel::operationColumn), rowButtons(row));
}

// Chooses the buttons from both the tab's status and the task's own. On the "Active" tab a status
// other than 10 and 13 gives pause and find. On another tab, status 10 gives start and remove, 13
// gives retry and remove, and the rest give remove and find. The cell is returned without a parent
// because setIndexWidget() takes it over.
QWidget *BaiduTaskPage::rowButtons(int row)
{
    // A copy, not a reference: the click handlers keep it, and the list may have been replaced by
    // the time a button is pressed.
    const SdkPanTaskList task = m_sdk->taskList.at(row);
    auto *cell = new QWidget;
    auto *buttons = new QHBoxLayout(cell);
    buttons->setContentsMargins(8, 0, 8, 0);
    // The cell is the context of the connection, so the action is dropped together with the row's
    // buttons.
    const auto add = [cell, buttons](const char *icon, int size, const QString &tip, std::function<void()> action) {
        auto *button = new QToolButton(cell);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setIcon(QIcon(assetResourcePath(QString::fromLatin1(icon))));
        button->setIconSize({size, size});
        button->setToolTip(tip);
        new AboveToolTip(button, AboveToolTip::oneLine(button));
        QObject::connect(button, &QToolButton::clicked, cell, std::move(action));
        buttons->addWidget(button);
    };
    // The handlers capture this pointer by value, and it reads null if the controller is destroyed
    // before the click.
    const QPointer<CloudSdk> sdk = m_sdk;
    const bool active = m_sdk->taskStatus == u"Active";
    if (active)
        add("cloud/icon_cloud_stop", 26, t().onlineDownload().paused(), [sdk, task] { pauseCloudTask(sdk, task); });
    if (task.status() == 10)
        add("cloud/icon_cloud_start", 18, t().onlineDownload().start(), [sdk, task] { startCloudTask(sdk, task); });
    if (task.status() == 13)
        add("download/icon_download_refresh", 23, t().login().retry(), [sdk, task] { startCloudTask(sdk, task); });
    if (!active)
        add("cloud/icon_cloud_remove", 26, t().common().delete_(), [sdk, task] { removeCloudTask(sdk, task); });
    // Opens the folder the task writes to. The path is percent-encoded for the query with "/" left
    // as it is: a target of "/a b/c.mp4" leads to "/file?path=/a%20b".
    if (task.status() != 10 && task.status() != 13)
        add("cloud/icon_cloud_find", 26, t().onlineDownload().skipDownloadDir(), [this, sdk, task] {
            // Done before the navigation, while this page is still the current one.
            if (sdk)
                sdk->followImportsOnly();
            // The file page takes this page's place: its way back is the drive.
            if (Navigator *navigator = Navigator::of(this))
                navigator->replace(QStringLiteral("/file?path=")
                                   + QString::fromLatin1(QUrl::toPercentEncoding(cloudTaskFolder(task), "/")));
        });
    return cell;
}

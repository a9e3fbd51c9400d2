/*
 * Opens a dialog listing the devices that share one sync folder and keeps their transfer figures
 * current while it stays open. Each device's record is joined by id with the folder's peer entry
 * and the engine's connection entry before it is measured or shown. The constructor builds the
 * fixed parts, draws the records it was given and starts a self-repeating refresh. Each refresh
 * pass fetches both lists again, replaces the records and redraws the table from them. The rate
 * samples sit outside the records and are keyed by device, so they outlast each replacement.
 */
#include "nas_pc/pages/sync/sync_devices_dialog.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/utils/filesize.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/max_lines_label.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/sync/sync_folder_dialogs.h"
#include "nas_pc/pages/sync/sync_folder_rules.h"
#include "nas_pc/pages/sync/sync_widgets.h"
#include "nas_sdk/api/sync.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using nas_file_manager::i18n::t;

namespace {

// Completes a device record with its peer's name and its connection's figures;
// false when either is missing.
bool completeRecord(SdkVerySyncOtherCompletionData &record, const SdkVerySyncListItem &item,
                    const QList<SdkVerySyncConnectionsSubData> &connections)
{
    // Connection and peer are both matched on the device id, so the order and length of the three
    // lists need not agree.
    const auto connection = std::find_if(connections.begin(), connections.end(),
                                         [&record](const auto &each) { return each.id() == record.id(); });
    // One named list supplies both ends of the search and stays alive while the peer found in it
    // is read further down.
    const QList<SdkVerySyncPeers> peers = item.peers();
    const auto peer = std::find_if(peers.begin(), peers.end(),
                                   [&record](const auto &each) { return each.getString("deviceID") == record.id(); });
    // Both iterators are dereferenced below, so this check must stay ahead of the setters. On
    // false the record is untouched and the callers leave the device out of the table.
    if (connection == connections.end() || peer == peers.end()) {
        Log::i(u"sync device without peer or connection: "_s + record.id());
        return false;
    }
    record.setName(peer->getString("name"));
    record.setInBytesTotal(connection->inBytesTotal());
    record.setOutBytesTotal(connection->outBytesTotal());
    // A device whose connection entry says it is not connected still counts as complete. It keeps
    // its row, but it is not measured and gets no transfer figures.
    record.setConnected(connection->connected());
    record.setPaused(connection->paused());
    record.setAddress(connection->address());
    record.setCrypto(connection->crypto());
    record.setType(connection->type());
    record.setStartedAt(connection->startedAt());
    record.setClientVersion(connection->clientVersion());
    record.setIsLocal(connection->isLocal());
    record.setAt(connection->at());
    return true;
}

QLabel *deviceText(const QString &text, const TextStyle &style)
{
    QLabel *label = plainLabel(text);
    style.applyTo(label);
    return label;
}

QString transmitLine(const QString &direction, qint64 rate, qint64 total)
{
    return direction + u"："_s + filesize(rate) + u"/s("_s + filesize(total) + u"）"_s;
}

} // namespace

// Both parameters are taken by value, because the coroutine reads them again after it has been
// suspended and the caller's own objects may be gone by then. A failed reply opens no dialog,
// while a reply without usable devices opens one that says there is no data.
QCoro::Task<> openSyncDevicesDialog(SdkVerySyncListItem item, QList<SdkVerySyncConnectionsSubData> connections)
{
    auto completionCall = NasSync::getVerySyncOtherSystemConnections(item.id());
    const auto completion = co_await std::move(completionCall);
    if (!completion.status())
        co_return;
    QList<SdkVerySyncOtherCompletionData> records;
    // The loop variable is a copy, so the completed fields are written to it and not to the reply.
    for (SdkVerySyncOtherCompletionData record : completion.data().items) {
        if (completeRecord(record, item, connections))
            records.append(record);
    }
    Log::i(u"sync devices: "_s + QString::number(records.size()));
    // The widget is created only once a host exists to receive it.
    if (DialogHost *host = DialogHost::instance())
        host->show(new DialogSyncDevicesWidget(item, records), {.tag = DialogSyncDevicesWidget::kTag, .keepSingle = true});
}

DialogSyncDevicesWidget::DialogSyncDevicesWidget(SdkVerySyncListItem item, QList<SdkVerySyncOtherCompletionData> records,
                                                 QWidget *parent)
    : QFrame(parent)
    , m_item(std::move(item))
    , m_records(std::move(records))
{
    setObjectName(QStringLiteral("syncDevicesPanel"));
    // The panel keeps this size however many devices there are; a longer list scrolls inside it.
    setFixedSize(998, 598);
    // The selector names this one object, so the background and rounded corners don't spread to
    // the child widgets, as an unqualified rule would.
    setStyleSheet(QStringLiteral("#syncDevicesPanel{background:white;border-radius:12px;}"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, which is what lets the wrapping labels inside
    // it wrap.
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("syncDevicesContent"));
    content->setStyleSheet(QStringLiteral("#syncDevicesContent{background:transparent;}"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(30, 24, 30, 24);
    column->setSpacing(12);
    // Qt wants the content's layout in place before the widget is handed to the scroll area, so
    // this stays after the column is created. The scroll area owns the content from here on.
    scroll->setWidget(content);
    outer->addWidget(scroll);

    auto *head = new QHBoxLayout;
    head->setSpacing(16);
    head->addWidget(new LoadAssetImage(u"file/icon_file_normal"_s, 56, 56), 0, Qt::AlignTop);
    auto *about = new QVBoxLayout;
    about->setSpacing(6);
    QLabel *name = syncWrappingLabel(m_item.remarkName());
    getBlackStyle(16, 500).applyTo(name);
    about->addWidget(name);
    auto *permission = new QHBoxLayout;
    permission->setSpacing(4);
    permission->addWidget(deviceText(t().mine().filePermission() + u"："_s, getBlackStyle(14)));
    permission->addWidget(deviceText(t().mine().read(), getA9A8A8Style(14)));
    auto *help = new LoadAssetImage(u"mine/icon_help_tip"_s, 16, 16);
    help->setToolTip(t().mine().readOnlyHelp());
    permission->addWidget(help);
    permission->addStretch(1);
    about->addLayout(permission);
    QLabel *path = syncWrappingLabel(m_item.path());
    get999999Style(14).applyTo(path);
    about->addWidget(path);
    head->addLayout(about, 1);
    // The remove button's handler captures this copy and so reads no member of the dialog, which
    // it dismisses before it opens the removal dialog.
    const SdkVerySyncListItem folder = m_item;
    MyButton::Style removeStyle{.fontSize = 14, .textColor = QColor(0x4887F8), .backgroundColor = QColor(0xF5F5F6),
                                .padding = {4, 0, 4, 0}};
    auto *remove = new MyButton(t().mine().removeDir(), [folder] {
        dismissDialog(kTag);
        DialogRemoveSyncWidget::show(folder);
    }, removeStyle);
    // 116 wide, or wider where the language's text needs it.
    remove->setFixedHeight(48);
    remove->setMinimumWidth(116);
    remove->setObjectName(QStringLiteral("syncRemoveDir"));
    head->addWidget(remove, 0, Qt::AlignTop);
    head->addWidget(newCloseIcon(nullptr, 26, [] { dismissDialog(kTag); }), 0, Qt::AlignTop);
    column->addLayout(head);

    const auto divider = [] {
        auto *line = new QFrame;
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background:#EBEEF5;"));
        return line;
    };
    column->addWidget(divider());
    column->addWidget(deviceText(t().mine().syncDevice(), get08CC59Style(16)));
    column->addWidget(divider());
    auto *table = new QWidget;
    // showRecords() empties and refills this layout, so it has to exist before the first call
    // below.
    m_table = new QVBoxLayout(table);
    m_table->setContentsMargins(0, 0, 0, 0);
    column->addWidget(table);
    // Takes up the spare height, so that a short table stays at the top.
    column->addStretch(1);

    // The refresh starts only when the dialog opens with at least one record. Opened empty, it
    // shows the notice for no data and never polls.
    if (!m_records.isEmpty()) {
        // Iterates by reference, because measure() writes the rates into the stored records that
        // showRecords() reads. This first sample is also what the first refresh is compared with.
        for (SdkVerySyncOtherCompletionData &record : m_records) {
            if (record.connected())
                measure(record);
        }
        loadData();
    }
    // loadData() returns here as soon as it has to wait for its first reply, so the given records
    // are drawn without waiting for the engine.
    showRecords();
}

qint64 DialogSyncDevicesWidget::sampleTime(const SdkVerySyncOtherCompletionData &record)
{
    // The time is the engine's own reading, copied from the connection by completeRecord(), not
    // the moment the reply arrived. The format has whole seconds, so times differ in steps of
    // 1000: readings at 10:00:05 and 10:00:08 are 3000 ms apart.
    const QDateTime local = QDateTime::fromString(syncDateTime(record.getString("at")), u"yyyy-MM-dd hh:mm:ss"_s);
    return local.toMSecsSinceEpoch();
}

void DialogSyncDevicesWidget::measure(SdkVerySyncOtherCompletionData &record)
{
    // Each device against its own last sample, over the time between the engine's two readings.
    const qint64 time = sampleTime(record);
    // The suffixes keep a device's two counters apart under one id. The totals come from
    // completeRecord(), which therefore has to run first.
    const qint64 in = m_rates.sample(record.id() + u"/in"_s, record.getInt("inBytesTotal"), time);
    const qint64 out = m_rates.sample(record.id() + u"/out"_s, record.getInt("outBytesTotal"), time);
    record.setInBytes(in);
    record.setOutBytes(out);
    Log::d(u"sync device rates in "_s + QString::number(in) + u" out "_s + QString::number(out));
}

QCoro::Task<> DialogSyncDevicesWidget::loadData()
{
    // The dialog can be closed during any of the waits below. The guard is taken before the first
    // one and tested after each, before a member is touched.
    const QPointer<DialogSyncDevicesWidget> self(this);
    const QString id = m_item.id();
    auto completionCall = NasSync::getVerySyncOtherSystemConnections(id);
    const auto completion = co_await std::move(completionCall);
    // A failed reply, here or below, leaves the rows as they are and ends the refreshing, since
    // the next pass is started only from the end of this one.
    if (!self || !completion.status())
        co_return;
    auto connectionsCall = NasSync::getVerySyncSystemConnections();
    const auto connections = co_await std::move(connectionsCall);
    if (!self || !connections.status())
        co_return;
    const QList<SdkVerySyncConnectionsSubData> connectionList = connections.data().connections().items;
    // Cleared only once both replies are in, so the old records stay until there are new ones to
    // replace them.
    m_records.clear();
    for (SdkVerySyncOtherCompletionData record : completion.data().items) {
        // The peers come from the folder item the dialog was opened with, so a device that joined
        // the folder later has no match here and gets no row.
        if (!completeRecord(record, m_item, connectionList))
            continue;
        if (record.connected())
            measure(record);
        m_records.append(record);
    }
    showRecords();
    ++m_refreshes;
    // The wait begins after the redraw, so the period is added to the time the requests take and
    // two passes never overlap.
    auto wait = Clock::sleep(kRefreshPeriod);
    co_await std::move(wait);
    if (self)
        self->loadData();
}

void DialogSyncDevicesWidget::showRecords()
{
    // takeAt() hands over only the layout item. The widget still belongs to the table and must be
    // deleted separately, or the old rows would stay visible under the new ones. Deleting the grid
    // takes its labels with it.
    while (QLayoutItem *item = m_table->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Reached both when the dialog opens empty and when a refresh leaves no complete record; in
    // the second case polling goes on and rows can return.
    if (m_records.isEmpty()) {
        QLabel *none = deviceText(t().lately().noDataAvailable(), getBlackStyle(16));
        none->setAlignment(Qt::AlignCenter);
        none->setContentsMargins(0, 20, 0, 0);
        m_table->addWidget(none);
        return;
    }
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(14);
    const QString headers[] = {t().mine().status(), t().mine().equipment(), t().mine().transmit(),
                               t().mine().join(), t().mine().encryptionAlgorithm(), t().mine().client()};
    for (int c = 0; c < 6; ++c)
        layout->addWidget(deviceText(headers[c], get909399Style(14)), 0, c);
    // Row 0 holds the headers.
    int row = 1;
    // The const view keeps the loop from detaching the list, which would copy every record if its
    // data were shared.
    for (const SdkVerySyncOtherCompletionData &record : std::as_const(m_records)) {
        const bool connected = record.connected();
        layout->addWidget(deviceText(connected ? t().mine().connected() : t().mine().unconnected(),
                                     connected ? get08CC59Style(12) : TextStyle{QColor(0xA5A5A5), 12}),
                          row, 0);
        auto *name = new MaxLinesLabel(record.getString("name"), 3);
        getBlackStyle(14).applyTo(name);
        layout->addWidget(name, row, 1);
        // A device that is not connected fills only status and name; its other four cells stay
        // empty.
        if (connected) {
            layout->addWidget(deviceText(transmitLine(t().mine().input(), record.getInt("inBytes"), record.getInt("inBytesTotal"))
                                             + u'\n'
                                             + transmitLine(t().mine().output(), record.getInt("outBytes"),
                                                            record.getInt("outBytesTotal")),
                                         getBlackStyle(14)),
                              row, 2);
            layout->addWidget(deviceText(syncConnectionName(record.type()), getBlackStyle(14)), row, 3);
            layout->addWidget(deviceText(syncEncryptionName(record.getString("crypto")), getBlackStyle(14)), row, 4);
            layout->addWidget(deviceText(record.getString("clientVersion"), getBlackStyle(14)), row, 5);
        }
        ++row;
    }
    // Only the name and transfer columns stretch, sharing the room the others leave at about 2 to
    // 3: of 500 pixels, roughly 200 and 300.
    layout->setColumnStretch(1, 2);
    layout->setColumnStretch(2, 3);
    m_table->addWidget(grid);
}

/*
 * Fills three sections of one scrolling column from data held elsewhere. The constructor lays out
 * the titles, two grids and a network row, connects the change signals of the controller and the
 * disk repository to the three show methods, and then starts the loads. Each show method empties
 * its own layout and creates fresh widgets from the current values, so no cell is updated in
 * place. The callback given to bindTexts runs the same methods, because the labels inside the
 * cells are translated too.
 */
#include "nas_pc/pages/device/hardware_network_widget.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/text_join.h"
#include "nas_pc/pages/device/device_sdk.h"
#include "nas_pc/pages/device/device_widgets.h"
#include "nas_sdk/notification/notification.h"
#include "nas_sdk/repository/disk_repository.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;
using namespace device_widgets;
using nas::i18n::labelled;

namespace {

// Shared by the hardware and the disk grid: entry i goes to row i / 2 and column i % 2, so entry 5
// lands in row 2, column 1, counted from 0.
constexpr int kCellColumns = 2;

// `line` (a label and `value`), two blanks and a link that copies the value.
QLabel *addressRow(const QString &line, const QString &value, QWidget *parent)
{
    auto *row = new QLabel(parent);
    row->setTextFormat(Qt::RichText);
    // Both texts are escaped, so an ampersand or angle bracket in them shows as itself. The
    // two-argument arg() fills both places in one pass, so a "%2" inside the address text is left
    // as it is.
    row->setText(QStringLiteral("<span style=\"color:#2B2929;font-size:12px;\">%1</span>&nbsp;&nbsp;"
                                "<a href=\"copy\" style=\"color:#4887F8;text-decoration:none;font-size:12px;\">%2</a>")
                     .arg(line.toHtmlEscaped(), t().common().copy().toHtmlEscaped()));
    // Only the link clicks, so only the link shows the pointing hand (the label does that itself).
    row->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The lambda keeps a copy of the value, since the reference parameter is gone by the time of
    // the click. With the row as context object, the connection ends when a rebuild deletes the
    // row.
    QObject::connect(row, &QLabel::linkActivated, row, [value] {
        QGuiApplication::clipboard()->setText(value);
        showToast(t().file().copySuccess());
    });
    return row;
}

// Checks for an empty list because first() must not be called on one; the DNS row then gets an
// empty value.
QString firstDns(const SdkNetworkWlan0 &network)
{
    const QStringList dns = network.dnsL();
    return dns.isEmpty() ? QString() : dns.first();
}

// The four address rows of a connected interface; the labels of the first
// three end in their colon.
void addAddressRows(QVBoxLayout *column, const SdkNetworkWlan0 &network, QWidget *parent)
{
    const auto &mine = t().mine();
    column->addWidget(addressRow(mine.ipv4Address() + network.ipv4_addr(), network.ipv4_addr(), parent));
    column->addWidget(addressRow(mine.subnetMask() + network.ipv4_mask(), network.ipv4_mask(), parent));
    column->addWidget(addressRow(mine.macAddress() + network.mac_addr(), network.mac_addr(), parent));
    const QString dns = firstDns(network);
    column->addWidget(addressRow(labelled(QStringLiteral("DNS"), dns), dns, parent));
}

QString portTitle(const SdkNetworkWlan0 &network)
{
    return nas::i18n::joinWords(
        {t().mine().networkPort(), network.index() == -1 ? QString() : QString::number(network.index())});
}

// An interface's block, 150 high, titled `title`; the caller fills `column`.
QWidget *networkBlock(const QString &name, const QString &title, int rightGap, QVBoxLayout *&column)
{
    // Has no parent until showNetworks adds it to the row's layout. The gap to the next block is a
    // margin inside this one and counts toward its width.
    auto *block = new QWidget;
    block->setObjectName(name);
    block->setFixedHeight(150);
    column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, rightGap, 0);
    column->setSpacing(10);
    QLabel *heading = text(get2B2929Style(12, 500), block);
    heading->setText(title);
    column->addWidget(heading);
    return block;
}

QWidget *wiredEntry(const SdkNetworkWlan0 &network)
{
    constexpr int gap = 30;
    // A carrier of 1 means connected; any other value drops the addresses and shows a single state
    // text. A bond without carrier therefore gets the port title, not the bond title.
    const bool connected = network.carrier() == 1;
    const QString title = connected && network.type() == u"bond" ? QStringLiteral("Bond6") : portTitle(network);
    QVBoxLayout *column = nullptr;
    QWidget *entry = networkBlock(QStringLiteral("wiredNetwork"), title, gap, column);
    if (connected) {
        addAddressRows(column, network, entry);
    } else {
        QLabel *state = text(get999999Style(12), entry);
        state->setText(t().mine().notConnected());
        column->addWidget(state);
        // Gives the short block a width of 130: 100 for the text and 30 for the inner right
        // margin.
        entry->setFixedWidth(100 + gap);
    }
    column->addStretch(1);
    return entry;
}

// Has no disconnected form: showNetworks calls it when the controller holds a wireless interface.
// The block comes last in the row and needs no right gap.
QWidget *wirelessEntry(const SdkNetworkWlan0 &network)
{
    QVBoxLayout *column = nullptr;
    QWidget *entry = networkBlock(QStringLiteral("wirelessNetwork"),
                                  labelled(t().mine().wifiName(), network.connection()), 0, column);
    addAddressRows(column, network, entry);
    column->addStretch(1);
    return entry;
}

} // namespace

HardwareNetworkWidget::HardwareNetworkWidget(DeviceSdk &sdk, DiskRepository &disks, QWidget *parent)
    : QWidget(parent)
    , m_sdk(sdk)
    , m_disks(disks)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroller = new QScrollArea(this);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    outer->addWidget(scroller);
    auto *content = new QWidget(scroller);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 20, 0, 20);
    column->setSpacing(16);

    m_hardwareTitle = sectionTitle(content);
    m_hardwareGrid = new QGridLayout;
    m_statusTitle = sectionTitle(content);
    m_diskGrid = new QGridLayout;
    m_networkTitle = sectionTitle(content);
    m_networkRow = new QWidget(content);
    // The layout installs itself on the widget, which owns it. showNetworks fetches it through
    // layout() and casts it back, so the type must stay QHBoxLayout.
    new QHBoxLayout(m_networkRow);
    m_networkRow->layout()->setContentsMargins(0, 0, 0, 0);
    for (QGridLayout *grid : {m_hardwareGrid, m_diskGrid}) {
        grid->setHorizontalSpacing(20);
        grid->setVerticalSpacing(12);
    }
    column->addWidget(m_hardwareTitle);
    column->addLayout(m_hardwareGrid);
    column->addWidget(divider(content));
    column->addWidget(m_statusTitle);
    column->addLayout(m_diskGrid);
    column->addWidget(divider(content));
    column->addWidget(m_networkTitle);
    column->addWidget(m_networkRow);
    column->addStretch(1);
    // Set after the content has its layout, as QScrollArea requires.
    scroller->setWidget(content);

    connect(&sdk.hardwareInfo, &ObservableSignals::changed, this, &HardwareNetworkWidget::showHardware);
    connect(&disks, &DiskRepository::diskListChanged, this, &HardwareNetworkWidget::showDisks);
    connect(&sdk.wiredNetworks, &ObservableSignals::changed, this, &HardwareNetworkWidget::showNetworks);
    connect(&sdk.wirelessNetwork, &ObservableSignals::changed, this, &HardwareNetworkWidget::showNetworks);
    bindTexts(this, [this] {
        const auto &mine = t().mine();
        m_hardwareTitle->setText(mine.hardwareInformation());
        m_statusTitle->setText(mine.hardwareStatus());
        m_networkTitle->setText(mine.networkDetails());
        showHardware();
        showDisks();
        showNetworks();
    });

    // The tasks are not awaited: their results arrive through the change signals, so the
    // connections above must exist first.
    sdk.getHardwareInfo();
    disks.getDiskList();
    sdk.getNetworkInfoInfo();
    // The handler captures this, so the subscription is kept in a member, where it lives as long
    // as the widget.
    m_networkModeSwitch =
        NasEventBus::on<SwitchNetworkModeEvent>([this](const SwitchNetworkModeEvent &) { m_sdk.getNetworkInfoInfo(); });
}

void HardwareNetworkWidget::showHardware()
{
    clearLayout(m_hardwareGrid);
    const auto entries = m_sdk.hardwareInfo().info();
    for (int i = 0; i < entries.size(); ++i) {
        QLabel *cell = text(get2B2929Style(12), nullptr);
        cell->setText(labelled(entries[i].first, entries[i].second));
        m_hardwareGrid->addWidget(cell, i / kCellColumns, i % kCellColumns);
    }
}

void HardwareNetworkWidget::showDisks()
{
    clearLayout(m_diskGrid);
    const auto &mine = t().mine();
    const QList<SdkDiskInfo> &disks = m_disks.validDiskList();
    for (int i = 0; i < disks.size(); ++i) {
        const SdkDiskInfo &disk = disks[i];
        auto *cell = new QWidget;
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        QLabel *name = text(get2B2929Style(12, 500), cell);
        name->setText(nas::i18n::withColon(slotName(disk.slot())));
        row->addWidget(name, 0, Qt::AlignTop);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(5);
        auto *status = new QLabel(cell);
        status->setTextFormat(Qt::RichText);
        // Two colours in one line need rich text. The first part is the label with an empty value,
        // the second the health word, which is empty for a code without one.
        status->setText(QStringLiteral("<span style=\"color:#2B2929;font-size:12px;\">%1</span>"
                                       "<span style=\"color:#4887F8;font-size:12px;\">%2</span>")
                            .arg(labelled(mine.status(), {}).toHtmlEscaped(),
                                 diskStatusWord(disk.status()).toHtmlEscaped()));
        QLabel *model = text(get2B2929Style(12), cell);
        // The disk outside the bays (slot -1) shows its type here instead of a model.
        model->setText(labelled(mine.productModel(), disk.slot() == -1 ? disk.diskType() : disk.model()));
        QLabel *serial = text(get2B2929Style(12), cell);
        serial->setText(labelled(mine.serialNumber(), disk.serial()));
        for (QLabel *line : {status, model, serial})
            lines->addWidget(line);
        row->addLayout(lines, 1);
        m_diskGrid->addWidget(cell, i / kCellColumns, i % kCellColumns);
    }
}

void HardwareNetworkWidget::showNetworks()
{
    QLayout *row = m_networkRow->layout();
    // Wired and wireless blocks share this row, so a change of either rebuilds both, the wired
    // ones first. Clearing also removes the trailing stretch, which is added again at the end.
    clearLayout(row);
    for (const SdkNetworkWlan0 &network : m_sdk.wiredNetworks())
        row->addWidget(wiredEntry(network));
    if (const std::optional<SdkNetworkWlan0> &wireless = m_sdk.wirelessNetwork())
        row->addWidget(wirelessEntry(*wireless));
    static_cast<QHBoxLayout *>(row)->addStretch(1);
}

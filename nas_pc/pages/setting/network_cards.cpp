/*
 * Builds the cards that describe the device's network ports. WiredNetworkListWidget follows the
 * SDK's interface list: at each change it discards its cards, builds new ones and then evens out
 * their column widths. newWifiSection() makes a heading and one card from the port it is given and
 * does not follow later changes. Both kinds of card share the frame, the status column, the rate
 * row and the label-and-value markup of itemText().
 */
#include "nas_pc/pages/setting/network_cards.h"

#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/setting/network_sdk.h"
#include "nas_pc/pages/setting/speed_converter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

constexpr int kCardHeight = 180;
// The design's gap between a card's two columns, and the least it narrows to in a small window.
constexpr int kColumnGap = 165;
constexpr int kNarrowestColumnGap = 24;
const QColor kCardColour(0xE8, 0xEC, 0xF8);
const QColor kOnline(0x64, 0x76, 0xEE);
const QColor kOffline(0xA7, 0xAC, 0xBD);

// Keeps a row readable when the port has no value for it, instead of ending it after the label.
QString orDashes(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("--") : text;
}

// Shows one server even when the port lists several; an empty list must be caught before first()
// is called.
QString firstDns(const SdkNetworkWlan0 &port)
{
    const QStringList servers = port.dnsL();
    return servers.isEmpty() ? QStringLiteral("--") : servers.first();
}

// The text is treated as HTML, so callers must escape what they put in, as itemText() does. The
// labels can be selected so that an address can be copied.
QLabel *rowLabel(const QString &html, QWidget *parent)
{
    auto *label = new QLabel(html, parent);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The style is tied to the object name, so the labels and images inside the card do not get the
// background and the rounding too.
QFrame *newCard(QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("networkCard"));
    card->setFixedHeight(kCardHeight);
    card->setStyleSheet(QStringLiteral("#networkCard{background:%1;border-radius:8px;}").arg(kCardColour.name()));
    return card;
}

// The stretches above and below keep the icon and its text together in the middle of the card's
// height.
QWidget *statusColumn(const QString &image, const QString &text, QColor colour, QSize size, QWidget *parent)
{
    auto *column = new QWidget(parent);
    column->setFixedWidth(90); // the cards' columns line up whatever the status text
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addStretch();
    // Only the wlan icon is given a colour here; the wired icons come as separate online and
    // offline images and get an invalid QColor instead.
    layout->addWidget(new LoadAssetImage(image, size.width(), size.height(), ImageFormat::png,
                                         image == u"mine/icon_wlan" ? kOnline : QColor(), column),
                      0, Qt::AlignHCenter);
    auto *label = new QLabel(text, column);
    label->setTextFormat(Qt::PlainText);
    TextStyle{colour, 12}.applyTo(label);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addStretch();
    return column;
}

// "Real-time rate：" with the receive and send rates.
QWidget *rateRow(const SdkNetworkWlan0 &port, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *title = new QLabel(t().mine().realTimeRate(), row);
    getBlackStyle(14, 700).applyTo(title);
    layout->addWidget(title);
    layout->addWidget(new LoadAssetImage(QStringLiteral("mine/ic_download"), 14, 14, ImageFormat::png, {}, row));
    // The rates are those of the port passed in and are not updated in place; new figures appear
    // when the card is built again.
    auto *down = new QLabel(SpeedConverter::formatBytes(port.rxSpeed()), row);
    getBlackStyle(14, 300).applyTo(down);
    layout->addWidget(down);
    layout->addSpacing(8);
    layout->addWidget(new LoadAssetImage(QStringLiteral("mine/ic_up"), 14, 14, ImageFormat::png, {}, row));
    auto *up = new QLabel(SpeedConverter::formatBytes(port.txSpeed()), row);
    getBlackStyle(14, 300).applyTo(up);
    layout->addWidget(up);
    layout->addStretch();
    return row;
}

// The gap between a card's columns gives way first when the tab is narrow.
void addColumnGap(QHBoxLayout *row)
{
    // The gap has a fixed part of 24 and a spacer of 165 - 24 = 141. The Maximum policy lets the
    // spacer shrink but not grow, so the gap ranges from 24 to 165 pixels.
    row->addSpacing(kNarrowestColumnGap);
    row->addSpacerItem(new QSpacerItem(kColumnGap - kNarrowestColumnGap, 0, QSizePolicy::Maximum, QSizePolicy::Minimum));
}

// The object names of a wired card's two columns of rows.
const QString kLeftColumn = QStringLiteral("networkLeftColumn");
const QString kRightColumn = QStringLiteral("networkRightColumn");

// Each column gets a widget of its own, not just a layout, because lineUpColumns() finds columns
// by object name and sets a minimum width, which needs a widget.
QVBoxLayout *rowsColumn(const QString &name, QHBoxLayout *parentLayout, QWidget *card)
{
    auto *box = new QWidget(card);
    box->setObjectName(name);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    parentLayout->addWidget(box);
    return column;
}

// Every card's columns as wide as the widest of their kind, so that the cards line up.
void lineUpColumns(const QList<QWidget *> &cards)
{
    // Left and right columns are measured separately. The first pass finds the widest, the second
    // gives that width to all: left columns that ask for 180 and 210 pixels both get at least 210.
    // The cards must be filled beforehand, since the size hints come from their rows.
    for (const QString &name : {kLeftColumn, kRightColumn}) {
        QList<QWidget *> columns;
        int widest = 0;
        for (QWidget *card : cards) {
            for (QWidget *column : card->findChildren<QWidget *>(name)) {
                columns << column;
                widest = std::max(widest, column->sizeHint().width());
            }
        }
        for (QWidget *column : columns)
            column->setMinimumWidth(widest);
    }
}

QWidget *wiredCard(const SdkNetworkWlan0 &port, QWidget *parent)
{
    QFrame *card = newCard(parent);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(33, 17, 33, 17);
    row->setSpacing(0);
    // The carrier decides the icon and the wording, while the text colour depends on the IPv4
    // address. A port with a link but no address therefore reads as connected in the offline
    // colour.
    const bool up = port.carrier() == 1;
    row->addWidget(statusColumn(up ? QStringLiteral("mine/icon_network_online") : QStringLiteral("mine/icon_network_offline"),
                                up ? t().mine().connected() : t().mine().unconnected(),
                                port.ipv4_addr().isEmpty() ? kOffline : kOnline, {50, 50}, card));
    row->addSpacing(48);

    auto *details = new QVBoxLayout;
    details->setSpacing(10);
    auto *title = new QLabel(wiredCardTitle(port), card);
    title->setTextFormat(Qt::PlainText);
    getBlackStyle(14, 500).applyTo(title);
    details->addWidget(title);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(0);
    QVBoxLayout *left = rowsColumn(kLeftColumn, columns, card);
    left->addWidget(rowLabel(itemText(t().mine().ipv4Address(), orDashes(port.ipv4_addr())), card));
    left->addWidget(rowLabel(itemText(t().mine().subnetMask(), orDashes(port.ipv4_mask())), card));
    left->addWidget(rowLabel(itemText(QStringLiteral("DNS："), firstDns(port)), card));
    addColumnGap(columns);
    QVBoxLayout *right = rowsColumn(kRightColumn, columns, card);
    right->addWidget(rateRow(port, card));
    right->addWidget(rowLabel(itemText(t().mine().ipv6Address(), QStringLiteral("--")), card));
    right->addWidget(rowLabel(itemText(t().mine().networkStatus(), networkStatusText(port)), card));
    // Absorbs the remaining width, so that the columns stay at the left, where lineUpColumns() has
    // aligned them, and do not spread out in a wide window.
    columns->addStretch();
    details->addLayout(columns);
    details->addStretch();
    row->addLayout(details, 1);
    return card;
}

} // namespace

// Returns HTML, so it belongs in a rich-text label. Both parts are escaped because values such as
// a Wi-Fi name can contain "<" or "&". They are filled in by one arg() call, so a "%2" in the
// label is left alone.
QString itemText(const QString &label, const QString &value)
{
    return QStringLiteral("<span style=\"font-size:14px;font-weight:500;\">%1</span>"
                          "<span style=\"font-size:14px;font-weight:300;\">%2</span>")
        .arg(label.toHtmlEscaped(), value.toHtmlEscaped());
}

// Without a link there is no speed to report, hence the dashes. Otherwise a speed of 1000, duplex
// "full" and MTU "1500" give "1000Mb/S，", the words for full duplex, and "，MTU1500". Any duplex
// value other than "full", an empty one included, reads as half duplex.
QString networkStatusText(const SdkNetworkWlan0 &port)
{
    if (port.carrier() != 1)
        return QStringLiteral("--");
    const QString duplex = port.duplex() == u"full" ? t().mine().fullDuplex() : t().mine().halfDuplex();
    return QString::number(port.speed()) + QStringLiteral("Mb/S，") + duplex + QStringLiteral("，MTU") + port.mtu();
}

// A bond is named as such whatever its index. For other ports, index 2 gives the port label, two
// spaces and "2"; an index of -1 means there is no number to show, and only the label and the
// spaces remain.
QString wiredCardTitle(const SdkNetworkWlan0 &port)
{
    if (port.type() == u"bond")
        return QStringLiteral("Bond6");
    return t().mine().networkPort() + QStringLiteral("  ") + (port.index() == -1 ? QString() : QString::number(port.index()));
}

// The widget keeps a reference to sdk, which must outlive it. The signal reports later changes
// only, so the constructor calls rebuild() itself to show the ports already known.
WiredNetworkListWidget::WiredNetworkListWidget(NetworkSdk &sdk, QWidget *parent)
    : QWidget(parent)
    , m_sdk(sdk)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    connect(&sdk.interfaceList, &ObservableSignals::changed, this, &WiredNetworkListWidget::rebuild);
    rebuild();
}

void WiredNetworkListWidget::rebuild()
{
    // takeAt() hands the layout item over, so it is deleted here; spacings are items without a
    // widget. The old cards are deleted later, from the event loop, and remain children of this
    // widget until then. That is why the new cards are gathered in a list of their own for
    // lineUpColumns(), rather than searched for among the children.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    QList<QWidget *> cards;
    for (const SdkNetworkWlan0 &port : m_sdk.interfaceList()) {
        // The space comes before each card, the first included, so the list brings its own
        // distance from what stands above it.
        m_column->addSpacing(20);
        cards << wiredCard(port, this);
        m_column->addWidget(cards.last());
    }
    // Has to wait until the last card is built, since one wide address in it can widen the columns
    // of all the others.
    lineUpColumns(cards);
}

// Reads everything from the port during the call and keeps no reference to it. The status is fixed
// to connected and does not look at the carrier, so this is meant for a network that is in use;
// deciding that is up to the caller.
QWidget *newWifiSection(const SdkNetworkWlan0 &wifi, QWidget *parent)
{
    auto *section = new QWidget(parent);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 35, 0, 0);
    column->setSpacing(20);
    auto *heading = new QLabel(t().mine().wifiNetwork(), section);
    getBlackStyle(16).applyTo(heading);
    column->addWidget(heading);
    QFrame *card = newCard(section);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(33, 17, 33, 17);
    row->setSpacing(0);
    row->addWidget(statusColumn(QStringLiteral("mine/icon_wlan"), t().mine().connected(), kOnline, {52, 43}, card));
    row->addSpacing(47);
    // These columns are plain layouts without the object names of the wired ones, so
    // lineUpColumns() does not affect them. The stretches centre each column vertically, which
    // matters because the left has four rows and the right has two.
    auto *left = new QVBoxLayout;
    left->setSpacing(8);
    left->addStretch();
    left->addWidget(rowLabel(itemText(t().mine().WifiName(), wifi.getString("name")), card));
    left->addWidget(rowLabel(itemText(t().mine().ipv4Address(), wifi.ipv4_addr()), card));
    left->addWidget(rowLabel(itemText(t().mine().subnetMask(), wifi.ipv4_mask()), card));
    left->addWidget(rowLabel(itemText(QStringLiteral("DNS："), firstDns(wifi)), card));
    left->addStretch();
    row->addLayout(left);
    // The same shrinking gap as in the wired cards, here placed directly in the card's main row.
    addColumnGap(row);
    auto *right = new QVBoxLayout;
    right->setSpacing(8);
    right->addStretch();
    right->addWidget(rateRow(wifi, card));
    right->addWidget(rowLabel(itemText(t().mine().ipv6Address(), QStringLiteral("--")), card));
    right->addStretch();
    row->addLayout(right);
    row->addStretch();
    column->addWidget(card);
    return section;
}

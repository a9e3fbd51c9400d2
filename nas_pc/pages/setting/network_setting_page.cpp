/*
 * Builds the settings home's network tab and redraws it as the controller's data changes. The
 * constructor takes the controller from the locator or registers a new one, lays out the fixed
 * header and leaves m_body for showBody() to fill. showBody() empties that layout and puts in a
 * spinner or the cards; it runs when isLoading or wifiInfo changes and when the language does.
 * Showing the page starts the controller's polling, and hiding or destroying the page stops it.
 */
#include "nas_pc/pages/setting/network_setting_page.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/min_size.h"
#include "nas_core/widget/spinner.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/setting/network_bond6_help_widget.h"
#include "nas_pc/pages/setting/network_cards.h"
#include "nas_pc/pages/setting/network_sdk.h"
#include "nas_pc/pages/setting/setting_images.h"
#include "nas_pc/pages/setting/switch_network_mode_widget.h"
#include "nas_sdk/repository/user_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

constexpr int kMinWidth = 720;

// The controller registered during this visit of the settings, or a new one.
NetworkSdk *registeredNetworkSdk(UserRepository &users)
{
    if (NetworkSdk *sdk = Locator::instance().find<NetworkSdk>())
        return sdk;
    // onInit() runs for a new controller and not for a found one, which already has its first load
    // and its server subscription; a second call would subscribe again.
    NetworkSdk *sdk = Locator::instance().put(std::make_unique<NetworkSdk>(users));
    sdk->onInit();
    return sdk;
}

} // namespace

NetworkSettingPage::NetworkSettingPage(UserRepository &users, QWidget *parent)
    : QWidget(parent)
    , m_sdk(registeredNetworkSdk(users))
{
    loadSettingImages();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(15, 35, 15, 20);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(content);
    getBlackStyle(15).applyTo(title);
    header->addWidget(title, 1);
    auto *help = new QToolButton(content);
    help->setIcon(assetIcon(QStringLiteral("mine/icon_net_mode_tip")));
    help->setIconSize({16, 16});
    help->setAutoRaise(true);
    help->setCursor(Qt::PointingHandCursor);
    connect(help, &QToolButton::clicked, this, [this] { NetworkBond6HelpWidget::show(this); });
    m_sdk->orderNormal.bind(help, [help](bool normal) { help->setVisible(!normal); });
    header->addWidget(help);
    QLabel *label = nullptr;
    // Other users and models get no selector, and label stays null; the text binding below checks
    // for that.
    if (m_sdk->isDualPort() && users.isAdminUser()) {
        label = new QLabel(content);
        getBlackStyle(14).applyTo(label);
        header->addWidget(label);
        header->addWidget(new SwitchNetworkModeWidget(*m_sdk, content));
    }
    column->addLayout(header);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_body);
    column->addStretch();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // As narrow as the settings home leaves it in the smallest window; the cards' column gaps give way.
    // As tall as its cards: it scrolls only when they are taller than the window.
    outer->addWidget(new MinSize(content, kMinWidth, std::nullopt, this));

    connect(&m_sdk->isLoading, &ObservableSignals::changed, this, &NetworkSettingPage::showBody);
    connect(&m_sdk->wifiInfo, &ObservableSignals::changed, this, &NetworkSettingPage::showBody);
    // The cards are made again in the new language.
    bindTexts(this, [this, title, label] {
        title->setText(t().mine().wiredNetwork());
        if (label)
            label->setText(t().mine().currentNetworkMode());
        showBody();
    });
}

NetworkSettingPage::~NetworkSettingPage()
{
    if (m_sdk)
        m_sdk->stopTimer();
}

NetworkSdk &NetworkSettingPage::sdk() const
{
    return *m_sdk;
}

void NetworkSettingPage::showBody()
{
    if (!m_sdk)
        return;
    while (QLayoutItem *item = m_body->takeAt(0)) {
        // Hidden at once: the cards made in their place are drawn before these go.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands the item over to the caller, and deleting an item does not delete its
        // widget, so the two are released separately.
        delete item;
    }
    if (m_sdk->isLoading()) {
        m_body->addSpacing(60);
        m_body->addWidget(new Spinner(36, QColor(0x64, 0x76, 0xEE), this), 0, Qt::AlignHCenter);
        return;
    }
    m_body->addWidget(new WiredNetworkListWidget(*m_sdk, this));
    if (const auto &wifi = m_sdk->wifiInfo())
        m_body->addWidget(newWifiSection(*wifi, this));
}

void NetworkSettingPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_sdk)
        return;
    // stopTimer() drops a timer still pending, reset() clears both flags, and startPolling() then
    // begins a new round. Without reset() the polling would not resume: m_isStopped is set by now,
    // and m_isRequesting may still be set from the last visit, on which startPolling() returns
    // early.
    m_sdk->stopTimer();
    m_sdk->reset();
    m_sdk->startPolling();
}

void NetworkSettingPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A load still under way may finish after this; resetTimer() then finds m_isStopped set and
    // arms nothing.
    if (m_sdk)
        m_sdk->stopTimer();
}

/*
 * Serves either drive: isBaidu() is read once in the constructor and picks the icon and texts, so
 * an open dialog stays with its drive. show() puts a new dialog on the host under kTag, and the
 * button runs login(), which gives startCloudLogin a callback for the case that no browser opens.
 * That callback stores the address in m_notOpened, the one state behind the notice, and
 * showNoBrowserNotice() redraws the label from it. The constructor dereferences the sdk, so it
 * must not be null; later uses go through a QPointer.
 */
#include "nas_pc/pages/cloud/widget/dialog_baidu_login_widget.h"

#include "nas_cloud_drive/src/i18n/strings.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/cloud/cloud_login.h"
#include "nas_pc/pages/cloud/cloud_sdk.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

DialogBaiduLoginWidget::DialogBaiduLoginWidget(CloudSdk *sdk, QWidget *parent) : QWidget(parent), m_sdk(sdk)
{
    const bool baidu = sdk->isBaidu();
    setFixedSize(375, 536);
    setObjectName(QStringLiteral("cloudLoginDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#cloudLoginDialog{background:white;border-radius:8px;}"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 30);
    column->setSpacing(0);

    auto *heading = new QWidget(this);
    heading->setFixedHeight(48);
    heading->setAttribute(Qt::WA_StyledBackground);
    // The column has no margin at the top or sides, so the heading reaches the dialog's edges and
    // repeats its 8 px radius; square corners would paint over the rounded ones.
    heading->setStyleSheet(QStringLiteral("background:%1;border-top-left-radius:8px;border-top-right-radius:8px;")
                               .arg(QColor(AppTheme::kPrimary).name()));
    auto *headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(20, 0, 14, 0);
    auto *title = new QLabel(heading);
    getWhiteStyle(16, 500).applyTo(title);
    headingRow->addWidget(title, 1);
    auto *close = new QToolButton(heading);
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setIcon(QIcon(assetResourcePath(QStringLiteral("login/icon_close_forgot_pwd"))));
    close->setIconSize({22, 22});
    // The host takes the dialog down by its tag, so the handler needs no pointer to it; without a
    // host the click does nothing.
    connect(close, &QToolButton::clicked, this, [] {
        if (DialogHost *host = DialogHost::instance())
            host->dismiss(kTag);
    });
    headingRow->addWidget(close);
    column->addWidget(heading);

    column->addSpacing(60);
    column->addWidget(new LoadAssetImage(baidu ? QStringLiteral("cloud/icon_baidu_cloud") : QStringLiteral("cloud/icon_mobile_cloud"),
                                         75, 75, ImageFormat::png, {}, this),
                      0, Qt::AlignHCenter);
    column->addSpacing(24);
    // Adds the label to the column as it creates it, followed by a 10 px gap, so the order of the
    // calls below is the order on screen.
    const auto line = [this, column](const TextStyle &style) {
        auto *label = new QLabel(this);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        style.applyTo(label);
        column->addWidget(label);
        column->addSpacing(10);
        return label;
    };
    QLabel *bind = line(get2B2929Style(18, 500));
    QLabel *offline = line(get999999Style(13));
    QLabel *notBound = line(get999999Style(13));
    column->addStretch(1);
    MyButton::Style style = MyButton::outlined(QColor(AppTheme::kPrimary), 14);
    style.width = 155;
    style.height = 52;
    style.radius = 8;
    // The local variable hides the method of the same name, so the lambda has to write
    // this->login().
    auto *login = new MyButton(QString(), [this] { this->login(); }, style, this);
    column->addWidget(login, 0, Qt::AlignHCenter);
    m_noBrowser = new QLabel(this);
    m_noBrowser->setObjectName(QStringLiteral("cloudNoBrowser"));
    // The notice carries a URL, which must appear character for character and not be read as rich
    // text.
    m_noBrowser->setTextFormat(Qt::PlainText);
    m_noBrowser->setWordWrap(true);
    m_noBrowser->setAlignment(Qt::AlignCenter);
    // Lets the user select the address and copy it into a browser by hand.
    m_noBrowser->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_noBrowser->setContentsMargins(20, 10, 20, 0);
    getEC4343Style(12).applyTo(m_noBrowser);
    m_noBrowser->hide();
    column->addWidget(m_noBrowser);
    // A notice already on screen is worded again when the texts are refreshed, from the address
    // kept in m_notOpened. The label must exist before this binding.
    bindTexts(m_noBrowser, [this] { showNoBrowserNotice(); });
    bindTexts(this, [baidu, title, bind, offline, notBound, login] {
        title->setText(baidu ? t().cloud().baiduLogin() : t().cloud().mobileLogin());
        bind->setText(baidu ? t().cloud().bindBaiduCloudAccount() : t().cloud().bindMobileCloudAccount());
        offline->setText(t().cloud().enjoyOfflineDownloadService());
        notBound->setText(t().cloud().accountNotBoundDevice());
        login->setText(baidu ? t().cloud().loginBaiduCloudAccount() : t().cloud().loginMobileCloudAccount());
    });
}

QCoro::Task<> DialogBaiduLoginWidget::login()
{
    if (!m_sdk)
        co_return;
    // Clears the notice of an earlier try: after a failed first click, the second hides the old
    // address until this attempt reports one of its own.
    m_notOpened.reset();
    showNoBrowserNotice();
    std::function<void(QUrl)> notOpened = [this](const QUrl &address) {
        m_notOpened = address;
        showNoBrowserNotice();
    };
    co_await startCloudLogin(m_sdk, this, std::move(notOpened));
}

void DialogBaiduLoginWidget::showNoBrowserNotice()
{
    // Whether an address is stored decides both text and visibility, so the two cannot disagree.
    // The sentence comes from the nas_cloud_drive strings, not from the t() this file uses
    // elsewhere.
    m_noBrowser->setText(m_notOpened ? nas_cloud_drive::i18n::t().cloud().noBrowserOpenAddress(m_notOpened->toString())
                                     : QString());
    m_noBrowser->setVisible(m_notOpened.has_value());
}

void DialogBaiduLoginWidget::show(CloudSdk *sdk)
{
    // The dialog is created only when there is a host to take it, since it is built without a
    // parent; with no host, nothing is shown.
    if (DialogHost *host = DialogHost::instance())
        host->show(new DialogBaiduLoginWidget(sdk), {.tag = kTag, .keepSingle = true, .clickMaskDismiss = false});
}

/*
 * Builds the cloud start page and routes its button into the drive. The constructor lays out the
 * title and, when the strategy allows it, the Baidu card. Each showing then asks the device
 * whether the account is bound, and the answer, kept in m_baiduBound, decides the button's text. A
 * click goes either straight to the drive route or through the terms dialog, which gets the same
 * routing function to run.
 */
#include "nas_pc/pages/cloud/cloud_page.h"

#include "nas_cloud_drive/cloud_platform.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/utils/sp_util.h"
#include "nas_core/widget/back_arrow_button.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/cloud/cloud_images.h"
#include "nas_pc/pages/cloud/help_sdk.h"
#include "nas_pc/pages/cloud/widget/dialog_cloud_help_widget.h"
#include "nas_sdk/api/pan.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/struct/strategy_model.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

// The route follows the global CloudPlatform choice, so the caller must set
// CloudPlatform::platform first. Without a root navigator nothing happens.
void openDriveRoute()
{
    if (Navigator *navigator = Navigator::root())
        navigator->push(CloudPlatform::isBaiduPlatform() ? QStringLiteral("/home/cloud/baiduCloud")
                                                         : QStringLiteral("/home/cloud/mobileCloud"));
}

} // namespace

CloudPage::CloudPage(QWidget *parent)
    : QWidget(parent)
    , m_help(Locator::instance().put(std::make_unique<HelpSdk>()))
{
    loadCloudImages();
    setObjectName(QStringLiteral("cloudPage"));
    // A QWidget subclass paints its stylesheet background only with this attribute; without it the
    // white background would not show.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#cloudPage{background:white;}"));
    setMinimumWidth(680);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(26, 20, 26, 20);
    column->setSpacing(0);
    column->addWidget(new BackArrowButton(this), 0, Qt::AlignLeft);
    column->addSpacing(22);
    auto *title = new QLabel(this);
    bindTexts(title, [title] { title->setText(t().cloud().allCloud()); });
    get2B2929Style(18, 500).applyTo(title);
    column->addWidget(title);
    column->addSpacing(15);

    // A missing strategy counts as enabled. When the strategy turns the drive off, no card is
    // built and m_baiduButton stays null, which showEvent checks before it starts a read.
    const StrategyModel *strategy = Locator::instance().find<StrategyModel>();
    if (!strategy || strategy->isBaiduCloudEnable.value()) {
        auto *card = new QWidget(this);
        card->setObjectName(QStringLiteral("baiduCard"));
        card->setAttribute(Qt::WA_StyledBackground);
        card->setStyleSheet(QStringLiteral("#baiduCard{background:white;border-radius:8px;}"));
        card->setFixedSize(220, 80);
        auto *shadow = new QGraphicsDropShadowEffect(card);
        shadow->setBlurRadius(12);
        shadow->setOffset(0, 2);
        shadow->setColor(QColor(0, 0, 0, 30));
        card->setGraphicsEffect(shadow);
        auto *cardRow = new QHBoxLayout(card);
        cardRow->setContentsMargins(14, 0, 10, 0);
        cardRow->setSpacing(12);
        cardRow->addWidget(new LoadAssetImage(QStringLiteral("cloud/icon_baidu_cloud"), 45, 45, ImageFormat::png, {}, card));
        auto *cardColumn = new QVBoxLayout;
        cardColumn->setSpacing(4);
        auto *name = new QLabel(card);
        get2B2929Style(18).applyTo(name);
        cardColumn->addWidget(name);
        MyButton::Style style = MyButton::filled(12);
        style.width = 60;
        style.height = 30;
        style.padding = QMargins(8, 0, 8, 0);
        m_baiduButton = new MyButton(QString(), [this] { openBaidu(); }, style, card);
        // The button is created without a text and gets it through this callback, which
        // dereferences m_baiduButton; the binding must therefore stay below the button's creation.
        bindTexts(card, [this, name] {
            name->setText(t().cloud().baiduCloud());
            paintBaiduButton();
        });
        m_baiduButton->setObjectName(QStringLiteral("baiduCardButton"));
        cardColumn->addWidget(m_baiduButton, 0, Qt::AlignLeft);
        cardRow->addLayout(cardColumn, 1);
        column->addWidget(card, 0, Qt::AlignLeft);
    }
    column->addStretch(1);
}

void CloudPage::openBaidu()
{
    // Set before either branch, because openDriveRoute reads the platform both when called here
    // and when the dialog runs it later.
    CloudPlatform::platform = EnumCloudPlatform::baiduCloud;
    const bool agreed = SpUtil::getBool(QStringLiteral("isBaiduCheck"));
    Log::i(QStringLiteral("isCheck :") + (agreed ? QStringLiteral("true") : QStringLiteral("false")));
    if (agreed)
        openDriveRoute();
    else
        DialogCloudHelpWidget::show(m_help, openDriveRoute);
}

void CloudPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Bound or unbound elsewhere meanwhile: asked again at every showing.
    if (m_baiduButton)
        readBaiduBinding();
}

// Started by showEvent without waiting, so the page shows its last known state until the answer
// comes.
QCoro::Task<> CloudPage::readBaiduBinding()
{
    // The page can be destroyed while the device answers; the guarded pointer is tested before any
    // member is touched again.
    const QPointer<CloudPage> self(this);
    const auto reply = co_await NasCloud::getUserInfo(QStringLiteral("Baidu"));
    if (!self)
        co_return;
    // Only the device's answer decides; a failed read keeps what was shown.
    if (reply.status())
        m_baiduBound = true;
    else if (reply.msg() == u"MSG_PAN_NEED_LOGIN")
        m_baiduBound = false;
    // Also runs after a failed read, where it just paints the unchanged state again.
    paintBaiduButton();
}

void CloudPage::paintBaiduButton()
{
    // Needs an existing button: the callers are the card's text binding and the read that
    // showEvent starts only when there is one.
    m_baiduButton->setText(m_baiduBound ? t().file().open() : t().cloud().loginBaiduCloud());
}

/*
 * Draws the page for a drive without an account: a row of three icons, a login button and a hint,
 * with the pictures and texts chosen by isBaidu() at construction. The button does no login
 * itself; it opens DialogBailuLoginWidget for the same sdk, which carries on from there. The sdk
 * is read directly in the constructor and must not be null, while the later click goes through a
 * guarded pointer.
 */
#include "nas_pc/pages/cloud/widget/not_bound_account_widget.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/cloud/cloud_sdk.h"
#include "nas_pc/pages/cloud/widget/dialog_baidu_login_widget.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

constexpr int kTopGap = 162;

} // namespace

NotBoundAccountWidget::NotBoundAccountWidget(CloudSdk *sdk, QWidget *parent) : QWidget(parent)
{
    const bool baidu = sdk->isBaidu();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 0, 20, 0);
    column->setSpacing(0);
    column->addSpacing(kTopGap);
    auto *icons = new QHBoxLayout;
    icons->setSpacing(20);
    // This stretch and the one after the last icon share the spare width equally, which keeps the
    // icons centred as the page is resized.
    icons->addStretch(1);
    icons->addWidget(new LoadAssetImage(baidu ? QStringLiteral("cloud/icon_baidu_cloud") : QStringLiteral("cloud/icon_mobile_cloud"),
                                        45, 45, ImageFormat::png, {}, this));
    icons->addWidget(new LoadAssetImage(QStringLiteral("cloud/icon_each"), 22, 18, ImageFormat::png, {}, this));
    icons->addWidget(new LoadAssetImage(QStringLiteral("menu/icon_pom_sek"), 50, 50, ImageFormat::png, {}, this));
    icons->addStretch(1);
    column->addLayout(icons);
    column->addSpacing(43);
    MyButton::Style style = MyButton::filled(14);
    style.width = 212;
    style.height = 40;
    style.radius = 20;
    // The button can outlive the sdk; the captured QPointer then reads null and a click does
    // nothing.
    const QPointer<CloudSdk> drive(sdk);
    auto *login = new MyButton(QString(),
                               [drive] {
                                   if (drive)
                                       DialogBaiduLoginWidget::show(drive);
                               },
                               style, this);
    login->setObjectName(QStringLiteral("cloudLoginButton"));
    column->addWidget(login, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    auto *hint = new QLabel(this);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    get606266Style(14).applyTo(hint);
    column->addWidget(hint);
    // Takes up all spare height below the hint, so the icons stay 162 px from the top however tall
    // the page grows.
    column->addStretch(1);
    bindTexts(this, [baidu, login, hint] {
        login->setText(baidu ? t().cloud().pleaseLoginBaiduCloud() : t().cloud().pleaseLoginMobileCloud());
        hint->setText(baidu ? t().cloud().afterLoggingIn() : t().cloud().afterLoggingInMobile());
    });
}

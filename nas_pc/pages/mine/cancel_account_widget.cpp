/*
 * Builds a scrollable explanation of the factory reset, with one of two sets of steps in its
 * middle. A language change and a change of the device model both lead to rebuild(), which makes
 * the whole content anew, puts it in the old one's place and records in m_x86 which steps are
 * shown. The x86 steps end in a small picture that opens enlarged in the dialog host. The widget
 * only reads the device's state.
 */
#include "nas_pc/pages/mine/cancel_account_widget.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/text_join.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/device/device_sdk.h"
#include "nas_pc/pages/mine/mine_images.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

constexpr int kPictureWidth = 136;
constexpr int kPictureHeight = 345;

QLabel *text(const QString &content, const TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(content, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    style.applyTo(label);
    return label;
}

// The zhCn locale gets the picture without a suffix; any other locale gets the `_en` one.
QString settingsScreenPicture()
{
    const bool chinese = nas::i18n::LocaleRuntime::instance().currentLocale() == nas::i18n::AppLocale::zhCn;
    return chinese ? QStringLiteral("mine/bg_setting_factory_reset") : QStringLiteral("mine/bg_setting_factory_reset_en");
}

// The picture of the x86 settings screen; a click shows it large.
class SettingsScreenPicture : public LoadAssetImage
{
public:
    explicit SettingsScreenPicture(QWidget *parent)
        : LoadAssetImage(settingsScreenPicture(), kPictureWidth, kPictureHeight, ImageFormat::png, {}, parent)
    {
        setObjectName(QStringLiteral("factoryResetPicture"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        DialogHost *host = DialogHost::of(this);
        // Without a dialog host there is nowhere to show the large picture, so the click does
        // nothing.
        if (event->button() != Qt::LeftButton || !host)
            return;
        // Nine tenths of the window's height, in whole pixels: 800 gives 720, and the width is
        // then 720 * 136 / 345 = 283. The multiplication must come first, as 136 / 345 alone is 0
        // in integers.
        const int height = host->window()->height() * 9 / 10;
        auto *large = new LoadAssetImage(settingsScreenPicture(), height * kPictureWidth / kPictureHeight, height);
        host->show(large, {.maskColor = QColor(0, 0, 0, 20)});
    }
};

} // namespace

CancelAccountWidget::CancelAccountWidget(QWidget *parent)
    : QWidget(parent)
    , m_deviceSdk(Locator::instance().find<DeviceSdk>())
{
    loadMineImages();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    bindTexts(this, [this] { rebuild(); });
    // The model can change after the page is built, so the steps are made again then. Without a
    // DeviceSdk there is nothing to follow.
    if (m_deviceSdk)
        connect(&m_deviceSdk->isOrvin1ProModel, &ObservableSignals::changed, this, &CancelAccountWidget::rebuild);
}

void CancelAccountWidget::rebuild()
{
    // Without a DeviceSdk the page falls back to the hardware-button steps.
    m_x86 = m_deviceSdk && m_deviceSdk->isOrvin1ProModel.value();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(30, 20, 30, 20);
    column->setSpacing(12);
    column->addWidget(text(t().mine().logOutAdminAccount(), get2B2929Style(14), content));
    column->addWidget(text(t().mine().followingInformation(), getFC0000Style(14), content));
    column->addWidget(text(t().mine().deleteAminAccountAndPassword(), get2B2929Style(14), content));
    // The steps are made without a parent; adding them to the column gives them to `content`.
    column->addWidget(m_x86 ? x86FactoryResetWidget() : armFactoryResetWidget());
    column->addWidget(text(t().mine().factorySettingsRestored(), get2B2929Style(14), content));
    column->addWidget(text(t().mine().adminCanLogOutCommonUser(), get2B2929Style(14), content));
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    QPalette white = scroll->palette();
    white.setColor(QPalette::Window, Qt::white);
    scroll->setPalette(white);
    content->setAutoFillBackground(true);
    scroll->setWidget(content);
    // Later builds swap the new area into the old one's place; only the first one adds to the
    // layout. deleteLater keeps the old widgets alive until control is back in the event loop.
    if (m_content) {
        // The layout gives back the replaced item, which is ours to delete.
        delete layout()->replaceWidget(m_content, scroll);
        m_content->deleteLater();
    } else {
        layout()->addWidget(scroll);
    }
    m_content = scroll;
}

QWidget *CancelAccountWidget::armFactoryResetWidget()
{
    auto *steps = new QWidget;
    steps->setObjectName(QStringLiteral("armFactoryReset"));
    auto *column = new QVBoxLayout(steps);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(text(t().mine().restorationFactorySetting(), get2B2929Style(14), steps));
    column->addWidget(text(t().login().accountStepOne(), get2B2929Style(14), steps));
    column->addWidget(new LoadAssetImage(QStringLiteral("pomsek/icon_arm_reset_device"), 245, 116, ImageFormat::png, {},
                                         steps));
    // One line whose middle part is heavier.
    auto *press = new QLabel(steps);
    // The bold part needs rich text, so each translated part is escaped: a `<` or `&` in a
    // translation shows as that character and is not read as markup.
    press->setTextFormat(Qt::RichText);
    press->setWordWrap(true);
    get2B2929Style(14).applyTo(press);
    press->setText(nas::i18n::joinWords({t().login().pressAndHold().toHtmlEscaped(),
                                         QStringLiteral("<b>") + t().login().resetButtonFourSeconds().toHtmlEscaped()
                                             + QStringLiteral("</b>")})
                   + t().login().andTheReleaseTheButton().toHtmlEscaped());
    column->addWidget(press);
    column->addWidget(text(t().login().accountStepThree(), get2B2929Style(14), steps));
    return steps;
}

QWidget *CancelAccountWidget::x86FactoryResetWidget()
{
    auto *steps = new QWidget;
    steps->setObjectName(QStringLiteral("x86FactoryReset"));
    auto *column = new QVBoxLayout(steps);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(text(t().mine().x86FactorySettingOperation(), get2B2929Style(14), steps));
    column->addWidget(text(t().mine().x86FactorySettingDesc(), get2B2929Style(14), steps));
    column->addWidget(new SettingsScreenPicture(steps));
    return steps;
}

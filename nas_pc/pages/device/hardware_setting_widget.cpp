/*
 * Shows three cards, each with a picture, a control and a caption, for the indicator light, the
 * fan and the disk sleep. Data goes in a circle: a click calls the controller, and the controls
 * change when devInfo does, which runs showUnitStatus. No control records the user's choice
 * itself, so until a new report comes they keep showing the last one. The list from sleepOptions
 * serves both the button text and the menu entries.
 */
#include "nas_pc/pages/device/hardware_setting_widget.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/text_join.h"
#include "nas_pc/pages/device/device_images.h"
#include "nas_pc/pages/device/device_sdk.h"
#include "nas_pc/pages/device/device_widgets.h"
#include "nas_sdk/log/log.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;
using namespace device_widgets;

namespace {

const QString kSleepMenu = QStringLiteral("diskSleepMenu");
constexpr int kCardMaximumWidth = 300;

// An on/off switch that shows, but does not keep, its state: the device's
// answer sets it.
class Switch : public QAbstractButton
{
public:
    explicit Switch(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCheckable(true);
        setFixedSize(44, 24);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // A click on a checkable button flips it through this method. Being empty, it leaves the state
    // alone while clicked() is still emitted; setChecked() is what moves the knob.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isChecked() ? QColor(0xFF4887F8) : QColor(0xFFC7C6C6));
        painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
        painter.setBrush(Qt::white);
        // At 44 by 24 the knob is 20 across and keeps a margin of 2: its left edge is at 2 when
        // off and at 44 - 20 - 2 = 22 when on.
        const int knob = height() - 4;
        painter.drawEllipse(isChecked() ? width() - knob - 2 : 2, 2, knob, knob);
    }
};

} // namespace

// Built anew on each call, so the titles follow the current language. A further entry would also
// need a taller menu in openSleepMenu.
QList<HardwareSettingWidget::SleepOption> HardwareSettingWidget::sleepOptions()
{
    const auto &mine = t().mine();
    return {{30, mine.minutes(30)},
            {60, mine.hour(1)},
            {120, mine.hour(2)},
            {DeviceSdk::kNeverSleep, mine.neverSleep()},
            {DeviceSdk::kAutoSleep, mine.autoSleep()}};
}

// Compares in 64 bits, so a large value cannot match by truncation. 120 gives the two-hour title;
// 45 gives an empty text, which leaves the button with its arrow alone.
QString HardwareSettingWidget::sleepText(qint64 minutes)
{
    Log::i(QStringLiteral("sdk.devInfo.value.diskSleep :") + QString::number(minutes));
    for (const SleepOption &option : sleepOptions()) {
        if (option.minutes == minutes)
            return option.title;
    }
    return QString();
}

HardwareSettingWidget::HardwareSettingWidget(DeviceSdk &sdk, QWidget *parent)
    : QWidget(parent)
    , m_sdk(sdk)
{
    loadDeviceImages();
    m_light = new Switch(this);
    m_fan = new Switch(this);
    m_sleepButton = new QToolButton(this);
    // 110 wide, or as wide as a longer sleep text needs.
    m_sleepButton->setFixedHeight(31);
    m_sleepButton->setMinimumWidth(110);
    m_sleepButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_sleepButton->setLayoutDirection(Qt::RightToLeft); // the arrow after the text
    m_sleepButton->setIcon(assetIcon(QStringLiteral("mine/icon_download_app_arrow")));
    m_sleepButton->setIconSize(QSize(10, 10));
    m_sleepButton->setCursor(Qt::PointingHandCursor);
    m_sleepButton->setStyleSheet(QStringLiteral("QToolButton{border:1px solid #4887F8;border-radius:4px;"
                                                "background:transparent;color:#4887F8;font-size:14px;}"));
    // Created without a parent; card() hands each caption to its panel.
    m_lightCaption = text(get2B2929Style(14), nullptr);
    m_fanCaption = text(get2B2929Style(14), nullptr);
    m_sleepCaption = text(get2B2929Style(14), nullptr);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 30, 0, 0);
    row->setSpacing(40);
    // The cards share the width; their captions wrap when it is short.
    row->addWidget(card(QStringLiteral("mine/icon_system_light"), m_light, m_lightCaption), 1, Qt::AlignTop);
    row->addWidget(card(QStringLiteral("mine/icon_fan"), m_fan, m_fanCaption), 1, Qt::AlignTop);
    row->addWidget(card(QStringLiteral("mine/icon_sleep_light"), m_sleepButton, m_sleepCaption), 1, Qt::AlignTop);
    row->addStretch(1);

    connect(m_light, &QAbstractButton::clicked, this, [this] { m_sdk.changedLight(); });
    connect(m_fan, &QAbstractButton::clicked, this, [this] { m_sdk.changedFanAuto(); });
    connect(m_sleepButton, &QToolButton::clicked, this, &HardwareSettingWidget::openSleepMenu);
    connect(&sdk.devInfo, &ObservableSignals::changed, this, &HardwareSettingWidget::showUnitStatus);
    bindTexts(this, [this] {
        m_lightCaption->setText(t().mine().hardwareDiskAndSystemIndicator());
        m_fanCaption->setText(t().mine().fanAutoTurns());
        showUnitStatus();
    });

    // Comes after the connection to devInfo, through which the answer arrives; the task is not
    // awaited.
    sdk.getUnitStatus();
}

// Adding the control to the panel's column moves it from this widget to the panel, which then owns
// it. The panel is itself a child of this widget.
QWidget *HardwareSettingWidget::card(const QString &picture, QWidget *control, QLabel *caption)
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("settingCard"));
    panel->setStyleSheet(QStringLiteral("#settingCard{background:#EEF4FF;border-radius:10px;}"));
    auto *column = new QVBoxLayout(panel);
    panel->setMaximumWidth(kCardMaximumWidth);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addWidget(new LoadAssetImage(picture, 126, 101, ImageFormat::png, {}, panel), 0, Qt::AlignHCenter);
    column->addWidget(control, 0, Qt::AlignHCenter);
    auto *captionRow = new QHBoxLayout;
    captionRow->setSpacing(3);
    captionRow->addWidget(new LoadAssetImage(QStringLiteral("mine/icon_mine_set_dev_hint"), 18, 18, ImageFormat::png, {}, panel));
    caption->setParent(panel);
    caption->setWordWrap(true);
    captionRow->addWidget(caption, 1);
    column->addLayout(captionRow);
    return panel;
}

void HardwareSettingWidget::showUnitStatus()
{
    const SdkDevInfoList &unit = m_sdk.devInfo();
    // setChecked() does not emit clicked(), so showing a reported state sends no request back to
    // the device. A value other than 1 shows as off.
    m_light->setChecked(unit.light() == 1);
    m_fan->setChecked(unit.fanAuto() == 1);
    m_sleepButton->setText(sleepText(unit.diskSleep()));
    const auto &mine = t().mine();
    // The middle word depends on the value: -1 takes the word for never, while 0, 30 or any other
    // value takes the one from intelligence().
    m_sleepCaption->setText(nas::i18n::joinWords(
        {mine.disk(), unit.diskSleep() == DeviceSdk::kNeverSleep ? mine.never() : mine.intelligence(), mine.sleep()}));
}

void HardwareSettingWidget::openSleepMenu()
{
    // Returns before the menu is created, so nothing is left behind when there is no host.
    DialogHost *host = DialogHost::of(this);
    if (!host)
        return;
    auto *menu = new QFrame;
    menu->setObjectName(QStringLiteral("sleepMenu"));
    // The height is five entries of 40 plus the margins of 8 above and below: 5 * 40 + 16 = 216.
    menu->setFixedSize(110, 216);
    menu->setStyleSheet(QStringLiteral("#sleepMenu{background:#F5F6FA;border-radius:4px;}"
                                       "QPushButton{border:none;background:transparent;color:#2B2929;font-size:14px;}"
                                       "QPushButton:hover{background:#E4E7ED;}"));
    auto *column = new QVBoxLayout(menu);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(0);
    for (const SleepOption &option : sleepOptions()) {
        auto *entry = new QPushButton(option.title, menu);
        entry->setFixedHeight(40);
        entry->setCursor(Qt::PointingHandCursor);
        // The widget may be gone while its menu is still open, hence the guarded pointer; the
        // minutes are copied because option ends with the loop. The menu closes without waiting
        // for the device's answer.
        connect(entry, &QPushButton::clicked, menu, [self = QPointer(this), host, minutes = option.minutes] {
            if (self)
                self->m_sdk.changedDiskSleep(minutes);
            host->dismiss(kSleepMenu);
        });
        column->addWidget(entry);
    }
    host->showAttached(m_sleepButton, menu, {.tag = kSleepMenu});
}

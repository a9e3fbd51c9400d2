/*
 * Shows whether the wired ports run in normal or loopback mode and lets the user switch. The state
 * lives in m_sdk.orderNormal: the label follows it, and the popup marks the row that equals it. A
 * press opens the popup through openPopup(), a row hands its mode to choose(), and a mode that
 * differs and is confirmed is written back to orderNormal and sent on by the SDK.
 */
#include "nas_pc/pages/setting/switch_network_mode_widget.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/setting/network_sdk.h"
#include "nas_sdk/log/log.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcoro/qcorofuture.h>

using nas_file_manager::i18n::t;

namespace {

constexpr int kSelectorWidth = 236;

} // namespace

SwitchNetworkModeWidget::SwitchNetworkModeWidget(NetworkSdk &sdk, QWidget *parent)
    : QFrame(parent)
    , m_sdk(sdk)
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("modeSelector"));
    setFixedSize(kSelectorWidth, 34);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("#modeSelector{border:0.5px solid #B1B5C5;border-radius:4px;background:white;}"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    getBlackStyle(14).applyTo(m_label);
    row->addWidget(m_label, 1, Qt::AlignCenter);
    auto *arrow = new LoadAssetImage(QStringLiteral("mine/icon_arrow"), 10, 10, ImageFormat::png, {}, this);
    row->addWidget(arrow);
    // The text depends on both the mode and the language, so the same function is bound to changes
    // of either.
    const auto showMode = [this] { m_label->setText(getLabelName(m_sdk.orderNormal() ? 0 : 1)); };
    connect(&sdk.orderNormal, &ObservableSignals::changed, this, showMode);
    bindTexts(this, showMode);
}

QString SwitchNetworkModeWidget::getLabelName(int index)
{
    return index == 0 ? t().mine().normalMode() : t().mine().loopbackMode();
}

void SwitchNetworkModeWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        openPopup();
}

void SwitchNetworkModeWidget::openPopup()
{
    DialogHost *host = DialogHost::of(this);
    if (!host)
        return;
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("modePopup"));
    card->setStyleSheet(QStringLiteral("#modePopup{background:white;border-radius:4px;}"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int index = 0; index < 2; ++index) {
        // Index 0 gives true and index 1 false; the row equal to the mode in force is drawn grey.
        // The value is captured by copy below, so each row keeps its own.
        const bool value = orderFilterValue(index);
        auto *row = new QPushButton(getLabelName(index), card);
        row->setFixedSize(kSelectorWidth, 40);
        row->setCursor(Qt::PointingHandCursor);
        row->setStyleSheet(QStringLiteral("QPushButton{border:none;font-size:13px;color:black;background:%1;}")
                               .arg(value == m_sdk.orderNormal() ? QStringLiteral("#EEEEEE") : QStringLiteral("white")));
        connect(row, &QPushButton::clicked, this, [this, value] { choose(value); });
        column->addWidget(row);
    }
    host->showAttached(this, card, {.tag = QString::fromLatin1(kTag), .placement = AttachPlacement::belowCentre});
}

QCoro::Task<> SwitchNetworkModeWidget::choose(bool normal)
{
    // The selector can be destroyed while the question is open, so no member is touched after the
    // wait until self is checked.
    const QPointer<SwitchNetworkModeWidget> self(this);
    if (DialogHost *host = DialogHost::of(this))
        host->dismiss(QString::fromLatin1(kTag));
    // The popup is already dismissed here, so a tap on the current mode just closes it.
    if (normal == m_sdk.orderNormal()) {
        Log::d(QStringLiteral("已经是当前模式"));
        co_return;
    }
    const std::optional<bool> confirmed = co_await nas_core::DialogUtil::showCommonNormalDialog(
        t().mine().switchReminder(), t().mine().switchChangesIp(), t().mine().switchMode());
    // A dialog that ends without an answer gives an empty optional, which counts as no.
    if (!self || confirmed != true)
        co_return;
    // switchNetworkMode() takes no mode, so the wanted one is stored first, and the label changes
    // at once. After a refusal orderNormal is expected to hold the old mode again, which the
    // network settings tests check.
    m_sdk.orderNormal.set(normal);
    co_await m_sdk.switchNetworkMode();
}

/*
 * Draws a pill-shaped chip that opens and closes a popup of links. The shared state is m_open:
 * toggle(), reached by mouse or keyboard, flips it and shows or dismisses the popup, a dismissal
 * by the host sets it back to false, and the arrow turns with it. Separately, a resize or a
 * language change runs showLabel(), which compares the width with sizeHint() to show or hide the
 * label, and paintEvent() sizes the pill by the result.
 */
#include "nas_pc/widget/download_application_widget.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/utils/desktop_open.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_sdk/struct/strategy_model.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kChipIconSize = 16;
constexpr int kChipArrowSize = 10;

QPushButton *popupEntry(const QString &icon, const QString &text, QWidget *parent)
{
    auto *entry = new QPushButton(assetIcon(icon), text, parent);
    entry->setIconSize(QSize(18, 18));
    entry->setCursor(Qt::PointingHandCursor);
    entry->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:#909399;"
                                        "font-size:14px;text-align:left;padding:8px 12px;}"
                                        "QPushButton:hover{background:#F5F7FA;border-radius:6px;}"));
    return entry;
}

} // namespace

DownloadApplicationWidget::DownloadApplicationWidget(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("downloadAppChip"));
    setFixedHeight(33);
    // Never wider than it asks: the stretches that centre its content would
    // otherwise make it take a share of the header's free room.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Its pill is painted: without the label it is only as wide as the icon and the arrow.
    setStyleSheet(QStringLiteral("QLabel{color:#606266;font-size:12px;}"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(6);
    // Without its label the icon and the arrow stay together in the middle.
    row->addStretch(1);
    row->addWidget(
        new LoadAssetImage(QStringLiteral("mine/icon_download_app"), kChipIconSize, kChipIconSize, ImageFormat::png, {}, this));
    m_text = new QLabel(this);
    row->addWidget(m_text);
    m_arrow = new LoadAssetImage(QStringLiteral("mine/icon_download_app_arrow"), kChipArrowSize, kChipArrowSize, ImageFormat::png, {},
                                 this);
    row->addWidget(m_arrow);
    row->addStretch(1);
    // Bound only now because the callback uses m_arrow; bindTexts() below likewise needs m_text to
    // exist.
    m_open.bind(this, [this](bool open) { m_arrow->setRotation(open ? 180 : 0); });
    bindTexts(this, [this] {
        const QString text = nas_file_manager::i18n::t().mine().appDownload();
        m_text->setText(text);
        setAccessibleName(text);
        // The hint depends on the label's text, so the header's layout has to ask for it again,
        // also when the label is hidden.
        updateGeometry();
        // A new text can stop fitting, or start to fit, without any resize event.
        showLabel();
    });
}

// Summed by hand because a layout leaves hidden widgets out of its own hint. With that smaller
// hint showLabel() would find room as soon as it had hidden the label and show it again. A label
// 60 wide gives 12 + 16 + 6 + 60 + 6 + 10 + 12 = 122.
QSize DownloadApplicationWidget::sizeHint() const
{
    // With its label, also while it is hidden.
    const QMargins margins = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    return {margins.left() + kChipIconSize + spacing + m_text->sizeHint().width() + spacing + kChipArrowSize + margins.right(),
            height()};
}

// The width without the label, 12 + 16 + 6 + 10 + 12 = 56. It lets the header's layout squeeze the
// chip below sizeHint(), which is what makes the label give way.
QSize DownloadApplicationWidget::minimumSizeHint() const
{
    const QMargins margins = layout()->contentsMargins();
    return {margins.left() + kChipIconSize + layout()->spacing() + kChipArrowSize + margins.right(), height()};
}

void DownloadApplicationWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    showLabel();
}

void DownloadApplicationWidget::showLabel()
{
    // All or nothing: at a hint of 122 the label shows at 122 and is hidden at 121, never cut off.
    const bool whole = width() >= sizeHint().width();
    m_text->setVisible(whole);
    setToolTip(whole ? QString() : m_text->text());
    // The pill's width depends on the label's visibility, so it is painted anew.
    update();
}

void DownloadApplicationWidget::paintEvent(QPaintEvent *)
{
    // The room the header gives beyond the icon and the arrow stays clear on both sides.
    QRect pill(0, 0, m_text->isVisible() ? width() : std::min(width(), minimumSizeHint().width()), height());
    // In a chip 100 wide without its label the pill is 56 wide and leaves 22 clear on each side.
    pill.moveCenter(rect().center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF0, 0xF1, 0xF5));
    painter.drawRoundedRect(pill, height() / 2.0, height() / 2.0);
}

QUrl DownloadApplicationWidget::appDownloadPage(const QString &country)
{
    return QUrl(QString::fromUtf8(country == u"ZH" ? NAS_PC_APP_DOWNLOAD_PAGE_CN : NAS_PC_APP_DOWNLOAD_PAGE_INTL));
}

// The state changes before the popup does, so that showDownloadAppDialog() can take it back when
// there is no host to show the popup.
void DownloadApplicationWidget::toggle()
{
    m_open.set(!m_open());
    if (m_open())
        showDownloadAppDialog();
    else if (DialogHost *host = DialogHost::of(this))
        host->dismiss(kTag);
}

void DownloadApplicationWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The position is in the chip's own coordinates: a press that slides off before the release
    // does not toggle.
    if (rect().contains(event->position().toPoint()))
        toggle();
}

// Gives the focused chip the keys of a button; other keys go to the base class and so can still
// reach the parent widget.
void DownloadApplicationWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        toggle();
    else
        QFrame::keyPressEvent(event);
}

void DownloadApplicationWidget::showDownloadAppDialog()
{
    DialogHost *host = DialogHost::of(this);
    if (!host) {
        // Without a host nothing opens, and the arrow must not stay turned.
        m_open.set(false);
        return;
    }
    host->showAttached(this, newPopup(),
                       {.tag = kTag, .placement = AttachPlacement::belowCentre,
                        .onDismiss = [self = QPointer(this)] {
                            if (self)
                                self->m_open.set(false);
                        }});
}

// Built anew for each opening, so the texts, the country and the extension switch are those of
// that moment. The popup has no parent here; it is handed straight to the host.
QWidget *DownloadApplicationWidget::newPopup()
{
    const auto &mine = nas_file_manager::i18n::t().mine();
    const StrategyModel *strategy = Locator::instance().find<StrategyModel>();
    // Without a strategy the country is empty, which selects the international page.
    const QString country = strategy ? strategy->country.value() : QString();

    auto *popup = new QFrame;
    popup->setObjectName(QStringLiteral("downloadAppPopup"));
    popup->setStyleSheet(QStringLiteral("#downloadAppPopup{background:white;border-radius:8px;}"));
    auto *shadow = new QGraphicsDropShadowEffect(popup);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 40));
    popup->setGraphicsEffect(shadow);
    auto *column = new QVBoxLayout(popup);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(2);

    auto *phoneApp = popupEntry(QStringLiteral("mine/icon_app_device"), mine.zantrixPhoneApp(), popup);
    // The page is fixed when the popup is built. The popup is dismissed first, so it does not stay
    // open over whatever opening the page brings up.
    connect(phoneApp, &QPushButton::clicked, this, [this, page = appDownloadPage(country)] {
        if (DialogHost *host = DialogHost::of(this))
            host->dismiss(kTag);
        openPageOrShowAddress(page, nas_file_manager::i18n::t().mine().zantrixPhoneApp());
    });
    column->addWidget(phoneApp);

    // Only a strategy that switches the extension off hides this entry; with no strategy
    // registered it is shown.
    if (!strategy || strategy->isSniffDownEnable.value()) {
        auto *extension = popupEntry(QStringLiteral("mine/icon_expanded_app"), mine.browserExpanded(), popup);
        connect(extension, &QPushButton::clicked, this, [this] {
            if (DialogHost *host = DialogHost::of(this))
                host->dismiss(kTag);
            if (Navigator *root = Navigator::root())
                root->push(QStringLiteral("/home/browserExtension"));
        });
        column->addWidget(extension);
    }
    return popup;
}

/*
 * Shows one scrape source as a clickable row: name and count on the first line, content below,
 * state and an icon on the right, with progress painted behind them. The texts and the progress
 * are read from the row's own copy of the source. A click starts remove, a coroutine that asks,
 * sends the request and then takes the entry out of the shared scrapeList.
 */
#include "nas_pc/pages/poster/poster_add_scrape_item.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_core/widget/elided_label.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/poster/poster_style.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_pc/pages/poster/scrape_source_texts.h"
#include "nas_sdk/api/movie_wall.h"
#include "nas_sdk/log/log.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <qcoro/qcorofuture.h>

using nas_file_manager::i18n::t;

namespace {

// Plain text format shows a name that contains markup characters literally instead of rendering
// it.
QLabel *sourceRowLabel(QWidget *parent, qreal size, QRgb colour)
{
    auto *label = new ElidedLabel(parent);
    label->setTextFormat(Qt::PlainText);
    TextStyle{QColor::fromRgba(colour), size, 400}.applyTo(label);
    return label;
}

} // namespace

PosterAddScrapeItemWidget::PosterAddScrapeItemWidget(PosterWallSdk &sdk, SdkScrapeListData source, QWidget *parent)
    : HoverTile(parent)
    , m_sdk(sdk)
    , m_source(std::move(source))
{
    setMinimumHeight(76);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(20, 12, 16, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    auto *firstLine = new QHBoxLayout;
    firstLine->setSpacing(6);
    m_name = sourceRowLabel(this, 15, PosterStyle::kText);
    // With the stretch at the end of the line, the name takes just the width it prefers, so the
    // bar and the count follow directly after it.
    m_name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *bar = new QLabel(QStringLiteral("｜"), this);
    bar->setStyleSheet(QStringLiteral("color:rgba(255,255,255,179);"));
    m_count = new QLabel(this);
    TextStyle{QColor::fromRgba(PosterStyle::kText), 15, 400}.applyTo(m_count);
    firstLine->addWidget(m_name, 0);
    firstLine->addWidget(bar);
    firstLine->addWidget(m_count);
    firstLine->addStretch(1);
    grid->addLayout(firstLine, 0, 0);
    m_content = sourceRowLabel(this, 13, PosterStyle::kTextDim);
    grid->addWidget(m_content, 1, 0);
    m_state = new QLabel(this);
    TextStyle{QColor::fromRgba(PosterStyle::kTextDim), 14, 400}.applyTo(m_state);
    // Spans both text rows so that the state is centred on the full height; the icon does the
    // same.
    grid->addWidget(m_state, 0, 1, 2, 1, Qt::AlignVCenter);
    auto *more = new QLabel(this);
    more->setPixmap(assetIcon(QStringLiteral("poster/icon_more_view")).pixmap(20, 20));
    grid->addWidget(more, 0, 2, 2, 1, Qt::AlignVCenter);
    grid->setColumnStretch(0, 1);
    // The returned task is not awaited: a QCoro task starts at once and runs on by itself.
    connect(this, &HoverTile::clicked, this, [this] { remove(); });
    bindTexts(this, [this] { showTexts(); });
}

void PosterAddScrapeItemWidget::showTexts()
{
    // A click asks to remove the source (the partner's folder only says it
    // cannot be): the row tells so, as its icon promises no opening.
    setToolTip(poster::isPartnerContentSource(m_source) ? QString() : t().mine().removeDir());
    m_name->setText(poster::scrapeSourceName(m_source));
    m_count->setText(poster::scrapeSourceCount(m_source));
    m_content->setText(poster::scrapeSourceContent(m_source));
    m_state->setText(poster::scrapeSourceState(m_source));
}

QStringList PosterAddScrapeItemWidget::texts() const
{
    return {m_name->text(), m_count->text(), m_content->text(), m_state->text()};
}

std::optional<double> PosterAddScrapeItemWidget::progress() const
{
    // No value means that no bar is drawn, which differs from a running source at 0.
    if (!poster::isScrapeSourceRunning(m_source))
        return std::nullopt;
    // The device's percentage becomes a fraction held to the width of the row: 45 gives 0.45 and
    // 130 gives 1.0.
    return std::clamp(double(m_source.detail().progress()) / 100.0, 0.0, 1.0);
}

QCoro::Task<> PosterAddScrapeItemWidget::remove()
{
    // Everything needed after a co_await is copied first, because the row can be destroyed while a
    // dialog or the request is pending. Past this point the code must not touch members.
    const SdkScrapeListData source = m_source;
    const QPointer<PosterWallSdk> sdk(&m_sdk);
    // The partner's folder gets a notice and ends here, before any request is sent.
    if (poster::isPartnerContentSource(source)) {
        co_await DialogUtil::showCommonNormalDialog(t().mine().reminder(), QStringLiteral("澜影汇通版权内容来源文件夹，不可移除"));
        co_return;
    }
    const std::optional<bool> confirmed =
        co_await DialogUtil::showCommonNormalDialog(t().mine().reminder(), t().poster().removingWontDeleteVideo());
    // A dialog that ends without an answer counts as a refusal.
    if (!confirmed.value_or(false))
        co_return;
    auto call = NasPoster::removeScrape({source.taskId()});
    const auto reply = co_await std::move(call);
    // On failure the entry stays in the list and the error is only logged.
    if (!reply.status()) {
        Log::e(QStringLiteral("移除扫描失败 :") + nas_core::ErrorExtension::getErrorCode(reply.msg()));
        co_return;
    }
    if (sdk) {
        const auto &sources = sdk->scrapeList.items();
        // The entry is searched by task id only now, since the list may have changed during the
        // waits and an earlier index could point at another source. If it has already gone,
        // nothing is removed and the toast still appears.
        const auto found = std::find_if(sources.begin(), sources.end(), [&source](const SdkScrapeListData &entry) {
            return entry.taskId() == source.taskId();
        });
        if (found != sources.end())
            sdk->scrapeList.removeAt(int(found - sources.begin()));
    }
    showToast(t().poster().removedSuccessfully());
}

void PosterAddScrapeItemWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 1 leaves room for the outer half of the 1.5-wide highlight stroke.
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(frame, 10, 10);
    painter.fillPath(shape, QColor::fromRgba(PosterStyle::kPanel));
    if (const std::optional<double> done = progress()) {
        painter.save();
        // Clipping gives the square fill the row's rounded corners. At 25 percent, a row 402 wide
        // has a frame of 400 and a fill of 100.
        painter.setClipPath(shape);
        QColor fill = QColor::fromRgba(PosterStyle::kAccent);
        fill.setAlpha(90);
        painter.fillRect(QRectF(frame.left(), frame.top(), frame.width() * *done, frame.height()), fill);
        // The clip has to end before the highlight is drawn, or it would cut off the outer half of
        // the stroke.
        painter.restore();
    }
    if (isHighlighted()) {
        painter.setPen(QPen(QColor::fromRgba(PosterStyle::kAccent), 1.5));
        painter.drawPath(shape);
    }
}

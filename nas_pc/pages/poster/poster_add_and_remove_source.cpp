#include "nas_pc/pages/poster/poster_add_and_remove_source.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/poster/dialog_add_scrape_widget.h"
#include "nas_pc/pages/poster/poster_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>

using nas_file_manager::i18n::t;

namespace {

// An entry of the chooser: an image and a text in a framed box.
class SourceEntry : public HoverTile
{
public:
    SourceEntry(const QString &image, QWidget *parent)
        : HoverTile(parent)
    {
        setMinimumSize(300, 64);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 16, 10);
        row->setSpacing(12);
        auto *icon = new QLabel(this);
        icon->setPixmap(assetIcon(image).pixmap(36, 36));
        row->addWidget(icon);
        m_text = new QLabel(this);
        m_text->setTextFormat(Qt::PlainText);
        m_text->setStyleSheet(QStringLiteral("color:white;font-size:15px;"));
        row->addWidget(m_text, 1);
    }

    QLabel *text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(isHighlighted() ? QPen(QColor::fromRgba(PosterStyle::kAccent), 1.5) : Qt::NoPen);
        painter.setBrush(QColor::fromRgba(PosterStyle::kButton));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }

private:
    QLabel *m_text;
};

} // namespace

PosterAddAndRemoveSource::PosterAddAndRemoveSource(std::function<void()> callback, QWidget *parent)
    : PosterDialogPanel(kTag, parent)
    , m_callback(std::move(callback))
{
    connect(this, &PosterDialogPanel::closeTapped, this, [this] { closeWith(std::nullopt); });
    auto *section = posterPanelSection(this);
    column()->addWidget(section);
    auto *entry = new SourceEntry(QStringLiteral("poster/icon_local_file"), this);
    m_localDir = entry;
    column()->addWidget(entry);
    column()->addStretch();
    connect(entry, &HoverTile::clicked, this, &PosterAddAndRemoveSource::openLocalDir);
    bindTexts(this, [this, section, entry] {
        title()->setText(t().poster().addChangeSource());
        section->setText(t().poster().nasStorage());
        entry->text()->setText(t().poster().addLocalDir());
    });
}

QFuture<DialogResult> PosterAddAndRemoveSource::show(DialogHost &host, std::function<void()> callback)
{
    return host.show(new PosterAddAndRemoveSource(std::move(callback)), {.tag = kTag, .keepSingle = true});
}

void PosterAddAndRemoveSource::openLocalDir()
{
    const QPointer<DialogHost> host = DialogHost::of(this);
    if (!host)
        return;
    closeWith(std::nullopt);
    const std::function<void()> added = m_callback;
    DialogAddScrapeWidget::show(*host, [added] {
        if (added)
            added();
    }).then(host.data(), [host](const DialogResult &result) {
        // Closed with its close icon: back to the choice of a source.
        if (host && result && result->toBool())
            PosterAddAndRemoveSource::show(*host, [] {});
    });
}

/*
 * Shows the sources held by the wall controller's observable list and rebuilds the rows whenever
 * that list reports a change. The constructor connects to the list, draws what it already holds
 * and then asks for a reload, whose result comes back through the same signal. Adding runs through
 * the chooser dialog: its callback leads to sourceAdded and, for a long list, to a delayed scroll
 * to the end. Rows are thrown away at each rebuild, while the add button lives as long as the page
 * and is just put back into the layout.
 */
#include "nas_pc/pages/poster/poster_add_scrape_page.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/poster/poster_add_and_remove_source.h"
#include "nas_pc/pages/poster/poster_add_scrape_item.h"
#include "nas_pc/pages/poster/poster_background.h"
#include "nas_pc/pages/poster/poster_images.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_sdk.h"
#include "nas_pc/pages/poster/poster_style.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_sdk/util/clock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

PosterAddScrapePage::PosterAddScrapePage(QWidget *parent)
    : QWidget(parent)
    , m_sdk(PosterWallSdk::put(Locator::instance()))
{
    loadPosterImages();
    setMinimumSize(1080 - 200, 680);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(46, 30, 46, 30);
    root->setSpacing(20);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(backWidget(this));
    auto *title = new QLabel(this);
    title->setTextFormat(Qt::PlainText);
    TextStyle{QColor::fromRgba(PosterStyle::kText), 20, 500}.applyTo(title);
    titleRow->addWidget(title, 1);
    root->addLayout(titleRow);

    m_scroll = posterScrollArea(this);
    auto *list = new QWidget(m_scroll);
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 12, 0);
    m_rows->setSpacing(12);
    m_scroll->setWidget(list);
    root->addWidget(m_scroll, 1);

    m_add = new QPushButton(list);
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setMinimumHeight(60);
    // The reversed direction puts the icon to the right of the text.
    m_add->setLayoutDirection(Qt::RightToLeft);
    m_add->setIcon(assetIcon(QStringLiteral("poster/icon_more_view")));
    m_add->setStyleSheet(QStringLiteral("QPushButton{color:white;font-size:15px;background:rgba(32,37,48,230);"
                                        "border:1.5px solid transparent;border-radius:10px;padding:0 20px;}"
                                        "QPushButton:hover,QPushButton:focus{border-color:#E77700;}"));
    connect(m_add, &QPushButton::clicked, this, &PosterAddScrapePage::openSourceChooser);

    connect(&m_sdk.scrapeList, &ObservableListSignals::changed, this, &PosterAddScrapePage::showSources);
    bindTexts(this, [this, title] {
        title->setText(t().poster().addScraperPoster());
        m_add->setText(QStringLiteral("+ ") + t().poster().addContent());
    });
    showSources();
    // What the cloud-drive sources need to know of the bound drive.
    PosterMobileCloudSdk &cloud = PosterMobileCloudSdk::put(Locator::instance());
    cloud.getUserInfo();
    cloud.getPanList();
    m_sdk.getScrapeList();
}

void PosterAddScrapePage::showSources()
{
    // takeAt hands over the layout item but not its widget, so deleting the item leaves the add
    // button alive for reuse. A row is deleted later because its own code may still be running
    // when the list changes; it is hidden at once so that it does not linger over the new rows.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (auto *row = qobject_cast<PosterAddScrapeItemWidget *>(item->widget())) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    for (const SdkScrapeListData &source : m_sdk.scrapeList.items())
        m_rows->addWidget(new PosterAddScrapeItemWidget(m_sdk, source));
    // The button follows the last row, and the stretch after it takes the spare height, which
    // keeps a short list at the top.
    m_rows->addWidget(m_add);
    m_rows->addStretch();
}

std::vector<PosterAddScrapeItemWidget *> PosterAddScrapePage::rows() const
{
    std::vector<PosterAddScrapeItemWidget *> found;
    // The layout also holds the button and the stretch; the cast drops both, as a stretch item has
    // a null widget.
    for (int i = 0; i < m_rows->count(); ++i)
        if (auto *row = qobject_cast<PosterAddScrapeItemWidget *>(m_rows->itemAt(i)->widget()))
            found.push_back(row);
    return found;
}

void PosterAddScrapePage::openSourceChooser()
{
    if (DialogHost *host = DialogHost::of(this)) {
        // The page may be gone by the time the chooser calls back, so the callback holds a guarded
        // pointer.
        const QPointer<PosterAddScrapePage> self(this);
        PosterAddAndRemoveSource::show(*host, [self] {
            if (self)
                self->sourceAdded();
        });
    }
}

void PosterAddScrapePage::sourceAdded()
{
    // Counts the sources held at this moment: 5 return here, 6 go on to the jump.
    if (m_sdk.scrapeList.size() <= kShortList)
        return;
    // After the next frame, once the reloaded list is likely on show.
    QTimer::singleShot(0, this, [this] { jumpToEnd(); });
}

QCoro::Task<> PosterAddScrapePage::jumpToEnd()
{
    // Lives in the coroutine's frame, so it can still be tested after the wait even if the page
    // was destroyed meanwhile; members may be touched only after that test.
    const QPointer<PosterAddScrapePage> self(this);
    co_await Clock::sleep(kJumpDelay);
    if (self)
        m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->maximum());
}

void PosterAddScrapePage::paintEvent(QPaintEvent *)
{
    paintPosterBackground(this);
}

/*
 * Offers two kinds of source, a local folder or cloud storage, each as an entry under its own
 * heading. Picking one closes this panel before the next dialog opens. The local path carries the
 * caller's callback on to the add-folder dialog and watches how that dialog ends; the cloud path
 * hands nothing on.
 */
#include "nas_pc/pages/poster/poster_add_and_remove_source.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/poster/dialog_add_scrape_widget.h"
#include "nas_pc/pages/poster/poster_add_storage_cloud.h"
#include "nas_pc/pages/poster/poster_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

using nas_file_manager::i18n::t;

PosterAddAndRemoveSource::PosterAddAndRemoveSource(std::function<void()> callback, QWidget *parent)
    : PosterDialogPanel(kTag, parent)
    , m_callback(std::move(callback))
{
    // The close icon and both entries close with nullopt, so the result of show does not tell
    // which of them was used.
    connect(this, &PosterDialogPanel::closeTapped, this, [this] { closeWith(std::nullopt); });
    auto *section = posterPanelSection(this);
    column()->addWidget(section);
    auto *entry = new PosterSourceEntry(QStringLiteral("poster/icon_local_file"), this);
    // The member keeps only the HoverTile base that the accessors expose; the local pointer is
    // still needed below for text().
    m_localDir = entry;
    column()->addWidget(entry);
    // The cloud dialog is otherwise reached only from the player, after a
    // cloud login ran out: here a user adds a China Mobile folder first.
    auto *cloudSection = posterPanelSection(this);
    column()->addWidget(cloudSection);
    auto *cloud = new PosterSourceEntry(QStringLiteral("poster/icon_mobile_cloud"), this);
    m_cloud = cloud;
    column()->addWidget(cloud);
    column()->addStretch();
    connect(entry, &HoverTile::clicked, this, &PosterAddAndRemoveSource::openLocalDir);
    connect(cloud, &HoverTile::clicked, this, &PosterAddAndRemoveSource::openCloudStorage);
    bindTexts(this, [this, section, entry, cloudSection, cloud] {
        title()->setText(t().poster().addChangeSource());
        section->setText(t().poster().nasStorage());
        entry->text()->setText(t().poster().addLocalDir());
        cloudSection->setText(t().poster().cloudStorage());
        cloud->text()->setText(t().poster().addChinaMobileCloudStorage());
    });
}

void PosterAddAndRemoveSource::openCloudStorage()
{
    closeWith(std::nullopt);
    openPosterAddStorageCloud();
}

QFuture<DialogResult> PosterAddAndRemoveSource::show(DialogHost &host, std::function<void()> callback)
{
    return host.show(new PosterAddAndRemoveSource(std::move(callback)), {.tag = kTag, .keepSingle = true});
}

void PosterAddAndRemoveSource::openLocalDir()
{
    // The host is looked up while the panel is still open, since both later steps need it after
    // the panel has closed. Without a host nothing happens and the chooser stays.
    const QPointer<DialogHost> host = DialogHost::of(this);
    if (!host)
        return;
    closeWith(std::nullopt);
    const std::function<void()> added = m_callback;
    // The lambda holds a copy of the callback rather than this panel, which is closed by the time
    // a folder is added. The host is the context of the continuation, and the QPointer is checked
    // again before it is used.
    DialogAddScrapeWidget::show(*host, [added] {
        if (added)
            added();
    }).then(host.data(), [host](const DialogResult &result) {
        // Closed with its close icon: back to the choice of a source.
        if (host && result && result->toBool())
            PosterAddAndRemoveSource::show(*host, [] {});
    });
}

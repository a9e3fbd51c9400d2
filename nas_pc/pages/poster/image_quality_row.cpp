/*
 * Fills a row with one tile per entry of the shared imageQualityList and rebuilds the whole row
 * when the list's binding fires. A tile's click is passed on as openTagList, with the tile's
 * position and name fixed at the time of the rebuild.
 */
#include "nas_pc/pages/poster/image_quality_row.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/poster/poster_tag_images.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_sdk/log/log.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

ImageQualityWidget::ImageQualityWidget(PosterWallSdk &sdk, QWidget *parent)
    : QWidget(parent)
    , m_sdk(sdk)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(this);
    getWhiteStyle(18, 500).applyTo(title);
    column->addWidget(title);
    m_row = new QHBoxLayout;
    m_row->setSpacing(24);
    m_row->addStretch();
    column->addLayout(m_row);
    bindTexts(this, [title] { title->setText(t().poster().pictureQuality()); });
    m_sdk.imageQualityList.bind(this, [this](const auto &) { rebuild(); });
}

void ImageQualityWidget::rebuild()
{
    // deleteLater keeps the old tiles alive until control returns to the event loop, so they still
    // count in the layout while the new ones go in.
    for (TagTile *tile : m_tiles)
        tile->deleteLater();
    m_tiles.clear();
    const auto &qualities = m_sdk.imageQualityList.items();
    for (int i = 0; i < int(qualities.size()); ++i) {
        const QString name = qualities[std::size_t(i)].name();
        Log::d(QStringLiteral("widget.item.name :") + name);
        auto *tile = new TagTile(poster::qualityImage(name), [name] { return name; }, TagTile::Shape::circle);
        const QVariantMap arguments{{QStringLiteral("pageType"), 1}, {QStringLiteral("focusIndex"), i},
                                    {QStringLiteral("tagName"), name}};
        connect(tile, &TagTile::clicked, this, [this, arguments] { emit openTagList(arguments); });
        // The last item is the stretch, so inserting before it keeps the tiles packed to the left:
        // with only the stretch, count is 1 and the tile goes to index 0. Inserting also gives the
        // tile its parent.
        m_row->insertWidget(m_row->count() - 1, tile);
        m_tiles.push_back(tile);
    }
    setVisible(!qualities.empty());
}

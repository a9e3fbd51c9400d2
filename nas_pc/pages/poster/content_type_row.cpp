/*
 * Builds a titled strip of tiles that open the tag list: four fixed tiles, then the first genres
 * from the SDK's tag list. A change of that list runs rebuild(), which replaces the tiles and
 * decides whether the "all" link shows. Tiles and link report through openTagList with a map of
 * arguments, so the widget itself opens no page.
 */
#include "nas_pc/pages/poster/content_type_row.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/poster/poster_background.h"
#include "nas_pc/pages/poster/poster_tag_images.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

// The fixed tiles use negative focus indexes from -1 to -4, which can't collide with the genres,
// counted from 0.
QVariantMap typeArguments(int tagType, int focusIndex)
{
    return {{QStringLiteral("tagType"), tagType}, {QStringLiteral("focusIndex"), focusIndex}};
}

} // namespace

ContentTypeWidget::ContentTypeWidget(PosterWallSdk &sdk, QWidget *parent)
    : QWidget(parent)
    , m_sdk(sdk)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(this);
    getWhiteStyle(18, 500).applyTo(title);
    header->addWidget(title, 1);
    m_all = allLink(this);
    // The same arguments as the first tile, so link and tile lead to the same list.
    connect(m_all, &QPushButton::clicked, this, [this] { emit openTagList(typeArguments(0, -1)); });
    header->addWidget(m_all);
    column->addLayout(header);

    auto *scroll = posterScrollArea(this);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *strip = new QWidget;
    m_row = new QHBoxLayout(strip);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(16);
    m_row->addStretch();
    scroll->setWidget(strip);
    scroll->setFixedHeight(TagTile::sizeFor(TagTile::Shape::card).height() + 12);
    column->addWidget(scroll);

    bindTexts(this, [this, title] {
        title->setText(t().poster().contentType());
        m_all->setText(t().poster().all());
    });
    m_sdk.contentTagList.bind(this, [this](const auto &) { rebuild(); });
}

bool ContentTypeWidget::isAllLinkShown() const
{
    // Asks for the link's own hidden flag; isVisible() would also be false while a parent is not
    // shown.
    return !m_all->isHidden();
}

TagTile *ContentTypeWidget::addTile(QString image, std::function<QString()> text, QVariantMap arguments)
{
    auto *tile = new TagTile(std::move(image), std::move(text), TagTile::Shape::card);
    connect(tile, &TagTile::clicked, this, [this, arguments] { emit openTagList(arguments); });
    // The stretch stays the last item of the row, so a tile goes in just before it and the tiles
    // keep to the left.
    m_row->insertWidget(m_row->count() - 1, tile);
    m_tiles.push_back(tile);
    return tile;
}

void ContentTypeWidget::rebuild()
{
    // Deletion is deferred, so a tile still handling an event isn't destroyed under it. Until then
    // the old tiles stay in the layout, and the new ones go in after them.
    for (TagTile *tile : m_tiles)
        tile->deleteLater();
    m_tiles.clear();
    addTile(QStringLiteral("poster/icon_tag_all_bg"), [] { return t().poster().all(); }, typeArguments(0, -1));
    addTile(QStringLiteral("poster/icon_tag_movie_bg"), [] { return t().poster().movies(); }, typeArguments(1, -2));
    addTile(QStringLiteral("poster/icon_tag_tv_bg"), [] { return t().poster().tvShows(); }, typeArguments(2, -3));
    addTile(QStringLiteral("poster/icon_tag_content_type_unknown"), [] { return t().poster().notMatched(); },
            typeArguments(3, -4));
    const auto &genres = m_sdk.contentTagList.items();
    // The smaller of the two counts keeps the index within a short or empty genre list.
    for (int i = 0; i < std::min<int>(kGenreTiles, int(genres.size())); ++i) {
        const QString name = genres[std::size_t(i)].name();
        // Genre tiles pass the name instead of a tagType; the label is a function, so the tile can
        // ask for it again.
        addTile(poster::genreImage(name), [name] { return poster::genreLabel(name); },
                {{QStringLiteral("tagName"), name}, {QStringLiteral("focusIndex"), i}});
    }
    // The link shows only when the strip leaves genres out; with exactly kGenreTiles of them it
    // stays hidden.
    m_all->setVisible(genres.size() > std::size_t(kGenreTiles));
}

/*
 * Adds to a film tile the strip with a series' episode count and a delayed hover signal. The
 * strip's text is bound, so it follows a change of language.
 */
#include "nas_pc/pages/poster/all_film_item_widget.h"

#include "nas_core/language/retranslate.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/poster/film_row.h"
#include "nas_sdk/struct/string_extension.h"
#include "nas_sdk/util/clock.h"

using nas_file_manager::i18n::t;

AllFilmItemWidget::AllFilmItemWidget(int index, SdkFilmsDetailList film, QWidget *parent)
    : FilmTile(film, filmCaption(film), Picture::poster, true, parent)
    , m_index(index)
{
    setPreloadsBackdrop(true);
    // A film of another type, or one with neither count at 1 or more, gets no strip at all.
    const bool counted = film.ftype() == 10 && (film.totalEpisode() >= 1 || film.episode() >= 1);
    if (counted)
        bindTexts(this, [this] { setStrip(getEpisodeName()); });
    connect(this, &HoverTile::hoverChanged, this, [this](bool hover) {
        if (!hover)
            return;
        const QList<SdkFilmDetailImages> backdrops = this->film().backdrop();
        const QString backdrop = backdrops.isEmpty() ? QString() : Thumbnail::movieWallPosterUrl(backdrops.first().file());
        Clock::current()->singleShot(kHoverDelay, this, [this, backdrop] { emit hovered(backdrop, m_index); });
    });
}

// The total wins: with a total of 12 and episode 3 the text is built from 12.
QString AllFilmItemWidget::getEpisodeName() const
{
    if (film().totalEpisode() > 0)
        return t().poster().numEpisodes(film().totalEpisode());
    if (film().episode() < 1)
        return {};
    return t().poster().episode(film().episode());
}

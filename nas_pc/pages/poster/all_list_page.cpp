/*
 * Feeds a film grid from one of two sources chosen by the kind: the device, page by page, or the
 * list of related films.
 */
#include "nas_pc/pages/poster/all_list_page.h"

#include "nas_pc/pages/poster/film_list_rules.h"
#include "nas_pc/pages/poster/poster_film_events.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"

namespace {

QCoro::Task<std::optional<FilmListPage>> relatedPage(int page, std::vector<SdkFilmsDetailList> related)
{
    // The related films come whole with the detail page: there is no next page.
    if (page > 0)
        co_return std::nullopt;
    // Counted before the move below, which leaves the vector empty.
    const auto total = qint64(related.size());
    co_return FilmListPage{total, std::move(related)};
}

} // namespace

// The base class gets the loader before m_kind is set, so it must not call it while it is being
// constructed.
AllListPage::AllListPage(const QVariant &arguments, QWidget *parent)
    : FilmGridPage([this](int page) { return getAllList(page); }, {.widthToHeight = 0.75}, parent)
    , m_kind(arguments.toInt())
{
    setObjectName(QStringLiteral("allListPage"));
    // Keeps its own list, so a later load of pages doesn't depend on videoClips.
    if (m_kind == poster::relatedKind)
        m_related = sdk().videoClips.items();
    m_subscriptions.push_back(NasEventBus::on<FilmCollectEvent>([this](const FilmCollectEvent &event) {
        if (m_kind == poster::favoriteKind)
            pager().films.removeIf([&event](const SdkFilmsDetailList &film) { return film.file_id() == event.fileId; });
    }));
}

QCoro::Task<std::optional<FilmListPage>> AllListPage::getAllList(int page)
{
    if (m_kind == poster::relatedKind)
        return relatedPage(page, m_related);
    return loadAllListPage(m_kind, page);
}
